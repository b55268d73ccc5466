#pragma once
// Generated categories for the benchmarks, the same for a given size on every run.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>

class KvlListModel;

namespace BenchGen {

// Cells of short French-looking words (about 14 bytes, some accented), all different, the
// last column "Prêté", one entry in a hundred with a picture tag: what a real file holds.
// With realMix, three entries in four hold "œ" or "Œ" (outside Latin-1), as French catalogues do.
void fillCategory(KvlListModel &lv, int entries, int columns = 10, bool realMix = false);

// Rows that repeat every 1000 entries and are made once: measures the list alone.
QString cellText(int entry, int column);
QStringList row(int entry, int columns = 10);
void fillRepeating(KvlListModel &lv, int entries, int columns = 10);

// A list filled once per size and kept for the whole run, by fillCategory (varied) or
// fillRepeating (repeating) with 10 columns: for benchmarks that only read it.
KvlListModel &sharedList(int entries, bool repeating);

// The table entry "Korvalo.kvl" of a category archive merely inflated by libzip (the floor).
QByteArray inflateTable(const QString &archive);
// The same table written into an archive in memory by libzip alone, deflate level 5 (the
// save's floor).
void deflateTable(const QByteArray &table);

// Peak resident memory of the process so far, in MiB.
double peakRssMiB();
// Resident memory of the process now, in MiB (every mapping, not only the allocator's heap).
double rssMiB();
// A profile of its own in `dir` (settings, program and working folders), as a first start on
// the machine would have: no comment at start-up, no backup copies.
void programProfile(const QString &dir);
// Heap bytes in use now (to measure what one structure costs).
std::size_t heapInUse();

} // namespace BenchGen
