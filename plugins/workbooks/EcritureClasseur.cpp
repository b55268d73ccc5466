#include "EcritureClasseur.h"
#include "TexteTableaux.h"
#include "AtomicFile.h"
#include "CausesEchec.h"
#include "ColonnePretee.h"
#include "PluginInterface.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <cerrno>
#include <map>
#include <xlsxwriter.h>

using namespace KvlByName;

namespace {

// The largest sheet a workbook holds.
constexpr qint64 MaxLignes = LXW_ROW_MAX;
constexpr qint64 MaxColonnes = LXW_COL_MAX;
constexpr int MaxCaracteres = 32767;   // of one cell

// The library's error in the user's words. Its file errors leave the system's cause in errno
// (`err`, read at once after the failed call): a full disk says so.
QString causeXlsx(lxw_error e, int err = 0)
{
    switch (e) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return CausesEchec::MemoireInsuffisante().toLower();
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        if (err != 0) return CausesEchec::Systeme(err);
        return TexteClasseur("cause16", QStringLiteral("le classeur n'a pas pu être écrit sur le disque"));
    default: return TexteClasseur("cause17", QStringLiteral("le classeur n'a pas pu être écrit (erreur interne n° %1)")).arg(int(e));
    }
}

QString celluleRefusee(lxw_error e, qint64 row, qint64 col)
{
    char ref[16] = {};
    lxw_rowcol_to_cell(ref, lxw_row_t(row), lxw_col_t(col));
    if (e == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        return TexteClasseur("cause18", QStringLiteral("la cellule %1 dépasse les %2 caractères qu'une cellule peut contenir"))
            .arg(QString::fromLatin1(ref))
            .arg(MaxCaracteres);
    return TexteClasseur("cause19", QStringLiteral("la cellule %1 ne peut pas être écrite (%2)")).arg(QString::fromLatin1(ref), causeXlsx(e));
}

// The workbook under construction; dropped without being written unless closed.
class Classeur
{
public:
    explicit Classeur(const QString &path)
    {
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;   // rows go to disk as they are written
        m_book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (m_book) m_sheet = workbook_add_worksheet(m_book, "Feuil1");
    }
    ~Classeur()
    {
        if (m_book) lxw_workbook_free(m_book);
    }
    lxw_worksheet *sheet() const { return m_sheet; }
    // The workbook's format for a number format code, made once.
    lxw_format *format(const QByteArray &code)
    {
        auto it = m_formats.find(code);
        if (it != m_formats.end()) return it->second;
        lxw_format *f = workbook_add_format(m_book);
        if (f) format_set_num_format(f, code.constData());
        return m_formats.emplace(code, f).first->second;
    }
    lxw_error close()
    {
        lxw_workbook *book = std::exchange(m_book, nullptr);
        return workbook_close(book);
    }

private:
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    std::map<QByteArray, lxw_format *> m_formats;
};

QString texte(const Result &r) { return r.value.toString(); }

} // namespace

std::optional<NombreCellule> NombreDuTexte(const QString &texte)
{
    static const QRegularExpression nombre(QStringLiteral("^(-?)([0-9]+)(?:([.,])([0-9]+))?$"));
    const QRegularExpressionMatch m = nombre.match(texte);
    if (!m.hasMatch()) return std::nullopt;
    // A reader shows a number with its own language's decimal mark, so only that mark makes a
    // number: "9,99" read back in English would become "9.99". The other mark keeps its text.
    if (m.hasCaptured(3) && m.capturedView(3) != QLocale().decimalPoint()) return std::nullopt;
    const QString entier = m.captured(2);
    const QString decimales = m.captured(4);
    // "007" or "01234" is a code, not a number: a number would lose its zeros.
    if (entier.size() > 1 && entier.startsWith(u'0')) return std::nullopt;
    // "1,000" is a thousand to an English reader and one to a French one: it keeps its text.
    if (decimales.size() == 3) return std::nullopt;
    qsizetype zeros = 0;
    const QString chiffres = entier + decimales;
    while (zeros < chiffres.size() && chiffres.at(zeros) == u'0') ++zeros;
    if (chiffres.size() - zeros > 15) return std::nullopt;
    NombreCellule n;
    bool ok = false;
    n.valeur = (m.captured(1) + entier + u'.' + (decimales.isEmpty() ? QStringLiteral("0") : decimales)).toDouble(&ok);
    if (!ok || (n.valeur == 0 && !m.captured(1).isEmpty())) return std::nullopt;
    // The typed decimals stay shown, trailing zeros included.
    n.format = "0";
    if (!decimales.isEmpty()) n.format += '.' + QByteArray(decimales.size(), '0');
    return n;
}

QString ParcourirCategorie(QObject *kvl, qint64 maxLignes, qint64 maxColonnes,
                           const std::function<QString(qint64, qint64, const QString &)> &cellule)
{
    QObject *lv = object(get(kvl, QStringLiteral("MyLV")));
    const Result colCount = get(kvl, QStringLiteral("ColCount"));
    const Result itemsCount = get(kvl, QStringLiteral("ItemsCount"));
    if (!lv || !colCount || !itemsCount) return TexteClasseur("cause20", QStringLiteral("la catégorie à exporter est introuvable"));
    const qint64 cols = colCount.value.toLongLong();
    const qint64 items = itemsCount.value.toLongLong();
    if (items + 1 > maxLignes)
        return TexteClasseur("cause21", QStringLiteral("la catégorie a %1 entrées, une feuille Excel n'en contient que %2")).arg(items).arg(maxLignes - 1);
    if (cols > maxColonnes)
        return TexteClasseur("cause22", QStringLiteral("la catégorie a %1 colonnes, une feuille Excel n'en contient que %2")).arg(cols).arg(maxColonnes);
    for (qint64 k = 1; k <= cols; ++k) {
        const Result title = get(object(call(lv, QStringLiteral("ColumnHeaders"), {k})), QStringLiteral("Text"));
        if (!title) return TexteClasseur("cause24", QStringLiteral("le titre de la colonne %1 est illisible (%2)")).arg(k).arg(title.error);
        // The lent column under the name the text exports give it too; every reader takes it back.
        if (QString e = cellule(0, k - 1, ColonnePretee::Affiche(texte(title))); !e.isEmpty()) return e;
    }
    for (qint64 n = 1; n <= items; ++n) {
        QObject *item = object(call(lv, QStringLiteral("ListItems"), {n}));
        const Result text = get(item, QStringLiteral("Text"));
        if (!text) return TexteClasseur("cause25", QStringLiteral("l'entrée %1 est illisible (%2)")).arg(n).arg(text.error);
        if (QString e = cellule(n, 0, texte(text)); !e.isEmpty()) return e;
        for (qint64 c = 1; c < cols; ++c) {
            const Result sub = call(item, QStringLiteral("SubItems"), {c});
            if (!sub) return TexteClasseur("cause25", QStringLiteral("l'entrée %1 est illisible (%2)")).arg(n).arg(sub.error);
            if (QString e = cellule(n, c, texte(sub)); !e.isEmpty()) return e;
        }
    }
    return QString();
}

QString EcrireClasseur(QObject *kvl, const QString &path)
{
    AtomicFile::TempFile temp(AtomicFile::finalPath(path));
    if (!temp.isOpen() || !temp.closeHandle()) return temp.errorString();
    Classeur book(temp.path());
    if (!book.sheet()) return TexteClasseur("cause23", QStringLiteral("le classeur ne peut pas être créé"));
    // Column titles are text whatever they hold; a value that is a number is written as one.
    const QString e = ParcourirCategorie(kvl, MaxLignes, MaxColonnes, [&](qint64 row, qint64 col, const QString &value) -> QString {
        if (value.isEmpty()) return QString();
        const std::optional<NombreCellule> n = row > 0 ? NombreDuTexte(value) : std::nullopt;
        const lxw_error e =
            n ? worksheet_write_number(book.sheet(), lxw_row_t(row), lxw_col_t(col), n->valeur, book.format(n->format))
              : worksheet_write_string(book.sheet(), lxw_row_t(row), lxw_col_t(col), value.toUtf8().constData(), nullptr);
        return e == LXW_NO_ERROR ? QString() : celluleRefusee(e, row, col);
    });
    if (!e.isEmpty()) return e;
    errno = 0;
    if (const lxw_error e = book.close(); e != LXW_NO_ERROR) return causeXlsx(e, errno);
    if (!temp.commit()) return temp.errorString();
    return QString();
}
