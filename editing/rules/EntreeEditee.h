#pragma once
// What the entry editor edits, without its window: one row per column of the category (name,
// value being edited, the column's pre-recorded texts joined by "|"), the current row, the
// picture name, and the entry of the category list that the rows come from and go back to.
// The editor window shows this and turns the user's keys and clicks into these steps.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>

class KvlListModel;

struct LigneEntree
{
    QString colonne;   // the column's name
    QString valeur;    // the value being edited
    QString tag;       // the column's pre-recorded texts, joined by "|"
};

class EntreeEditee
{
public:
    // True: the caller fills the rows and applies them itself (a new entry, several entries);
    // nothing is written into Liste and previous/next do nothing.
    bool SansNavigation = false;
    // True once the confirm button closed the editor.
    bool OK = false;
    // The category's working folder, where the pictures lie.
    QString Dossier;
    // The category list whose entry Index is edited.
    KvlListModel *Liste = nullptr;
    // 1-based position of the edited entry in Liste; moved by previous/next.
    int Index = 0;
    // Given the category's unsaved-changes flag by the caller; set by every write-back.
    bool Modifie = false;
    // The entry's picture file name relative to Dossier; empty for none.
    QString NomImage;
    QVector<LigneEntree> Lignes;
    // 0-based current row, -1 while there is none.
    int LigneCourante = -1;

    // Appends a row; the first row becomes the current one.
    void AjouterLigne(const QString &colonne, const QString &valeur, const QString &tag);
    // Loads entry Index of Liste into the rows and the picture name; false (nothing changed)
    // when Index names no entry.
    bool Charge();

    enum class Ecriture { Faite, Vide, Aucune };
    // Writes the rows back into entry Index: its cells, its picture (tag and small icon) and the
    // columns' pre-recorded texts. Vide (nothing written) when every value is empty; Aucune when
    // Index names no entry.
    Ecriture EnregistrerEntree();
    // The first row whose value the table file cannot hold ("|" or a line break), -1 for none.
    int LigneInterdite() const;

    // A pre-recorded text put into the current row (picked from the drop-down or by Ctrl+digit),
    // as typing would put it: its placeholders expanded from now. Returns the row's new value.
    QString PrendTexte(const QString &texte, const QDateTime &now, const QLocale &locale = QLocale());

    // Previous (-1) or next (+1): writes the entry back, then moves to the neighbouring entry
    // when there is one, deselecting the old entry and selecting the new one in Liste. The
    // write-back's outcome is returned.
    Ecriture Deplacer(int pas);

    // The row's pre-recorded texts in the value field's order: split at "|" (empty parts
    // kept, an empty tag gives none), sorted as the category list sorts a column's texts.
    static QStringList TextesTries(const QString &tag);
    // "+": the tag with text added; unchanged when text is already one of its texts
    // (compared with case).
    static QString AjouteTexte(const QString &tag, const QString &text);
    // "-": the texts less the one at index, joined by "|".
    static QString RetireTexte(QStringList texts, int index);
    // "-" without a text chosen in the drop-down: the last text equal to the field's, -1 when none.
    static int DernierEgal(const QStringList &texts, const QString &fieldText);
};

// Expands the date and time placeholders of a value as it is typed (%d, %t, %D, %j, %m, %a, %h,
// in that order, every occurrence) from now, in the locale's date separator and month names.
// The caret moves once per kind that was found, by that kind's growth.
QString RemplaceMarqueurs(const QString &text, int &caret, const QDateTime &now, const QLocale &locale = QLocale());
// RemplaceMarqueurs over what the user typed only: `apres` is the field after one edit of
// `avant`. The placeholders the edit made (typed, pasted, or completed by a letter typed after
// a "%" already there) are expanded; those of the text that was there stay as stored, so that
// loading "Album %a" and writing it back leaves it alone.
QString RemplaceMarqueursSaisis(const QString &avant, const QString &apres, int &caret, const QDateTime &now,
                                const QLocale &locale = QLocale());
