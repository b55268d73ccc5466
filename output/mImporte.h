#pragma once
class KvlClass;

// Behind the category window's hidden Import item. Files are imported through the plug-in
// filters of the Open dialog; nothing is done here.
void Importer(KvlClass *category);
