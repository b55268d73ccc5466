// The column tools on the list's own bytes: duplicate, split and merge rebuild each entry once,
// from pieces of its cells, on every core, without a string per cell, and reset the views once.
// A step records each as column changes (KvlListModel::Journal::ColumnOp: a column inserted, one
// removed, one given other cells): it keeps the cells of the columns replaced or removed, never
// an entry's whole content, and its replay goes through the same column moves as the editor's.
#include "KvlListModel.h"
#include "BlocOctets.h"
#include "Parallele.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

// A piece of a new cell: a run of the entry's own units (bytes, or UTF-16 units when it is
// wide), or the separator text.
struct KvlListModel::NewCell
{
    struct Piece
    {
        qsizetype start = 0, units = 0;
        bool sep = false;
    };
    Piece pieces[3];
    int count = 0;
    void add(qsizetype start, qsizetype units) { pieces[count++] = {start, units, false}; }
    void addSep() { pieces[count++] = {0, 0, true}; }
};

// A separator text in both of the entries' forms. A NUL in it would split the cell: a space, as
// in any value the list stores.
struct KvlListModel::SepForms
{
    std::u16string wide;
    std::string narrow;
    bool hasNarrow = true;
    explicit SepForms(const QString &sep)
    {
        for (QChar c : sep) {
            const char16_t u = c.isNull() ? u' ' : c.unicode();
            wide.push_back(u);
            const int b = narrowByte(u);
            if (b < 0) hasNarrow = false;
            else narrow.push_back(char(b));
        }
    }
    // Where the separator first starts inside the cell (start, units) of the entry, -1 when not.
    qsizetype find(const char *data, bool entryWide, qsizetype start, qsizetype units) const
    {
        if (wide.empty()) return -1;
        if (entryWide) {
            const std::u16string_view cell(reinterpret_cast<const char16_t *>(data) + start, size_t(units));
            const size_t at = cell.find(wide);
            return at == std::u16string_view::npos ? -1 : qsizetype(at);
        }
        // A character without a narrow byte never stands in a narrow entry.
        if (!hasNarrow) return -1;
        const std::string_view cell(data + start, size_t(units));
        const size_t at = cell.find(narrow);
        return at == std::string_view::npos ? -1 : qsizetype(at);
    }
};

std::vector<std::unique_ptr<KvlListModel::ColumnCells>> KvlListModel::copyColumnsCells(const std::vector<std::pair<int, bool>> &cols) const
{
    // As takeColumnCells gathers them, without taking them out: by the entries' numbers. Where
    // each entry's cells lie is found on every core; the numbers, nearly every one of a range
    // the list has used, are put in order by their place in that range, once for all the
    // columns; the cells' bytes are copied on every core into their places.
    const size_t n = m_entries.size(), parts = threadsFor(n), c = cols.size();
    constexpr quint32 kAucune = std::numeric_limits<quint32>::max();
    // Start and length in units of each entry's cell, column after column; length kAucune: none.
    std::vector<std::pair<quint32, quint32>> lieux;
    resizeOnHugePages(lieux, n * c);
    std::vector<std::pair<quint64, quint64>> bornes(parts, {std::numeric_limits<quint64>::max(), 0});
    runParts(parts, [&](size_t p) {
        quint64 bas = std::numeric_limits<quint64>::max(), haut = 0;
        for (size_t i = n * p / parts; i < n * (p + 1) / parts; ++i) {
            const Entry &e = m_entries[i];
            for (size_t k = 0; k < c; ++k) {
                qsizetype s = 0, l = 0;
                if (locateCell(e, cols[k].first, &s, &l)) lieux[k * n + i] = {quint32(s), quint32(l)};
                else lieux[k * n + i] = {0, cols[k].second ? 0 : kAucune};
            }
            bas = std::min(bas, e.id);
            haut = std::max(haut, e.id);
        }
        bornes[p] = {bas, haut};
    });
    // Every entry in the order of its number.
    quint64 bas = std::numeric_limits<quint64>::max(), haut = 0;
    for (const auto &[b, h] : bornes) {
        bas = std::min(bas, b);
        haut = std::max(haut, h);
    }
    std::vector<quint32> parNumero;
    parNumero.reserve(n);
    adviseHugePages(parNumero.data(), n * sizeof(quint32));
    if (n && haut - bas < 4 * quint64(n)) {
        std::vector<quint32> place;
        resizeOnHugePages(place, size_t(haut - bas + 1));
        std::fill(place.begin(), place.end(), kAucune);
        for (quint32 i = 0; i < quint32(n); ++i) place[size_t(m_entries[i].id - bas)] = i;
        for (quint32 i : place)
            if (i != kAucune) parNumero.push_back(i);
    } else {
        for (quint32 i = 0; i < quint32(n); ++i) parNumero.push_back(i);
        std::sort(parNumero.begin(), parNumero.end(), [&](quint32 a, quint32 b) { return m_entries[a].id < m_entries[b].id; });
    }
    std::vector<std::unique_ptr<ColumnCells>> copies;
    // Each column's cells in shares of that order, one a core: the cells each share holds and
    // their bytes counted first, so that every share knows where its own go.
    const size_t parties = threadsFor(n);
    std::vector<size_t> debutPart(parties + 1), octetsPart(parties + 1);
    for (size_t k = 0; k < c; ++k) {
        const auto *lieu = lieux.data() + k * n;
        auto out = std::make_unique<ColumnCells>();
        runParts(parties, [&](size_t p) {
            size_t cellules = 0, octets = 0;
            for (size_t j = n * p / parties; j < n * (p + 1) / parties; ++j) {
                const quint32 i = parNumero[j];
                if (lieu[i].second == kAucune) continue;
                ++cellules;
                octets += size_t(lieu[i].second) * (m_entries[i].wide ? 2 : 1);
            }
            debutPart[p + 1] = cellules;
            octetsPart[p + 1] = octets;
        });
        for (size_t p = 0; p < parties; ++p) {
            debutPart[p + 1] += debutPart[p];
            octetsPart[p + 1] += octetsPart[p];
        }
        const size_t m = debutPart[parties];
        if (octetsPart[parties] > std::numeric_limits<quint32>::max()) throw std::bad_alloc();
        resizeOnHugePages(out->ids, m);
        resizeOnHugePages(out->ends, m);
        resizeOnHugePages(out->bytes, octetsPart[parties]);
        std::vector<char> larges;
        resizeOnHugePages(larges, m);
        runParts(parties, [&](size_t p) {
            size_t o = debutPart[p];
            quint32 fin = quint32(octetsPart[p]);
            for (size_t j = n * p / parties; j < n * (p + 1) / parties; ++j) {
                const quint32 i = parNumero[j];
                if (lieu[i].second == kAucune) continue;
                const Entry &e = m_entries[i];
                const int w = e.wide ? 2 : 1;
                const quint32 octets = lieu[i].second * quint32(w);
                if (octets) std::memcpy(out->bytes.data() + fin, e.data + size_t(lieu[i].first) * size_t(w), octets);
                fin += octets;
                out->ids[o] = e.id;
                out->ends[o] = fin;
                larges[o] = e.wide;
                ++o;
            }
        });
        out->wide.assign(larges.begin(), larges.end());
        copies.push_back(std::move(out));
    }
    return copies;
}

void KvlListModel::rebuildEntries(const SepForms &sep,
                                  const std::function<bool(const Entry &, const std::vector<std::pair<qsizetype, qsizetype>> &,
                                                           std::vector<NewCell> &)> &plan)
{
    // The entry's cells (start and length in units) and, when the plan changes it, the new
    // cells' form and units; false when the entry stays as it is.
    const auto prevoir = [&](const Entry &e, std::vector<std::pair<qsizetype, qsizetype>> &cells,
                             std::vector<NewCell> &out, bool &wide, qsizetype &units) {
        cellSpans(e, cells);
        out.clear();
        if (!plan(e, cells, out)) return false;
        // A narrow entry given a separator without a narrow form becomes wide.
        wide = e.wide;
        units = out.empty() ? 0 : qsizetype(out.size()) - 1;
        for (const NewCell &c : out) {
            for (int k = 0; k < c.count; ++k) {
                const NewCell::Piece &p = c.pieces[k];
                if (p.sep && !sep.hasNarrow) wide = true;
                units += p.sep ? qsizetype(sep.wide.size()) : p.units;
            }
        }
        if (quint64(units) * (wide ? 2 : 1) > std::numeric_limits<quint32>::max()) throw std::bad_alloc();
        return true;
    };
    const auto ecrire = [&](const Entry &e, const std::vector<NewCell> &out, bool wide, char *o) {
        const int w = e.wide ? 2 : 1, ow = wide ? 2 : 1;
        for (size_t ci = 0; ci < out.size(); ++ci) {
            if (ci) {
                std::memset(o, 0, size_t(ow));
                o += ow;
            }
            const NewCell &c = out[ci];
            for (int k = 0; k < c.count; ++k) {
                const NewCell::Piece &p = c.pieces[k];
                if (p.sep) {
                    const size_t n = wide ? sep.wide.size() * 2 : sep.narrow.size();
                    if (n) std::memcpy(o, wide ? static_cast<const void *>(sep.wide.data()) : sep.narrow.data(), n);
                    o += n;
                } else if (wide && !e.wide) {
                    for (qsizetype i = 0; i < p.units; ++i) {
                        const char16_t u = narrowChar(quint8(e.data[p.start + i]));
                        std::memcpy(o, &u, 2);
                        o += 2;
                    }
                } else if (p.units) {
                    std::memcpy(o, e.data + p.start * w, size_t(p.units * w));
                    o += p.units * w;
                }
            }
        }
    };
    // Two passes on every core: the bytes each share of the list needs, then the entries written
    // into one block per share. The new cells lie in blocks of a new store, so the blocks the
    // entries leave (a file's table they borrowed from, earlier blocks) go once nothing points
    // into them, and the list grows by the new cells alone, without an allocation per entry.
    const size_t n = m_entries.size(), parts = threadsFor(n);
    std::vector<size_t> besoin(parts, 0);
    runParts(parts, [&](size_t p) {
        std::vector<std::pair<qsizetype, qsizetype>> cells;
        std::vector<NewCell> out;
        bool wide = false;
        qsizetype units = 0;
        for (size_t i = n * p / parts; i < n * (p + 1) / parts; ++i)
            if (prevoir(m_entries[i], cells, out, wide, units)) besoin[p] += size_t(units) * (wide ? 2 : 1) + 1;
    });
    auto neuf = std::make_shared<Store>();
    std::vector<BlocOctets *> blocs(parts, nullptr);
    for (size_t p = 0; p < parts; ++p) {
        if (besoin[p] == 0) continue;
        neuf->blocks.push_back(std::make_unique<BlocOctets>(besoin[p]));
        blocs[p] = neuf->blocks.back().get();
    }
    runParts(parts, [&](size_t p) {
        std::vector<std::pair<qsizetype, qsizetype>> cells;
        std::vector<NewCell> out;
        bool wide = false;
        qsizetype units = 0;
        for (size_t i = n * p / parts; i < n * (p + 1) / parts; ++i) {
            Entry &e = m_entries[i];
            if (!prevoir(e, cells, out, wide, units)) continue;
            BlocOctets &b = *blocs[p];
            b.used = (b.used + 1) & ~size_t(1);   // a wide entry starts on an even byte
            char *d = b.data() + b.used;
            const size_t bytes = size_t(units) * (wide ? 2 : 1);
            ecrire(e, out, wide, d);
            b.used += bytes;
            if (!e.borrowed) delete[] e.data;
            e.data = bytes ? d : nullptr;
            e.bytes = quint32(bytes);
            e.wide = wide;
            e.borrowed = bytes != 0;
            e.bars = false;
        }
    });
    for (const auto &b : neuf->blocks) b->trim();
    if (neuf->blocks.empty()) return;
    // The new store is the one filled from now on; the others go when no entry needs them.
    m_stores.push_back(std::move(neuf));
    if (!m_journal) pruneStores();
}

namespace {

using CellulesEntree = std::vector<std::pair<qsizetype, qsizetype>>;

// The header of a column a tool adds: no pre-recorded texts, no key.
KvlColumn colonneNeuve(const QString &text, float width)
{
    KvlColumn c;
    c.Text = text;
    if (width >= 0) c.Width = width;
    return c;
}

} // namespace

void KvlListModel::duplicateColumn(int col, const QString &text, float width)
{
    checkColumn(col);
    const int c0 = col - 1;
    if (m_journal) {
        noteColumns();
        noteColumnOp(Journal::ColumnOp::Insert, c0 + 1, 0, nullptr);
    } else {
        unrecorded();
    }
    if (!m_bulk) emit columnsAboutToChange();
    m_columns.insert(m_columns.begin() + col, colonneNeuve(text, width));
    rebuildEntries(SepForms(QString()), [c0](const Entry &, const CellulesEntree &cells, std::vector<NewCell> &out) {
        const int held = int(cells.size());
        // An entry without the cell, or whose last cell it is and empty, reads the copy as empty.
        if (c0 >= held || (c0 + 1 == held && cells[size_t(c0)].second == 0)) return false;
        for (int k = 0; k < held; ++k) {
            out.emplace_back().add(cells[size_t(k)].first, cells[size_t(k)].second);
            if (k == c0) out.emplace_back().add(cells[size_t(k)].first, cells[size_t(k)].second);
        }
        return true;
    });
    if (!m_bulk) emit columnsChanged();
}

void KvlListModel::splitColumn(int col, const QString &sep, const QString &text, float width)
{
    checkColumn(col);
    const int c0 = col - 1;
    if (m_journal) {
        noteColumns();
        // The column cut keeps its earlier cells, the new one nothing: the step keeps one column.
        noteColumnOp(Journal::ColumnOp::Replace, c0, 0, copyColumnCells(c0).release());
        noteColumnOp(Journal::ColumnOp::Insert, c0 + 1, 0, nullptr);
    } else {
        unrecorded();
    }
    if (!m_bulk) emit columnsAboutToChange();
    m_columns.insert(m_columns.begin() + col, colonneNeuve(text, width));
    const SepForms forms(sep);
    const qsizetype longueur = qsizetype(forms.wide.size());
    rebuildEntries(forms, [&](const Entry &e, const CellulesEntree &cells, std::vector<NewCell> &out) {
        const int held = int(cells.size());
        if (c0 >= held) return false;
        const auto [s, l] = cells[size_t(c0)];
        const qsizetype at = forms.find(e.data, e.wide, s, l);
        // Not cut and the last cell: the new cell reads as empty without being there.
        if (at < 0 && c0 + 1 == held) return false;
        for (int k = 0; k < held; ++k) {
            if (k != c0) {
                out.emplace_back().add(cells[size_t(k)].first, cells[size_t(k)].second);
            } else if (at < 0) {
                out.emplace_back().add(s, l);
                out.emplace_back().add(0, 0);
            } else {
                out.emplace_back().add(s, at);
                out.emplace_back().add(s + at + longueur, l - at - longueur);
            }
        }
        return true;
    });
    if (!m_bulk) emit columnsChanged();
}

void KvlListModel::mergeColumns(int into, int from, const QString &sep)
{
    checkColumn(into);
    checkColumn(from);
    if (into == from) return;
    const int i0 = into - 1, f0 = from - 1;
    if (m_journal) {
        noteColumns();
        // Both columns' cells are kept: the first's earlier ones, and the second's, which goes;
        // every entry holds the second once merged (a missing cell reads as empty), so its way
        // back gives every entry that cell again.
        auto copies = copyColumnsCells({{i0, false}, {f0, true}});
        noteColumnOp(Journal::ColumnOp::Replace, i0, 0, copies[0].release());
        noteColumnOp(Journal::ColumnOp::Remove, f0, 0, copies[1].release());
    } else {
        unrecorded();
    }
    if (!m_bulk) emit columnsAboutToChange();
    m_columns.erase(m_columns.begin() + f0);
    const int besoin = std::max(i0, f0) + 1;
    rebuildEntries(SepForms(sep), [&](const Entry &, const CellulesEntree &cells, std::vector<NewCell> &out) {
        const int held = int(cells.size());
        // A missing cell reads as empty; every entry gets the separator.
        const auto cell = [&](int k) { return k < held ? cells[size_t(k)] : std::pair<qsizetype, qsizetype>(0, 0); };
        for (int k = 0; k < std::max(held, besoin); ++k) {
            if (k == f0) continue;
            NewCell &c = out.emplace_back();
            c.add(cell(k).first, cell(k).second);
            if (k == i0) {
                c.addSep();
                c.add(cell(f0).first, cell(f0).second);
            }
        }
        return true;
    });
    if (!m_bulk) emit columnsChanged();
}

void KvlListModel::dropColumnCells(int col)
{
    rebuildEntries(SepForms(QString()), [col](const Entry &, const CellulesEntree &cells, std::vector<NewCell> &out) {
        const int held = int(cells.size());
        if (col >= held) return false;
        // The only cell leaves an empty one: an entry always holds its text.
        for (int k = 0; k < held; ++k)
            if (k != col) out.emplace_back().add(cells[size_t(k)].first, cells[size_t(k)].second);
        return true;
    });
}
