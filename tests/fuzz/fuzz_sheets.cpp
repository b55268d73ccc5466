// The list of a workbook's sheets the user chooses among: the names from the workbook's
// directory of sheets, the rows of each read as an import reads it. The first input byte picks
// the kind of workbook the rest is read as.
#include "FeuillesClasseur.h"
#include "FuzzSupport.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const SorteFichier sortes[] = {SorteFichier::Xls, SorteFichier::Xlsx, SorteFichier::Ods};
    if (size == 0) return 0;
    const SorteFichier sorte = sortes[data[0] % std::size(sortes)];
    std::vector<FeuilleClasseur> feuilles;
    const QString cause = FeuillesDesOctets(Fuzz::bytes(data + 1, size - 1), sorte, &feuilles);
    if (!cause.isEmpty() && !feuilles.empty()) std::abort();
    if (feuilles.size() > size_t(kMaxFeuillesListees)) std::abort();
    const int defaut = FeuilleParDefaut(feuilles);
    if (defaut < 1 || (!feuilles.empty() && size_t(defaut) > feuilles.size())) std::abort();
    // The look at a spreadsheet's bytes for its tables counts alike however the bytes are cut.
    const QByteArrayView contenu(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    CompteTables entier, coupe;
    entier.morceau(contenu);
    const qsizetype a = contenu.size() / 3, b = 2 * contenu.size() / 3;
    coupe.morceau(contenu.first(a));
    coupe.morceau(contenu.sliced(a, b - a));
    coupe.morceau(contenu.sliced(b));
    if (std::min(entier.tables, 2) != std::min(coupe.tables, 2)) std::abort();
    return 0;
}
