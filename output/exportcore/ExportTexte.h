#pragma once
// The text formats of the export: the framed listing meant for reading, CSV (commas as RFC 4180
// has them, or semicolons for spreadsheets set to a language whose decimal mark is the comma)
// and tab-separated text.
//
// CSV and tab text are meant to be read back: a CSV field holding the separator, a double quote
// or a line break is quoted (inner quotes doubled), and in tab text a TAB or line break inside a
// value becomes a space, so every value comes back as one field. The header line has as many
// fields as every entry line.
#include <QString>

struct DemandeExport;
class SortieExport;

// The framed listing measures and writes at most this many columns.
inline constexpr int ColonnesTexteEncadre = 11;

QString ChampCsv(const QString &value, QChar separateur = u',');
QString ChampTab(const QString &value);

void EcrireTexteEncadre(const DemandeExport &demande, SortieExport &out);
// The numbering column's header ("N°" in French).
QString EnteteNumero();

void EcrireCsv(const DemandeExport &demande, SortieExport &out);
void EcrireCsvPointVirgule(const DemandeExport &demande, SortieExport &out);
void EcrireTexteTab(const DemandeExport &demande, SortieExport &out);
