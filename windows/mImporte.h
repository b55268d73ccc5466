#pragma once
// Fichier > Importer: brings the entries of another file into the active category. Any file
// the Open dialog offers will do (a category in either format, or a file an "open" plug-in
// reads, each plug-in showing its own choices as it does for Ouvrir): it is read into a
// category of its own without a window, in a working folder of its own, and its entries are
// pasted into the category through the paste's column-mapping dialog, in one undo step. A
// cancelled dialog or a file that cannot be read changes nothing; the file's working folder
// goes when the import ends.
class KvlClass;

void Importer(KvlClass *category);
