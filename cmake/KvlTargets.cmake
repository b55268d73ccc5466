include_guard(GLOBAL)
# kvl_targets_below(<dir> <out>): every target defined in <dir> and the folders below it.
function(kvl_targets_below dir out)
  get_property(_t DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(s IN LISTS _subs)
    kvl_targets_below(${s} _more)
    list(APPEND _t ${_more})
  endforeach()
  set(${out} ${_t} PARENT_SCOPE)
endfunction()

# kvl_cpp_count(<target> <out>): how many .cpp files the target compiles.
function(kvl_cpp_count target out)
  get_target_property(_src ${target} SOURCES)
  list(FILTER _src INCLUDE REGEX "\\.cpp$")
  list(LENGTH _src _n)
  set(${out} ${_n} PARENT_SCOPE)
endfunction()
