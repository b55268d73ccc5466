// The save's parallel deflate, compiled here under the plug-in's name for it (DeflateClasseur.h).
#include "DeflateClasseur.h"
#include "DeflateParallele.cpp"
