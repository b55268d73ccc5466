/*
 * Fills a KvlListModel with a category of French-looking word cells drawn from a fixed seed, so
 * each size gives the same bytes on each run. It adds columns - 1 columns named "Colonne" of width
 * 1440, then "Prêté" of width 600, with keys k1, k2 and so on. Every hundredth entry carries a
 * picture tag and the IcoError icon.
 */
#include "categorygen.h"
#include "KvlListModel.h"

#include <QStringList>

namespace {

const char16_t *const kWords[] = {u"disque", u"été", u"chanson", u"Lévy", u"orchestre", u"vinyle", u"Brassens",
                                  u"cinéma", u"piano", u"opéra", u"guitare", u"François", u"live", u"coffret",
                                  u"Noël", u"jazz"};

// A deterministic generator, so that every run measures the same bytes.
quint32 next(quint32 &state)
{
    // The low 8 bits are dropped because they repeat with short periods.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Words are added until the text has at least 11 characters, then a number below 100, and the
// result is cut to 14 characters.
QString cell(quint32 &state)
{
    QString s;
    while (s.size() < 11) {
        if (!s.isEmpty()) s += u' ';
        s += QStringView(kWords[next(state) % 16]);
    }
    s += QString::number(next(state) % 100);
    return s.left(14);
}

} // namespace

void fillCategory(KvlListModel &list, int entries, int columns)
{
    for (int c = 1; c < columns; ++c) list.addColumn(0, QString(), QStringLiteral("Colonne %1").arg(c), 1440);
    list.addColumn(0, QString(), QStringLiteral("Prêté"), 600);
    // The seed restarts on each call, so lists of the same size are identical.
    quint32 state = 12345;
    list.beginBulk(entries);
    QStringList cells;
    for (int n = 1; n <= entries; ++n) {
        cells.clear();
        for (int c = 0; c < columns; ++c) cells << cell(state);
        const QString tag = (n % 100 == 0) ? QStringLiteral("img%1.jpg").arg(n) : QString();
        list.appendRaw(cells, QStringLiteral("k%1").arg(n), tag, tag.isEmpty() ? KvlIcon::NoIco : KvlIcon::IcoError);
    }
    list.endBulk();
}
