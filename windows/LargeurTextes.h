#pragma once
// The widest texts of a list's columns over every entry, for the column fit (Ctrl+R, a double
// click on a header divider). A million entries are far too many to lay out one by one, so a
// text is measured as the font engine adds it up: its characters' advances and the kerning of
// each pair, in 1/64 of a pixel, both looked up in tables each thread fills as it meets them.
// A text holding a character outside the narrow set (see KvlListModel) is measured whole, once
// per distinct text. The entries are shared out among the cores. What comes back is, for each
// column, the few entries whose text is the widest or within a pixel of it: the caller asks its
// delegate for those rows alone.
#include <QFont>
#include <vector>

class KvlListModel;

// columns: 0-based; iconeColonne0: the pixels an entry's icon adds beside the first column's
// text (entries without an icon get none). One list of entry positions per asked column, widest
// first, empty for a list without entries.
std::vector<std::vector<int>> TextesLesPlusLarges(const KvlListModel &list, const QFont &font,
                                                  const std::vector<int> &columns, int iconeColonne0);
