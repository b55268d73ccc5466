#pragma once
// Generated categories for the benchmarks: entries × columns of short French-looking words
// (about 14 bytes a cell, some accented), the same for a given size on every run.
class KvlListModel;

// Fills an empty list with the columns (the last one "Prêté") and entries.
void fillCategory(KvlListModel &list, int entries, int columns = 10);
