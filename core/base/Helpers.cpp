/*
 * Reads stored texts as Booleans and numbers, checks file names, reshapes paths and guards the
 * working folders. Numbers come from decimalNumber (the whole text) or leadingNumber (a prefix)
 * and are then rounded by roundedInto. The temp root and the close handler are function-local
 * statics, empty until their setters run, so EstDossierDeTravail refuses every folder before
 * setDossierTemp.
 */
#include "Helpers.h"
#include "Paths.h"
#include "Phrases.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <limits>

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

bool isTrueOrNonZero(QStringView text)
{
    if (text.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    // "TRUE" passes the first test; "2,5" reads as 2.5 and is true; "abc" has no number, counts as
    // 0, and is false.
    return decimalNumber(text).value_or(0.0) != 0.0;
}

std::optional<double> decimalNumber(QStringView text)
{
    QString t = text.trimmed().toString();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

namespace {
// Halves to even (the default rounding mode); nothing when the result does not fit Int.
template <typename Int>
std::optional<Int> roundedInto(double v)
{
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4; a NaN fails both comparisons
    // and is refused.
    const double r = std::nearbyint(v);
    if (!(r >= double(std::numeric_limits<Int>::min()) && r <= double(std::numeric_limits<Int>::max())))
        return std::nullopt;
    return Int(r);
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}
} // namespace

std::optional<qint16> decimalInt16(QStringView text)
{
    const std::optional<double> v = decimalNumber(text);
    return v ? roundedInto<qint16>(*v) : std::nullopt;
}

double leadingNumber(QStringView text, bool *found)
{
    if (found) *found = false;
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    // The sign stays inside the slice: "  -12.5kg" reads "-12.5" and stops at "k".
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
    qsizetype digits = 0;
    while (i < text.size() && isDigit(text[i])) { ++i; ++digits; }
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) { ++i; ++digits; }
    }
    // A lone sign or "." has no digit: 0 with found false.
    if (digits == 0) return 0.0;
    bool parsed = false;
    const double v = text.sliced(start, i - start).toDouble(&parsed);
    if (!parsed || !std::isfinite(v)) return 0.0;
    if (found) *found = true;
    return v;
}

qint32 leadingWholeNumber(QStringView text, bool *ok)
{
    if (ok) *ok = false;
    bool found = false;
    const double v = leadingNumber(text, &found);
    // An exponent is never read, so "3e9" gives 3; "4000000000" exceeds 32 bits, giving 0 with ok
    // false.
    const std::optional<qint32> r = found ? roundedInto<qint32>(v) : std::nullopt;
    if (!r) return 0;
    if (ok) *ok = true;
    return *r;
}

bool isBareFileName(QStringView name)
{
    if (name.isEmpty() || name == u"." || name == u"..") return false;
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0))) return false;
    // A drive-relative name such as "C:x" would leave the folder too.
    if (name.size() >= 2 && name[1] == u':' && name[0].isLetter()) return false;   // drive
    return true;
}

QString EnPhrases(const QString &text)
{
    static const QRegularExpression finDeLigne(QStringLiteral("\\r\\n|\\r|\\n"));
    QStringList phrases;
    for (const QString &ligne : text.split(finDeLigne)) {
        const QString l = ligne.simplified();
        if (l.isEmpty()) continue;
        // A line closes the sentence before it unless that one already ended or leads on.
        if (!phrases.isEmpty() && !QStringLiteral(".!?:;,\u2026").contains(phrases.last().back())) phrases.last() += u'.';
        phrases << l;
    }
    return phrases.join(u' ');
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
    // "Photo.JPG" gives "jpg"; a path without "." comes back whole, lowercased.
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
    // Kept ending in "/" so that a folder name can be appended directly; "" clears the root.
    tempRoot() = folder.isEmpty() ? QString() : AjouteBackslash(folder);
}

bool EstDossierDeTravail(const QString &folder)
{
    QString f = folder;
    if (f.endsWith(u'/')) f.chop(1);
    if (f.isEmpty() || tempRoot().isEmpty()) return false;

    // Only a cat<n> folder directly under the temp root, reached without links.
    static const QRegularExpression catName(QStringLiteral("^cat[0-9]+$"));
    const QFileInfo info(f);
    if (!catName.match(info.fileName()).hasMatch()) return false;
    // canonicalFilePath is "" for a root that does not exist and resolves links, so the parent
    // must be the real root itself; a folder that is itself a link is refused outright.
    const QString root = QFileInfo(tempRoot()).canonicalFilePath();
    if (root.isEmpty() || info.isSymLink()) return false;
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    return parent == root;
}

bool ViderDossier(const QString &folder, bool keepDeleted)
{
    if (!EstDossierDeTravail(folder)) return false;
    QString f = folder;
    if (f.endsWith(u'/')) f.chop(1);

    bool removed = false;
    // Only the removal counts for the result: a missing folder returns false yet, without
    // keepDeleted, is still made.
    if (QFileInfo(f).isDir()) removed = QDir(f).removeRecursively();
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
