// The transfer text of copy/paste and drag and drop (clipboard text, UTF-8): read, mapped onto a
// three-column category by the mapping dialog's rows, then pasted twice over and dropped, once
// without pictures and once bringing them into the working folder as a paste does.
#include "EntryTransfer.h"
#include "FuzzSupport.h"
#include "KvlListModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString folder = Fuzz::emptyFolder(QStringLiteral("cat-paste"));
    const std::optional<TexteTransfert> t = LireTexteTransfert(QString::fromUtf8(Fuzz::bytes(data, size)));
    if (!t) return 0;
    KvlListModel list;
    for (const char *name : {"Titre", "Genre", "Prêté"}) list.addColumn(0, QString(), QString::fromUtf8(name));
    QStringList departs;
    for (const LigneMappage &row : LignesMappage(t->colonnes, EntetesColonnes(list))) departs << row.depart;
    const QList<int> mappage = MappageColonnes(departs, list.columnCount());
    ImagesCollage images;
    images.remplacer = [](const QString &, const QString &) { return true; };
    images.renommer = [] { return false; };
    const int pasted = CollerTexteTransfert(&list, folder, *t, mappage, 2, images);
    const int dropped = DeposerTexteTransfert(&list, *t, mappage);
    const int withPictures = DeposerTexteTransfert(&list, *t, mappage, folder, images);
    if (pasted < 0 || dropped < 0 || withPictures < 0 || list.count() != pasted + dropped + withPictures) __builtin_trap();
    // What came in is sent on again as a transfer text.
    TexteTransfertEntrees(list, folder);
    return 0;
}
