/*
 * Gives a program run outside an install a per-user freedesktop registration of its file type, and
 * finds the program the desktop would open a given file with. AssocierExtension writes the icons,
 * the MIME package and a generated .desktop entry under the user's data folder, taking their bytes
 * from the program's built-in resources. Each file is written only when its bytes differ, and the
 * matching desktop database tool runs only after such a write. TrouverExecutable resolves the
 * file's MIME type and its ancestors, then searches the mimeapps.list files and the mimeinfo.cache
 * files of the application folders, and turns the first desktop entry whose Exec names an existing
 * program into that program's path. The desktop-entry helpers escape values, split Exec lines and
 * read single keys.
 */
#include "FileAssociation.h"
#include "AtomicFile.h"
#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

// A static library's resources are linked in only when asked for, from the global namespace.
static void initDesktopResources()
{
    Q_INIT_RESOURCE(desktop);
}

namespace FileAssociation {

namespace {

// An empty or relative value is ignored and the fallback used.
QString envFolder(const char *name, const QString &fallback)
{
    const QString v = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(v) ? v : fallback;
}

QStringList envFolders(const char *name, const QString &fallback)
{
    QStringList out;
    // The fallback applies only when the variable is unset; a variable set to an empty value
    // yields no folders at all. Relative entries are dropped.
    for (const QString &d : qEnvironmentVariable(name, fallback).split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(d)) out.append(d);
    return out;
}

QString configHome()
{
    return envFolder("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"));
}

// The folders holding .desktop entries, most important first.
QStringList applicationFolders()
{
    // dataHome already ends with "/"; the XDG_DATA_DIRS entries do not, so they get one.
    QStringList out{dataHome() + QStringLiteral("applications")};
    for (const QString &d : envFolders("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")))
        out.append(d + QStringLiteral("/applications"));
    return out;
}

// The mimeapps.list files in the order the desktop reads them.
QStringList mimeappsLists()
{
    // Desktop names are lowercased, and in each folder the desktop-specific lists come before the
    // generic one: with "ubuntu:GNOME", ~/.config/ubuntu-mimeapps.list, then gnome-mimeapps.list,
    // then mimeapps.list.
    QStringList desktops;
    for (const QString &d : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        desktops.append(d.toLower());
    QStringList folders{configHome()};
    folders += envFolders("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    folders += applicationFolders();
    QStringList out;
    for (const QString &f : folders) {
        for (const QString &d : desktops) out.append(f + u'/' + d + QStringLiteral("-mimeapps.list"));
        out.append(f + QStringLiteral("/mimeapps.list"));
    }
    return out;
}

QString findDesktopEntry(const QString &id)
{
    // An id names a file inside an application folder, never a path; the first folder holding it
    // wins, so the user's entries shadow the system's.
    if (id.isEmpty() || id.contains(u'/')) return QString();
    for (const QString &f : applicationFolders()) {
        const QString p = f + u'/' + id;
        if (QFileInfo(p).isFile()) return p;
    }
    return QString();
}

// The program of a desktop entry: its Exec's first argument, as an existing executable.
QString programOf(const QString &desktopFile)
{
    const QStringList args = splitExec(desktopFileValue(desktopFile, QStringLiteral("Desktop Entry"), QStringLiteral("Exec")));
    if (args.isEmpty()) return QString();
    const QString prog = args.first();
    // A program given with a slash must be an absolute, existing executable; a bare name is looked
    // up in PATH.
    if (prog.contains(u'/')) {
        const QFileInfo fi(prog);
        return fi.isAbsolute() && fi.isFile() && fi.isExecutable() ? prog : QString();
    }
    return QStandardPaths::findExecutable(prog);
}

// The first installed entry of a ";"-list of desktop ids that has a program.
QString firstProgram(const QString &ids)
{
    for (const QString &id : ids.split(u';', Qt::SkipEmptyParts)) {
        const QString entry = findDesktopEntry(id.trimmed());
        // An id that is not installed or has no usable program is skipped, and the list goes on to
        // the next one.
        if (entry.isEmpty()) continue;
        const QString prog = programOf(entry);
        if (!prog.isEmpty()) return prog;
    }
    return QString();
}

// Writes the file only when its contents change; true when it was written.
bool writeIfChanged(const QString &path, const QByteArray &bytes)
{
    QFile old(path);
    // A missing or unreadable file counts as changed. The handle is closed before the atomic
    // replace, and the parent folders are created first.
    if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes) return false;
    old.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A failed write also returns false, so no database refresh follows it.
    return AtomicFile::write(path, bytes);
}

void runIfPresent(const QString &tool, const QString &folder)
{
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty()) return;
    QProcess p;
    // The tool's errors reach the program's stderr and its output is discarded; after 20 s it is
    // killed and given 1 s to be reaped.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(exe, {folder});
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(1000);
    }
}

// The desktop entry format's string escapes; spaces are left as they are, though unescapeText also
// reads "\s".
QString escapeText(const QString &s)
{
    QString out;
    for (QChar c : s) {
        if (c == u'\\') out += QStringLiteral("\\\\");
        else if (c == u'\n') out += QStringLiteral("\\n");
        else if (c == u'\t') out += QStringLiteral("\\t");
        else if (c == u'\r') out += QStringLiteral("\\r");
        else out += c;
    }
    return out;
}

QString unescapeText(const QString &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A backslash in last position is kept; an unknown escape such as "\x" stays as both
        // characters.
        if (s[i] != u'\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const QChar n = s[++i];
        if (n == u's') out += u' ';
        else if (n == u'n') out += u'\n';
        else if (n == u't') out += u'\t';
        else if (n == u'r') out += u'\r';
        else if (n == u'\\') out += u'\\';
        else out += QString(u'\\') + n;
    }
    return out;
}

} // namespace

QString dataHome()
{
    QString d = envFolder("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
    if (!d.endsWith(u'/')) d += u'/';
    return d;
}

QString mimePackagePath()
{
    return dataHome() + QStringLiteral("mime/packages/Korvalo2.xml");
}

QString desktopEntryPath()
{
    return dataHome() + QStringLiteral("applications/korvalo2.desktop");
}

QString programIconPath()
{
    return dataHome() + QStringLiteral("icons/hicolor/scalable/apps/") + QLatin1String(IconName) + QStringLiteral(".svg");
}

QString fileIconPath()
{
    return dataHome() + QStringLiteral("icons/hicolor/scalable/mimetypes/") + QString::fromLatin1(MimeType).replace(u'/', u'-')
        + QStringLiteral(".svg");
}

namespace {
QByteArray resourceBytes(const QString &name)
{
    initDesktopResources();
    QFile f(QStringLiteral(":/desktop/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString installedShareFolder()
{
    // cleanPath collapses the joined path; the slash added after it lets callers append bare
    // relative names.
    return QDir::cleanPath(Paths::programFolder() + QStringLiteral(KVL_SHARE_FROM_PROGRAM)) + u'/';
}
} // namespace

QByteArray iconBytes() { return resourceBytes(QStringLiteral("korvalo2.svg")); }
QByteArray mimePackageBytes() { return resourceBytes(QStringLiteral("korvalo-mime.xml")); }

QString installedDesktopEntryPath()
{
    return installedShareFolder() + QStringLiteral("applications/" KVL_APP_ID ".desktop");
}

QString installedMimePackagePath()
{
    return installedShareFolder() + QStringLiteral("mime/packages/" KVL_APP_ID ".xml");
}

bool installedWithSystemFiles()
{
    return QFileInfo(installedDesktopEntryPath()).isFile() && QFileInfo(installedMimePackagePath()).isFile();
}

QString execLine(const QString &program)
{
    QString quoted = QStringLiteral("\"");
    for (QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        if (c == u'%') quoted += u'%';
        quoted += c;
    }
    quoted += QStringLiteral("\" %f");
    return escapeText(quoted);
}

QStringList splitExec(const QString &exec)
{
    // The string escapes are undone first, then quoting; "%%" becomes "%" even inside quotes,
    // while other field codes such as %f stay as argument text.
    const QString s = unescapeText(exec);
    QStringList args;
    QString cur;
    bool inArg = false, quoted = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'%' && i + 1 < s.size() && s[i + 1] == u'%') {
            cur += u'%';
            ++i;
        } else if (quoted) {
            if (c == u'\\' && i + 1 < s.size()) cur += s[++i];
            else if (c == u'"') quoted = false;
            else cur += c;
        } else if (c == u' ' || c == u'\t') {
            if (inArg) args.append(cur);
            cur.clear();
            inArg = false;
            continue;
        } else if (c == u'"') {
            quoted = true;
        } else {
            cur += c;
        }
        // Any character that is not a separator starts an argument, a bare quote included, so ""
        // yields one empty argument.
        inArg = true;
    }
    if (inArg) args.append(cur);
    return args;
}

QString desktopFileValue(const QString &path, const QString &group, const QString &key)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    const QString header = u'[' + group + u']';
    bool inGroup = false;
    while (!f.atEnd()) {
        // Lines are read as UTF-8 and trimmed; a group header must match exactly, and the first
        // matching key in the group wins. Localized keys such as Comment[fr] never match a plain
        // key, and the value is returned still escaped.
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line == header;
            continue;
        }
        if (!inGroup || line.startsWith(u'#')) continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && QStringView(line).left(eq).trimmed() == key) return line.mid(eq + 1).trimmed();
    }
    return QString();
}

} // namespace FileAssociation

void AssocierExtension()
{
    using namespace FileAssociation;
    // The system files already register the type for every user.
    if (installedWithSystemFiles()) return;
    const QString program = Paths::programFolder() + QStringLiteral("Korvalo2");
    const QByteArray mime = mimePackageBytes();
    const QString desktop = QStringLiteral("[Desktop Entry]\n"
                                           "Type=Application\n"
                                           "Name=Korvalo\n"
                                           "Comment=Korvalo document\n"
                                           "Comment[fr]=Document Korvalo\n"
                                           "Exec=%1\n"
                                           "Icon=%2\n"
                                           "MimeType=%3;\n"
                                           "NoDisplay=true\n"
                                           "Terminal=false\n")
                                .arg(execLine(program), QLatin1String(IconName), QLatin1String(MimeType));

    // The icons first: the desktop shows them as soon as the entry and the type are known.
    const QByteArray icon = iconBytes();
    // Without the built-in icon neither icon file is written.
    if (!icon.isEmpty()) {
        writeIfChanged(programIconPath(), icon);
        writeIfChanged(fileIconPath(), icon);
    }

    // The MIME package is written only when its resource loaded, and its database is refreshed
    // only when the file was written.
    if (!mime.isEmpty() && writeIfChanged(mimePackagePath(), mime)) runIfPresent(QStringLiteral("update-mime-database"), dataHome() + QStringLiteral("mime"));
    if (writeIfChanged(desktopEntryPath(), desktop.toUtf8()))
        runIfPresent(QStringLiteral("update-desktop-database"), dataHome() + QStringLiteral("applications"));
}

QString TrouverExecutable(const QString &file, const QString &folder)
{
    using namespace FileAssociation;
    QFileInfo fi(file);
    // A relative file is taken in folder when one is given; otherwise it stays relative to the
    // working directory.
    if (fi.isRelative() && !folder.isEmpty()) fi = QFileInfo(QDir(folder), file);
    if (file.isEmpty() || !fi.exists()) return QString();

    const QMimeType type = QMimeDatabase().mimeTypeForFile(fi);
    // The type first, then its ancestors, so a type with no program of its own can fall back to a
    // parent's such as text/plain.
    QStringList types{type.name()};
    types += type.allAncestors();
    const QStringList lists = mimeappsLists();
    // For each type, the Default Applications of every list come first, then their Added
    // Associations, then the mimeinfo.cache files; the first program found wins, so a more
    // specific type always beats an ancestor.
    for (const QString &t : types) {
        for (const QString &l : lists) {
            const QString prog = firstProgram(desktopFileValue(l, QStringLiteral("Default Applications"), t));
            if (!prog.isEmpty()) return prog;
        }
        for (const QString &l : lists) {
            const QString prog = firstProgram(desktopFileValue(l, QStringLiteral("Added Associations"), t));
            if (!prog.isEmpty()) return prog;
        }
        for (const QString &f : applicationFolders()) {
            const QString prog = firstProgram(desktopFileValue(f + QStringLiteral("/mimeinfo.cache"), QStringLiteral("MIME Cache"), t));
            if (!prog.isEmpty()) return prog;
        }
    }
    return QString();
}
