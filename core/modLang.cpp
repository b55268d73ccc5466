/*
 * Keeps the current language file path, translates a window from that file's section named after
 * the window, and reads and writes INI values through a per-path cache of parsed files. parsedIni
 * stamps each file with stat (size, times, inode) and parses it again only when the stamp changes;
 * INIProfileWrite drops the path's entry after writing. Translator walks the widget tree from the
 * window, visiting each object once and skipping other windows, and sets captions, texts and tool
 * tips where the file has a non-empty value. CodeTexteIni and DecodeTexteIni escape backslash, CR
 * and LF, so a multi-line text fits on one INI line.
 */
#include "modLang.h"
#include "IniFile.h"
#include "MessageBoxes.h"
#include "MessageTable.h"
#include "Paths.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMutex>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextEdit>
#include <QToolBar>

#include <memory>
#include <sys/stat.h>

namespace {

const QString kDefaultName = QStringLiteral("Korvalo2");
const QString kMessagesSection = QStringLiteral("other");

// The current language file path; when it is empty, AppliqueLangue does nothing and GetMsg reads
// no language file.
QString &current()
{
    static QString f;
    return f;
}

std::function<void()> &langChangeHandler()
{
    static std::function<void()> h;
    return h;
}

QString userLangFolder() { return Paths::userDataFolder() + QStringLiteral("lang/"); }
QString programLangFolder() { return Paths::programFolder() + QStringLiteral("lang/"); }

// ---- Parsed copies of INI files -------------------------------------------------------------
// Translating a window looks up dozens of keys; each file is parsed once and parsed again only
// when it changed on disk (another inode after an atomic replace, another size or time).

struct Stamp
{
    // A missing file keeps the default stamp, which equals any other missing file's stamp, so its
    // cached empty parse stays valid until the file appears.
    bool exists = false;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    quint64 inode = 0;
    // Compares all five fields; any difference causes a new parse.
    bool operator==(const Stamp &) const = default;
};

Stamp stampOf(const QString &path)
{
    Stamp s;
    struct stat st;
    // When stat fails, the default stamp is returned with exists false.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return s;
    s.exists = true;
    s.size = st.st_size;
    // Nanoseconds since the epoch, e.g. 2 s and 5 ns gives 2000000005.
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    s.inode = st.st_ino;
    return s;
}

struct Cached
{
    Stamp stamp;
    std::shared_ptr<const IniFile> ini;
};

// Keyed by the path string as given, so two spellings of one file get separate entries.
QHash<QString, Cached> &cache()
{
    static QHash<QString, Cached> c;
    return c;
}

// Why a file that exists could not be read, in the words of the file system.
QString readError(const QString &path)
{
    QFile f(path);
    // The file is opened again only to get the system's error text; if it opens now, a generic
    // message naming the path is returned.
    if (!f.open(QIODevice::ReadOnly)) return f.errorString();
    return QStringLiteral("lecture impossible : ") + path;
}

QMutex &cacheMutex()
{
    static QMutex m;
    return m;
}

// The parsed file (empty when missing), or nullptr with *error set when it cannot be read.
std::shared_ptr<const IniFile> parsedIni(const QString &path, QString *error = nullptr)
{
    // The mutex is held through stat, load and insertion, so the map is never changed by two
    // threads at once. Callers keep their shared_ptr even after the entry is evicted.
    QMutexLocker lock(&cacheMutex());
    // The stamp is taken before loading; a change during the load leaves an older stamp, so the
    // next call parses again.
    const Stamp stamp = stampOf(path);
    auto it = cache().constFind(path);
    if (it != cache().constEnd() && it->stamp == stamp) return it->ini;
    auto ini = std::make_shared<IniFile>(path);
    if (!ini->load()) {
        // The stale entry is removed, so a later call retries the load instead of returning an
        // outdated copy.
        cache().remove(path);
        if (error) *error = readError(path);
        return nullptr;
    }
    // At 16 entries the whole cache is cleared rather than one entry evicted, and the files in use
    // are parsed again on their next look-up.
    if (cache().size() >= 16) cache().clear();
    cache().insert(path, Cached{stamp, ini});
    return ini;
}

QString profileSection(const QString &section) { return section.isEmpty() ? kDefaultName : section; }
QString profileFile(const QString &file)
{
    return file.isEmpty() ? Paths::programFolder() + kDefaultName + QStringLiteral(".ini") : file;
}

bool isDefaultLanguageFile(const QString &path)
{
    // Decided by file name alone, in any folder; an empty path is never the default file.
    return !path.isEmpty() && QFileInfo(path).fileName() == QStringLiteral("default.ini");
}

// ---- Window translation ---------------------------------------------------------------------

class Translator
{
public:
    // m_section is the window's objectName, so each window reads its own section.
    Translator(QWidget *form, const QString &file) : m_form(form), m_section(form->objectName()), m_file(file) {}

    void run()
    {
        const QString caption = look(QStringLiteral("Caption"));
        if (!caption.isEmpty()) m_form->setWindowTitle(caption);
        // The form is marked first, so no action or child can lead the walk back into it.
        m_done.insert(m_form);
        walkChildren(m_form);
    }

private:
    // Decoded value of one key of the window's section; empty when missing or empty.
    QString look(const QString &key) const
    {
        // INIProfileRead returns the empty default for a missing or empty key, so an empty result
        // means "keep the built-in text".
        return DecodeTexteIni(INIProfileRead(key, QString(), m_section, m_file));
    }

    // Looks the key up only for a property that holds text now; sets it when a text is found.
    template <typename Set>
    void translate(const QString &currentText, const QString &key, Set set) const
    {
        if (currentText.isEmpty()) return;
        const QString v = look(key);
        if (!v.isEmpty()) set(v);
    }

    // An action shown here belongs to this window unless another window owns it.
    bool belongsToForm(const QObject *o) const
    {
        // Climbs the parents. Reaching m_form first gives true; a QMdiSubWindow or a top-level
        // non-menu window met first gives false; an action with no such owner at all also gives
        // true.
        for (const QObject *p = o->parent(); p; p = p->parent()) {
            if (p == m_form) return true;
            const auto *w = qobject_cast<const QWidget *>(p);
            if (w && (qobject_cast<const QMdiSubWindow *>(w) || (w->isWindow() && !qobject_cast<const QMenu *>(w))))
                return false;
        }
        return true;
    }

    void walkChildren(QObject *parent)
    {
        // Each child is visited in turn, and visit() recurses into that child's own children.
        const QObjectList children = parent->children();   // creation order
        for (QObject *c : children) visit(c);
        // Actions shown by a menu, menu bar or toolbar but owned by nobody in particular.
        if (auto *w = qobject_cast<QWidget *>(parent)) {
            const QList<QAction *> actions = w->actions();
            for (QAction *a : actions) {
                if (!belongsToForm(a)) continue;
                // For a submenu the QMenu is visited, so its title and its contents are translated
                // under the menu's own name.
                if (auto *m = a->menu<QMenu *>()) visit(m);
                else visit(a);
            }
        }
    }

    void visit(QObject *o)
    {
        // Each object is handled once, even when it is reached both as a child and as an action of
        // several widgets.
        if (m_done.contains(o)) return;
        m_done.insert(o);
        if (auto *w = qobject_cast<QWidget *>(o)) {
            // Other windows translate themselves under their own section.
            if (qobject_cast<QMdiSubWindow *>(w)) return;
            // A QMenu is a popup window, but it belongs to this form's section, so it is not
            // skipped.
            if (w->isWindow() && !qobject_cast<QMenu *>(w)) return;
        }
        // Marks the menu's own action as done, so the menu title is not looked up a second time
        // through that action.
        if (auto *m = qobject_cast<QMenu *>(o)) m_done.insert(m->menuAction());
        translateObject(o);
        walkChildren(o);
    }

    void translateObject(QObject *o) const
    {
        const QString name = o->objectName();
        // visit() still walks the children of a skipped object, so named widgets inside Qt's inner
        // ones are translated.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) return;
        QString suffix;
        const QVariant index = o->property(kIndexProperty);
        // Example: objectName "mRecent" with index 3 gives mRecent_C_3; index 0 or no property
        // gives mRecent_C.
        if (index.isValid() && index.toInt() != 0) suffix = u'_' + QString::number(index.toInt());
        const QString cKey = name + QStringLiteral("_C") + suffix;
        const QString tKey = name + QStringLiteral("_T") + suffix;
        const QString ttKey = name + QStringLiteral("_TT") + suffix;

        if (auto *a = qobject_cast<QAction *>(o)) {
            // Actions only get their text translated; separators are never looked up.
            if (!a->isSeparator()) translate(a->text(), cKey, [a](const QString &v) { a->setText(v); });
            return;
        }
        auto *w = qobject_cast<QWidget *>(o);
        if (!w) return;

        // Caption
        if (auto *m = qobject_cast<QMenu *>(w)) translate(m->title(), cKey, [m](const QString &v) { m->setTitle(v); });
        else if (auto *l = qobject_cast<QLabel *>(w)) translate(l->text(), cKey, [l](const QString &v) { l->setText(v); });
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            translate(b->text(), cKey, [b](const QString &v) { b->setText(v); });
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            translate(g->title(), cKey, [g](const QString &v) { g->setTitle(v); });

        // Text
        if (auto *e = qobject_cast<QLineEdit *>(w)) translate(e->text(), tKey, [e](const QString &v) { e->setText(v); });
        else if (auto *c = qobject_cast<QComboBox *>(w)) {
            // A non-editable combo box is left untouched.
            if (c->isEditable()) translate(c->currentText(), tKey, [c](const QString &v) { c->setEditText(v); });
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            translate(p->toPlainText(), tKey, [p](const QString &v) { p->setPlainText(v); });
        else if (auto *t = qobject_cast<QTextEdit *>(w))
            translate(t->toPlainText(), tKey, [t](const QString &v) { t->setPlainText(v); });

        // Tool tip
        translate(w->toolTip(), ttKey, [w](const QString &v) { w->setToolTip(v); });

        if (auto *bar = qobject_cast<QToolBar *>(w)) {
            const QList<QAction *> buttons = bar->actions();
            // n counts separators too, but a separator passes an empty text and is never looked
            // up: for [open, separator, save], save reads "<bar>_TT_3".
            for (int n = 1; n <= buttons.size(); ++n) {
                QAction *a = buttons[n - 1];
                translate(a->isSeparator() ? QString() : a->toolTip(), ttKey + u'_' + QString::number(n),
                          [a](const QString &v) { a->setToolTip(v); });
            }
        }
    }

    QWidget *m_form;
    QString m_section;
    QString m_file;
    QSet<QObject *> m_done;
};

} // namespace

QString FichierLangue() { return current(); }
void setFichierLangue(const QString &path) { current() = path; }

QString FichierLangueDefaut() { return userLangFolder() + QStringLiteral("default.ini"); }

bool ChangeLangue(const QString &name)
{
    const QString file = name + QStringLiteral(".ini");
    for (const QString &folder : {userLangFolder(), programLangFolder()}) {
        if (QFileInfo(folder + file).isFile()) {
            current() = folder + file;
            return true;
        }
    }
    if (name.isEmpty()) current().clear();
    return false;
}

void AppliqueLangue(QWidget *form)
{
    // Without a window or a language file, the built-in texts stay as they are.
    if (!form || current().isEmpty()) return;
    Translator(form, current()).run();
}

QString GetMsg(const QString &key, const QString &defaultText)
{
    const QString file = current();
    QString value;
    // default.ini only records the defaults: the call site's own text is the one to show.
    if (!isDefaultLanguageFile(file)) value = DecodeTexteIni(INIProfileRead(key, QString(), kMessagesSection, file));
    if (value.isEmpty()) {
        bool recorded = false;
        if (auto ini = parsedIni(FichierLangueDefaut())) ini->value(kMessagesSection, key, QString(), &recorded);
        if (!recorded) EcritTexteDefaut(key, defaultText);
        value = defaultText;
    }
    return value;
}

QString Msg(int number, int variant)
{
    return GetMsg(QStringLiteral("msg%1").arg(number), MessageTable::defaultText(number, variant));
}

void EcritTexteDefaut(const QString &key, const QString &text)
{
    if (!QDir().mkpath(userLangFolder())) return;
    INIProfileWrite(key, CodeTexteIni(text), kMessagesSection, FichierLangueDefaut());
}

QStringList ListeLangues()
{
    QStringList names;
    for (const QString &folder : {userLangFolder(), programLangFolder()}) {
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.ini")}, QDir::Files | QDir::CaseSensitive,
                                                         QDir::Name | QDir::IgnoreCase);
        for (const QString &f : files) {
            const QString name = f.left(f.size() - 4);
            if (!names.contains(name)) names.append(name);
        }
    }
    return names;
}

QString CodeTexteIni(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    // Backslash becomes "\\", CR becomes "\r" and LF becomes "\f"; e.g. "a" LF "b" gives "a\fb".
    // Doubling backslashes lets a literal "\f" in a text survive the round trip.
    for (QChar c : text) {
        if (c == u'\\') out += QLatin1String("\\\\");
        else if (c == u'\r') out += QLatin1String("\\r");
        else if (c == u'\n') out += QLatin1String("\\f");
        else out += c;
    }
    return out;
}

QString DecodeTexteIni(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // An unknown escape such as "\x", or a final lone backslash, is kept as written.
        if (c == u'\\' && i + 1 < n) {
            const QChar next = text[i + 1];
            if (next == u'\\') { out += u'\\'; ++i; continue; }
            if (next == u'r') { out += u'\r'; ++i; continue; }
            if (next == u'f') { out += u'\n'; ++i; continue; }
        }
        out += c;
    }
    return out;
}

void setLangChangeHandler(std::function<void()> handler) { langChangeHandler() = std::move(handler); }

void LangChange()
{
    if (langChangeHandler()) langChangeHandler()();
}

QString INIProfileRead(const QString &key, const QString &defaultText, const QString &section, const QString &file)
{
    QString error;
    const auto ini = parsedIni(profileFile(file), &error);
    if (!ini) {
        // An unreadable file is reported directly and yields the caller's default.
        AfficheMessage(QStringLiteral("ERREUR INIProfileRead ") + error, 0, QString());
        return defaultText;
    }
    bool found = false;
    const QString v = ini->value(profileSection(section), key, defaultText, &found);
    // An empty value reads as nothing at all: the caller's default.
    return (found && v.isEmpty()) ? defaultText : v;
}

void INIProfileWrite(const QString &key, const QString &value, const QString &section, const QString &file)
{
    const QString path = profileFile(file);
    IniFile ini(path);
    if (ini.load()) {
        ini.setValue(profileSection(section), key, value);
        ini.save();
    }
    // The entry is dropped whether or not the save succeeded, so the next read parses the file
    // again even if its stamp looks unchanged.
    QMutexLocker lock(&cacheMutex());
    cache().remove(path);
}
