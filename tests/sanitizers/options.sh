# Sourced by scripts/test-sanitizers and scripts/fuzz: how the sanitizers report. Any report
# stops the program with an error; leaks of the system libraries (Qt's plug-ins, fontconfig,
# glib) are suppressed by name in lsan.supp, ours never are.
_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# intercept_tls_get_addr=0: clang 14's leak checker reads the dynamic thread-local blocks of
# libraries loaded at run time (the print plug-in's libcups and gnutls) with a size glibc never
# gave them, and dies at exit now and then ("Tracer caught signal 11"). Our own code and Qt's
# libraries keep their thread-local data in the static blocks, which are still scanned.
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:check_initialization_order=1:abort_on_error=0:intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:report_error_type=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$_here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
unset _here
