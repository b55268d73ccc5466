#include "mImporte.h"

void Importer(KvlClass *) {}
