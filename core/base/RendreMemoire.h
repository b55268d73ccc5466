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
