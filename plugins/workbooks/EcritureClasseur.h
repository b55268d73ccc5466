#pragma once
// Writing a category, reached by member name, as the first sheet of a new `.xlsx` workbook:
// the column titles in row 1, entry n in row n + 1 (its text in column A, sub-item c in
// column c + 1), every entry and column in list order, selected or not. A value whose whole
// text is a number (a year, a page count, "12,5") is written as a number shown as typed, so
// spreadsheets sort and add it; every other value, and every column title, as text.
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringView>
#include <functional>
#include <string>
#include <vector>

// One row of the category as the writers take it: its text and where each cell ends.
struct LigneClasseur
{
    std::u16string texte;
    std::vector<size_t> fins;

    qsizetype nombre() const { return qsizetype(fins.size()); }
    QStringView cellule(qsizetype k) const
    {
        const size_t a = k ? fins[size_t(k - 1)] : 0;
        return QStringView(texte.data() + a, qsizetype(fins[size_t(k)] - a));
    }
    void vider()
    {
        texte.clear();
        fins.clear();
    }
    void ajouter(QStringView v)
    {
        texte.append(reinterpret_cast<const char16_t *>(v.utf16()), size_t(v.size()));
        fins.push_back(texte.size());
    }
};

// Row i of a batch the host packed (ListItems.PackedRows, LotEmballe.h): `octets` the cells'
// bytes, `rangs` where each row lies. False, and nothing read, for a row outside the bytes,
// a wide row at an odd offset or of an odd length: a host's batch is checked as any input.
bool LireLigneEmballee(QByteArrayView octets, QByteArrayView rangs, qsizetype i, LigneClasseur &ligne);

// The category's table as both workbook writers take it, by member name, a row at a time: the
// titles as row 0, then each entry, in list order; `ligne(row, cells, bytes)` appends the row's
// part of the sheet to `bytes`, and `verser(bytes)` takes the rows' bytes in their order (and
// empties them). An answer other than "" from either stops the walk with that cause. Refused
// before any row when the category has more rows (titles included) or columns than
// `maxLignes`, `maxColonnes`. The rows come in batches (PackedRows) from a host that hands
// them so, and are then made on every core, so `ligne` must only read; else cell by cell by
// name. A walk the host stopped (the user's stop during the export) ends with ExportArrete().
QString ParcourirLignes(QObject *kvl, qint64 maxLignes, qint64 maxColonnes,
                        const std::function<QString(qint64, const LigneClasseur &, QByteArray &)> &ligne,
                        const std::function<QString(QByteArray &)> &verser);
// The cause a stopped export ends with: the export is not written, and nothing is shown.
QString ExportArrete();

#include <optional>

// A cell's text read as a number: its value and the number format that shows it with the
// text's decimals, trailing zeros included (the decimal mark is the reader's). Only an optional
// "-", digits and an optional decimal mark of the current language ("," in French, "." in
// English) with digits after it make a number, of at most 15
// significant digits (what a spreadsheet keeps exactly); "-0" and a code with leading zeros
// ("007") stay text. So does a mark followed by exactly three digits ("1,000", "1.000"): half
// the world reads it as a thousands separator, and a cell no reader can take two ways is the
// only one written as a number.
struct NombreCellule
{
    double valeur = 0;
    QByteArray format;   // "0", "0.0", "0.00"…
};
std::optional<NombreCellule> NombreDuTexte(QStringView texte);

// The workbook is written beside `path` and put in its place only once complete, so a failed
// export leaves what was there. Returns "" on success, else the cause in words for the user.
QString EcrireClasseur(QObject *kvl, const QString &path);

// The same as the first table of a new OpenDocument spreadsheet (`.ods`): a value that is a
// number by NombreDuTexte goes as a number showing its text's decimals, every other cell as text.
QString EcrireOds(QObject *kvl, const QString &path);
