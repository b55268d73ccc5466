#pragma once
// The parallel deflate of the category save (core/storage/DeflateParallele), which the plug-in
// carries inside it under a name of its own: a program that links both the spreadsheet work
// library and the save's gets two copies that never clash.
#define DeflateParallele DeflateClasseur
#define DeflateParalleleTesting DeflateClasseurTesting
#include "DeflateParallele.h"
