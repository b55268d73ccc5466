// The filter's text (typed or pasted into the box) and the folded cells it is matched against,
// on any bytes: the first line is the filter's text, the next the column names separated by
// tabs, every other line an entry's cells separated by tabs. A run gives what a plain walk of the
// entries gives, a run narrowed from a shorter text's result gives what a whole run gives, and
// both folds (Latin-1 and UTF-16) of a Latin-1 cell agree.
#include "FiltreEntrees.h"
#include "KvlListModel.h"
#include "Repli.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 65536) return 0;   // a box's text and a small list; length is not the point
    const QString all = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList lines = all.split(u'\n');
    const QString texte = lines.takeFirst();
    const QStringList noms = lines.isEmpty() ? QStringList{QStringLiteral("A")} : lines.takeFirst().split(u'\t');
    KvlListModel liste;
    for (const QString &nom : noms) liste.addColumn(0, QString(), nom);
    for (const QString &line : std::as_const(lines)) {
        const QStringList cells = line.split(u'\t');
        liste.setCells(liste.addEntry(), cells);
        for (const QString &cell : cells) {
            const QByteArray latin1 = cell.toLatin1();
            if (QString::fromLatin1(latin1) != cell) continue;
            std::string a, b;
            AjouterReplie(QLatin1StringView(latin1), a);
            AjouterReplie(QStringView(cell), b);
            if (a != b || a.find(IndexReplie::kSeparateur) != std::string::npos) std::abort();
        }
    }
    const auto index = IndexReplie::construire(liste);
    const RequeteFiltre requete = AnalyserFiltre(texte, noms, int(noms.size()) - 1, QStringLiteral("Lent"));
    const std::vector<int> trouvees = *Filtrer(*index, requete);
    std::vector<int> attendues;
    for (int pos = 1; pos <= liste.count(); ++pos)
        if (requete.correspond(index->entree(pos))) attendues.push_back(pos);
    if (trouvees != attendues) std::abort();
    const RequeteFiltre large = AnalyserFiltre(texte.left(texte.size() / 2), noms, int(noms.size()) - 1, QStringLiteral("Lent"));
    if (requete.affine(large)) {
        const std::vector<int> base = *Filtrer(*index, large);
        if (*Filtrer(*index, requete, &base) != trouvees) std::abort();
    }
    return 0;
}
