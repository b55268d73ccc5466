/*
 * Maps string keys to icons. Two ordered key lists decide which keys each image list accepts and
 * give their 1-based positions. A lookup goes through the key check, then the process-wide cache,
 * then a row of kPictures, then ThemeIcon, which tries the row's theme names before the style's
 * standard picture. ensureTheme runs once, before the first theme lookup, so every icon is
 * resolved against the theme it chooses. Cached icons are kept for the life of the process, so a
 * theme change made later does not affect keys already looked up.
 */
#include "IconRegistry.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QStyle>

namespace IconRegistry {

namespace {

// A row of kPictures: the key, up to two theme names (nullptr when a slot is unused), and the
// style's standard picture to use when neither name resolves.
struct Picture
{
    const char *key;
    const char *theme[2];           // theme names, most fitting first
    QStyle::StandardPixmap fallback;
};

// One row per picture key of either list.
const Picture kPictures[] = {
    {"grille", {"view-grid", "show-grid"}, QStyle::SP_FileDialogDetailedView},
    {"atention", {"dialog-warning", nullptr}, QStyle::SP_MessageBoxWarning},
    {"comparer", {"view-split-left-right", "kompare"}, QStyle::SP_FileDialogContentsView},
    {"annuler", {"dialog-cancel", "process-stop"}, QStyle::SP_DialogCancelButton},
    {"delcat", {"document-close", nullptr}, QStyle::SP_DialogCloseButton},
    {"delentree", {"edit-table-delete-row", "list-remove"}, QStyle::SP_TrashIcon},
    {"down", {"arrow-down", "go-down"}, QStyle::SP_ArrowDown},
    {"right", {"arrow-right", "go-next"}, QStyle::SP_ArrowRight},
    {"editcat", {"document-properties", nullptr}, QStyle::SP_FileDialogInfoView},
    {"editentree", {"document-edit", nullptr}, QStyle::SP_FileDialogContentsView},
    {"rechercher", {"edit-find", nullptr}, QStyle::SP_FileDialogContentsView},
    {"left", {"arrow-left", "go-previous"}, QStyle::SP_ArrowLeft},
    {"hidetexte", {"view-hidden", nullptr}, QStyle::SP_DialogNoButton},
    {"icofile", {"text-x-generic", nullptr}, QStyle::SP_FileIcon},
    {"icoimg", {"image-x-generic", nullptr}, QStyle::SP_FileIcon},
    {"iconoimg", {"image-missing", nullptr}, QStyle::SP_MessageBoxCritical},
    {"image", {"view-preview", "image-x-generic"}, QStyle::SP_DesktopIcon},
    {"addcat", {"document-new", nullptr}, QStyle::SP_FileDialogNewFolder},
    {"addentree", {"edit-table-insert-row-below", "list-add"}, QStyle::SP_FileDialogNewFolder},
    {"ico", {"image-x-generic", nullptr}, QStyle::SP_FileIcon},
    {"noimage", {"image-missing", nullptr}, QStyle::SP_MessageBoxCritical},
    {"ok", {"dialog-ok", "dialog-ok-apply"}, QStyle::SP_DialogOkButton},
    {"parcourir", {"document-open-folder", "folder-open"}, QStyle::SP_DirOpenIcon},
    {"prete", {"document-export", "go-up"}, QStyle::SP_ArrowUp},
    {"print", {"document-print", nullptr}, QStyle::SP_ComputerIcon},
    {"rendu", {"document-import", "go-down"}, QStyle::SP_ArrowDown},
    {"save", {"document-save", nullptr}, QStyle::SP_DialogSaveButton},
    {"showtexte", {"edit-comment", "view-pim-notes"}, QStyle::SP_FileDialogContentsView},
    {"stop", {"process-stop", nullptr}, QStyle::SP_BrowserStop},
    {"undo", {"edit-undo", nullptr}, QStyle::SP_ArrowBack},
    {"redo", {"edit-redo", nullptr}, QStyle::SP_ArrowForward},
    {"uniformiser", {"format-justify-fill", nullptr}, QStyle::SP_FileDialogListView},
    {"up", {"arrow-up", "go-up"}, QStyle::SP_ArrowUp},
    {"aide", {"help-contents", "help-browser"}, QStyle::SP_DialogHelpButton},
    {"apropos", {"help-about", nullptr}, QStyle::SP_MessageBoxInformation},
    {"open", {"document-open", nullptr}, QStyle::SP_DialogOpenButton},
    {"saveall", {"document-save-all", "document-save"}, QStyle::SP_DialogSaveButton},
    {"find2", {"edit-find-replace", "edit-find"}, QStyle::SP_FileDialogContentsView},
    {"help", {"help-contents", "help-browser"}, QStyle::SP_DialogHelpButton},
    {"photo2", {"camera-photo", "image-x-generic"}, QStyle::SP_DesktopIcon},
    {"noico", {"text-x-generic", nullptr}, QStyle::SP_FileIcon},
    {"icoerror", {"image-missing", nullptr}, QStyle::SP_MessageBoxCritical},
    // The dialogs' own pictures.
    {"ajouter", {"list-add", nullptr}, QStyle::SP_FileDialogNewFolder},
    {"enlever", {"list-remove", "edit-delete"}, QStyle::SP_TrashIcon},
    {"premier", {"go-first", nullptr}, QStyle::SP_MediaSkipBackward},
    {"precedent", {"go-previous", nullptr}, QStyle::SP_ArrowLeft},
    {"suivant", {"go-next", nullptr}, QStyle::SP_ArrowRight},
    {"dernier", {"go-last", nullptr}, QStyle::SP_MediaSkipForward},
    {"inverser", {"exchange-positions", "object-flip-vertical"}, QStyle::SP_BrowserReload},
};

const Picture *findPicture(const QString &key)
{
    // The search is linear and stops at the first matching row, so if a key appeared twice only
    // its first row would count.
    for (const Picture &p : kPictures)
        if (key == QLatin1String(p.key)) return &p;
    return nullptr;
}

QIcon load(const QString &key)
{
    const Picture *p = findPicture(key);
    // A key with no row gives a null icon, not the style's standard picture, because ThemeIcon is
    // never reached.
    if (!p) return QIcon();
    QStringList names;
    // Null slots are skipped, so ThemeIcon is given only real names, in row order.
    for (const char *name : p->theme)
        if (name) names.append(QLatin1String(name));
    return ThemeIcon(names, p->fallback);
}

QIcon cached(const QString &key)
{
    // The cache also stores the null icons of unknown keys, so kPictures is searched only once per
    // key.
    static QHash<QString, QIcon> cache;
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
    const QIcon icon = load(key);
    cache.insert(key, icon);
    return icon;
}

} // namespace

const QStringList &ImageList1Keys()
{
    // The order here defines ImageList1Index: "grille" is 1, "annuler" is 4 and "redo" is 36. It
    // differs from the row order of kPictures, where "redo" follows "undo".
    static const QStringList keys = {
        QStringLiteral("grille"), QStringLiteral("atention"), QStringLiteral("comparer"), QStringLiteral("annuler"),
        QStringLiteral("delcat"), QStringLiteral("delentree"), QStringLiteral("down"), QStringLiteral("right"),
        QStringLiteral("editcat"), QStringLiteral("editentree"), QStringLiteral("rechercher"), QStringLiteral("left"),
        QStringLiteral("hidetexte"), QStringLiteral("icofile"), QStringLiteral("icoimg"), QStringLiteral("iconoimg"),
        QStringLiteral("image"), QStringLiteral("addcat"), QStringLiteral("addentree"), QStringLiteral("ico"),
        QStringLiteral("noimage"), QStringLiteral("ok"), QStringLiteral("parcourir"), QStringLiteral("prete"),
        QStringLiteral("print"), QStringLiteral("rendu"), QStringLiteral("save"), QStringLiteral("showtexte"),
        QStringLiteral("stop"), QStringLiteral("undo"), QStringLiteral("uniformiser"), QStringLiteral("up"),
        QStringLiteral("aide"), QStringLiteral("apropos"), QStringLiteral("open"), QStringLiteral("redo")};
    return keys;
}

const QStringList &ImageList2Keys()
{
    // The order defines ImageList2Index: "addentree" is 1 and "redo" is 23.
    static const QStringList keys = {
        QStringLiteral("addentree"), QStringLiteral("delentree"), QStringLiteral("editentree"),
        QStringLiteral("editcat"), QStringLiteral("delcat"), QStringLiteral("addcat"), QStringLiteral("save"),
        QStringLiteral("print"), QStringLiteral("saveall"), QStringLiteral("showtexte"),
        QStringLiteral("rechercher"), QStringLiteral("find2"), QStringLiteral("grille"), QStringLiteral("help"),
        QStringLiteral("image"), QStringLiteral("photo2"), QStringLiteral("apropos"), QStringLiteral("comparer"),
        QStringLiteral("prete"), QStringLiteral("rendu"), QStringLiteral("open"), QStringLiteral("undo"),
        QStringLiteral("redo")};
    return keys;
}

// indexOf returns -1 for an absent key, which becomes 0; a key found at position 0 becomes 1.
int ImageList1Index(const QString &key) { return int(ImageList1Keys().indexOf(key)) + 1; }
int ImageList2Index(const QString &key) { return int(ImageList2Keys().indexOf(key)) + 1; }

QIcon ImageList1(const QString &key)
{
    // A nonzero index serves as the membership test. For example, "saveall" has a picture row but
    // is not in list 1, so ImageList1("saveall") is null.
    return ImageList1Index(key) ? cached(key) : QIcon();
}

QIcon ImageList2(const QString &key)
{
    return ImageList2Index(key) ? cached(key) : QIcon();
}

QIcon SmallIcon(const QString &key)
{
    // Only these five keys are accepted; any other key gives a null icon even when kPictures has a
    // row for it.
    static const QStringList keys = {QStringLiteral("noico"), QStringLiteral("ico"), QStringLiteral("icoerror"),
                                     QStringLiteral("up"), QStringLiteral("down")};
    return keys.contains(key) ? cached(key) : QIcon();
}

QIcon Image(const QString &key)
{
    // No membership check is made here: any key with a row in kPictures resolves, and any other
    // key gives null.
    return cached(key);
}

QIcon ThemeIcon(const QStringList &names, QStyle::StandardPixmap fallback)
{
    // The theme has to be chosen before the first fromTheme call, or that call would resolve
    // against whatever theme the platform reported.
    ensureTheme();
    for (const QString &name : names) {
        const QIcon icon = QIcon::fromTheme(name);
        // fromTheme returns a null icon when neither the theme nor its fallback theme has the
        // name, and the next name is then tried.
        if (!icon.isNull()) return icon;
    }
    // The picture comes from the application's current style.
    return QApplication::style()->standardIcon(fallback);
}

void ensureTheme()
{
    static bool done = false;
    if (done) return;
    // The flag is set before the work is done, so even when no Breeze folder is found the search
    // runs only once per process.
    done = true;
    const QString name = QIcon::themeName();
    // A theme named by the platform, other than "hicolor", is left in place.
    if (name.isEmpty() || name == QLatin1String("hicolor")) {
        // Bare window managers and headless runs name no theme: use Breeze when installed.
        for (const QString &dir : QIcon::themeSearchPaths()) {
            // Search paths are checked in order, and the first one that holds a breeze/index.theme
            // wins.
            if (QDir(dir + QStringLiteral("/breeze")).exists(QStringLiteral("index.theme"))) {
                QIcon::setThemeName(QStringLiteral("breeze"));
                break;
            }
        }
    }
    // An existing fallback theme is kept; "hicolor" is set only when none is named.
    if (QIcon::fallbackThemeName().isEmpty()) QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}

} // namespace IconRegistry
