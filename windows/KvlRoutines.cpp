/*
 * Hands every caller the same routine registry, built on the first call.
 */
#include "KvlRoutines.h"

KvlRoutines &Routines()
{
    static KvlRoutines r;
    return r;
}
