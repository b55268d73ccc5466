// The `.xls` reader (BIFF workbooks), through FreeXL.
#include "LectureClasseur.h"

#include <QFile>
#include <freexl.h>

namespace {

// Turns a FreeXL return code into the cause shown to the user; a code not listed keeps its number
// in the text, so different failures can still be told apart.
QString causeFreexl(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND: return QStringLiteral("le fichier est introuvable ou illisible");
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("la mémoire est insuffisante");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
    case FREEXL_BIFF_ILLEGAL_SHEET_INDEX: return QStringLiteral("le classeur ne contient aucune feuille");
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET: return QStringLiteral("le classeur utilise un jeu de caractères non pris en charge");
    default:
        return QStringLiteral("le classeur Excel est endommagé ou d'une version non prise en charge (code %1)")
            .arg(code);
    }
}

// FreeXL gives dates as "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" and times as "HH:MM:SS".
QString dateFreexl(const char *text, bool date, bool time)
{
    // The date is read from the first 10 characters and the time from the last 8, so a
    // date-and-time value feeds both parts.
    const QString s = QString::fromLatin1(text);
    const QDate d = date ? QDate::fromString(s.left(10), Qt::ISODate) : QDate();
    const QTime t = time ? QTime::fromString(s.right(8), Qt::ISODate) : QTime();
    // If either part does not parse, the raw FreeXL text is kept instead of a blank cell.
    if ((date && !d.isValid()) || (time && !t.isValid())) return s;
    return TexteCellule::DateHeure(d, t, true);
}

QString texte(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT: return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE: return TexteCellule::Nombre(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: return QString::fromUtf8(cell.value.text_value);
    case FREEXL_CELL_DATE: return dateFreexl(cell.value.text_value, true, false);
    case FREEXL_CELL_DATETIME: return dateFreexl(cell.value.text_value, true, true);
    case FREEXL_CELL_TIME: return dateFreexl(cell.value.text_value, false, true);
    // Empty cells and any other type give an empty string.
    default: return QString();
    }
}

// Closes the FreeXL handle on every return path of LireXls, the early ones included.
struct Handle
{
    const void *h = nullptr;
    ~Handle()
    {
        if (h) freexl_close(h);
    }
};

} // namespace

QString LireXls(const QString &path, MiseEnTableau &table)
{
    Handle xls;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &xls.h);
    if (opened != FREEXL_OK) return causeFreexl(opened);
    unsigned int info = 0;
    // A workbook that FreeXL reports as password-protected is refused before any sheet is read.
    if (freexl_get_info(xls.h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return QStringLiteral("le classeur est protégé par un mot de passe");
    // Only the first worksheet (index 0) is read.
    if (const int r = freexl_select_active_worksheet(xls.h, 0); r != FREEXL_OK) return causeFreexl(r);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (const int r = freexl_worksheet_dimensions(xls.h, &rows, &columns); r != FREEXL_OK) return causeFreexl(r);

    for (unsigned int r = 0; r < rows; ++r) {
        // Columns past what the table still wants are never fetched; colonnesUtiles() is asked
        // again for each row, so the count may shrink as rows are fed.
        const int wanted = std::min<int>(columns, table.colonnesUtiles());
        QStringList cells;
        cells.reserve(wanted);
        for (int c = 0; c < wanted; ++c) {
            FreeXL_CellValue cell;
            const int got = freexl_get_cell_value(xls.h, r, static_cast<unsigned short>(c), &cell);
            if (got != FREEXL_OK) return causeFreexl(got);
            cells.append(texte(cell));
        }
        // Rows are numbered from 1; false from ligne() means the table wants no more rows, and the
        // read stops as a success.
        if (!table.ligne(qint64(r) + 1, cells)) return QString();
    }
    table.fin();
    return QString();
}
