#pragma once
// The three text formats of the export: the framed listing meant for reading, CSV separated by
// ";" and tab-separated text.
//
// CSV and tab text are meant to be read back: a CSV field holding ";", a double quote or a line
// break is quoted (inner quotes doubled), and in tab text a TAB or line break inside a value
// becomes a space, so every value comes back as one field.
#include <QString>

struct DemandeExport;
class SortieExport;

// The framed listing measures and writes at most this many columns.
inline constexpr int ColonnesTexteEncadre = 11;

QString ChampCsv(const QString &value);
QString ChampTab(const QString &value);

void EcrireTexteEncadre(const DemandeExport &demande, SortieExport &out);
void EcrireCsv(const DemandeExport &demande, SortieExport &out);
void EcrireTexteTab(const DemandeExport &demande, SortieExport &out);
