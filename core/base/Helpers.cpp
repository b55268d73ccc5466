#include "Helpers.h"
#include "Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

QString BoolVersTexte(bool flag)
{
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

qint16 BoolVersCoche(bool flag)
{
    return flag ? 1 : 0;
}

bool TexteVersBool(const QString &text)
{
    return text != QLatin1String("0");
}

int MaxLongueur(const QString &text, int n)
{
    return text.size() > n ? int(text.size()) : n;
}

qint32 Maximum(qint32 a, qint32 b)
{
    return a > b ? a : b;
}

QString AjouteBackslash(const QString &path)
{
    if (path.endsWith(u'/')) return path;
    return path + u'/';
}

QString NomFichier(const QString &path)
{
    const qsizetype i = path.lastIndexOf(u'/');
    return i < 0 ? path : path.mid(i + 1);
}

QString CheminAbsolu(const QString &path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString Extension(const QString &path)
{
    const qsizetype i = path.lastIndexOf(u'.');
    if (i < 0) return path.toLower();
    return path.mid(i + 1).toLower();
}

namespace {
QString &tempRoot()
{
    static QString root;
    return root;
}
std::function<void()> &closeHandler()
{
    static std::function<void()> h;
    return h;
}
} // namespace

QString DossierTemp()
{
    return tempRoot();
}

void setDossierTemp(const QString &folder)
{
    tempRoot() = folder.isEmpty() ? QString() : AjouteBackslash(folder);
}

bool ViderDossier(const QString &folder, bool keepDeleted)
{
    QString f = folder;
    if (f.endsWith(u'/')) f.chop(1);
    if (f.isEmpty() || tempRoot().isEmpty()) return false;

    // Only a cat<n> folder directly under the temp root, reached without links.
    static const QRegularExpression catName(QStringLiteral("^cat[0-9]+$"));
    const QFileInfo info(f);
    if (!catName.match(info.fileName()).hasMatch()) return false;
    const QString root = QFileInfo(tempRoot()).canonicalFilePath();
    if (root.isEmpty() || info.isSymLink()) return false;
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (parent != root) return false;

    bool removed = false;
    if (info.isDir()) removed = QDir(f).removeRecursively();
    if (!keepDeleted) Paths::makePrivateFolder(f);
    return removed;
}

void FermerCategories()
{
    if (closeHandler()) closeHandler()();
}

void setFermerCategoriesHandler(std::function<void()> handler)
{
    closeHandler() = std::move(handler);
}
