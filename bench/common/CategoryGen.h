#pragma once
// Generated categories for the benchmarks: N entries × C columns of ~14-character cells, about
// one cell in three accented, keyed "k1".."kN" as the table reader keys them. The rows repeat
// every 1000 entries.
#include <QString>
#include <QStringList>
#include <cstddef>

class KvlListModel;

namespace BenchGen {

QString cellText(int entry, int column);
QStringList row(int entry, int columns = 10);
// Adds the columns and fills the list through its bulk path.
void fillCategory(KvlListModel &lv, int entries, int columns = 10);

// Peak resident memory of the process so far, in MiB.
double peakRssMiB();
// Heap bytes in use now (to measure what one structure costs).
std::size_t heapInUse();

} // namespace BenchGen
