#pragma once
// Pre-recorded texts without widgets: a column's texts are its header tag joined by "|"; the
// editor frmPreEnregistre works on copies of the tags and these turn them into rows, add and
// remove texts, and build and read the clipboard text that carries them between categories:
//
//   [Korvalo-TxtPRE]                       the marker line
//   <column name> TAB <texts joined by "|">  one line per copied column, in column order
//
// every line followed by CR LF.
#include <QList>
#include <QString>
#include <QStringList>

namespace TextesPreenregistres {

// The marker that opens the clipboard text.
const QString &Marqueur();

// The texts of a tag, in order; an empty tag has none; an empty text between two "|" stays.
QStringList Textes(const QString &tag);
// The tag with one more text at its end.
QString Ajouter(const QString &tag, const QString &texte);
// The removal question's list of the chosen texts: each as "text", then a comma and a blank.
QString ListeSuppression(const QStringList &choisis);

// One column of the editor: its name and its tag.
struct Colonne
{
    QString nom;
    QString tag;
};

// The clipboard text of the columns whose flag is set (choisies[i] for colonnes[i]).
QString TexteCopie(const QList<Colonne> &colonnes, const QList<bool> &choisies);

// The data lines of a clipboard text, or false when the text does not open with the marker.
// Lines end with CR LF (LF or CR alone are taken too); a last line without its line end counts.
bool LignesCollees(const QString &texte, QStringList *lignes);
// The column name of a data line: its text up to the first TAB.
QString NomDeLigne(const QString &ligne);
// The texts of a data line: what follows the first TAB ("" when it has none).
QString TagDeLigne(const QString &ligne);

// Pastes through a confirmed mapping: for every destination row j (a tag of `tags`) whose source
// label names data line k (the mapping dialog's rows and labels are the entries' own: EntryTransfer.h), the texts of line k are appended to tag j (after a "|" when it
// already holds texts). Every row of the mapping counts, wherever the user put it. Returns
// whether a tag changed.
bool Coller(QStringList &tags, const QStringList &lignes, const QStringList &departs);

} // namespace TextesPreenregistres
