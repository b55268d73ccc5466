#include "mClipBoard.h"

#include "EntryTransfer.h"
#include "KvlListModel.h"
#include "MessageBoxes.h"
#include "frmDragAndDrop.h"
#include "modLang.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// The entries a paste or a drop adds get numbers above the list's last one before it; the first
// of them, in the text's order, becomes the current entry and comes into sight, wherever a
// sorted list put it.
void montrerAjoutees(KvlListModel *list, quint64 avant)
{
    int first = 0;
    quint64 lowest = 0;
    for (int pos = 1; pos <= list->count(); ++pos) {
        const quint64 id = list->entryId(pos);
        if (id > avant && (first == 0 || id < lowest)) {
            first = pos;
            lowest = id;
        }
    }
    if (first > 0) list->ensureVisible(first);
}

} // namespace

void CopierEntrees(KvlListModel *list, const QString &folder)
{
    if (!list || list->selectedCount() == 0) {
        AfficheMessage(Msg(97), 0, QString());
        return;
    }
    // Built in memory: no temporary file, nothing written beside the program.
    QGuiApplication::clipboard()->setText(TexteTransfertEntrees(*list, folder));
}

namespace {

// The transfer text on the clipboard, when it holds at least one entry.
std::optional<TexteTransfert> entreesDuPressePapiers()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return std::nullopt;
    std::optional<TexteTransfert> texte = LireTexteTransfert(data->text());
    if (texte && texte->lignes.isEmpty()) return std::nullopt;
    return texte;
}

// A picture brought in meeting another of its name: replace it, else bring it under a new name?
ImagesCollage questionsImages(const DemandeRemplacement &remplacer)
{
    ImagesCollage images;
    images.remplacer = [remplacer](const QString &existing, const QString &incoming) {
        return remplacer && remplacer(existing, incoming);
    };
    images.renommer = [] { return AfficheMessage(Msg(27), 4, QString()) == 6; };
    return images;
}

} // namespace

bool EntreesCopiees()
{
    return entreesDuPressePapiers().has_value();
}

bool CollerEntrees(KvlListModel *list, const QString &folder, qint16 copies, const DemandeRemplacement &remplacer)
{
    if (!list) return false;
    const std::optional<TexteTransfert> texte = entreesDuPressePapiers();
    if (!texte) {
        // Nothing to paste: say what comes first, as the batch copy does.
        AfficheMessage(Msg(222), 0, QString());
        return false;
    }
    return CollerTransfert(list, folder, *texte, copies, Msg(78), remplacer);
}

bool CollerTransfert(KvlListModel *list, const QString &folder, const TexteTransfert &texte, qint16 copies,
                     const QString &caption, const DemandeRemplacement &remplacer, bool seulePretee)
{
    const QStringList destinations = EntetesColonnes(*list);
    std::optional<QList<int>> mappage = frmDragAndDrop::Demander(texte.colonnes, destinations, caption);
    if (!mappage) return false;
    if (seulePretee) GarderColonnePretee(*mappage, texte.colonnes, destinations);
    const quint64 avant = list->lastEntryId();
    if (CollerTexteTransfert(list, folder, texte, *mappage, copies, questionsImages(remplacer)) == 0) return false;
    montrerAjoutees(list, avant);
    return true;
}

int DeposerEntrees(KvlListModel *list, const QString &text, const QString &folder, const DemandeRemplacement &remplacer)
{
    if (!list) return 0;
    const std::optional<TexteTransfert> texte = LireTexteTransfert(text);
    if (!texte) return 0;
    const std::optional<QList<int>> mappage = frmDragAndDrop::Demander(texte->colonnes, EntetesColonnes(*list));
    if (!mappage) return 0;
    const quint64 avant = list->lastEntryId();
    const int added = DeposerTexteTransfert(list, *texte, *mappage, folder, questionsImages(remplacer));
    if (added > 0) montrerAjoutees(list, avant);
    return added;
}
