#pragma once
// Gives the memory the allocator holds free back to the system. A category of a million entries
// spreads hundreds of mebibytes over the allocator's arenas (the worker threads' too); once its
// window has gone, what it held would otherwise stay counted against the program.
#if defined(__GLIBC__)
#include <malloc.h>
#endif

inline void RendreMemoireLibre()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Set once at the program's start. A block of 4 MiB or more gets pages of its own, given back
// when it is freed; free room at the end of an arena is given back past 8 MiB. Without it the
// allocator raises both bounds as large blocks come and go, and the worker threads' arenas,
// whose end a trim never touches, keep tens of mebibytes each once a large category has gone.
// Smaller bounds cost the imports their speed: their threads' blocks of a mebibyte or two would
// be mapped and faulted in anew each time.
inline void ReglerAllocateur()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
#endif
}
