#pragma once
// The column editor's work on a category's list: add, delete, rename and move a column, and store
// the dependent column. frmEditerColonnes collects the choices, runs the checks below in their
// order (each returns 0 or the number of the message that refuses) and calls the operation.
//
// Columns are 1-based. Every operation marks the category modified and finds the lent column
// again by name; the dependent and sort columns keep naming the same columns (a deleted one
// leaves none), and a move carries a column's cells, width and pre-recorded texts with it.
#include "ColumnOps.h"

#include <QString>

class KvlClass;
class KvlListModel;

namespace EditerColonnes {

// Two column names compared as the editor compares them: after lower-casing (accented capitals
// included).
bool MemeNom(const QString &a, const QString &b);
// The first column whose name equals `nom` as MemeNom says; 0 when none.
int ColonneNommee(const KvlListModel &lv, const QString &nom);

// Whether the text chosen, or column k (0: none), is the lent column "Prêté": the column editor
// neither deletes nor renames it, and the column tools never merge it.
bool EstColonnePrete(const KvlListModel &lv, const QString &texte, int k);

// Add: 4 empty name, 68 a "|" or 120 a line break, 562 the lent column's name (stored or shown,
// ColonnePretee::NomReserve), 5 a column already bears the name (the lent column by either name).
int VerifierAjout(const KvlListModel &lv, const QString &nom);
// Appends a column `nom`, 800 twips wide, without pre-recorded texts; no entry gets a cell.
void Ajouter(KvlClass &category, const QString &nom);

// Delete of column k (0: the text named no column): 6 an empty text or no column, 7 the lent
// column (its name typed, or column k being it). The confirmation (message 8) comes after these.
int VerifierSuppression(const KvlListModel &lv, const QString &texte, int k);
// Removes column k with its header; every later cell moves down by one (column 2 becomes the
// entries' text when k is 1). Progress goes from 0 to the number of entries.
void Supprimer(KvlClass &category, int k, const ColumnOps::Progression &progression = {});

// Rename of column k (0: the text named no column) to `nom`: 9 the lent column (its name typed,
// or column k being it), 10 an empty new
// name or no column, 68 a "|" or 120 a line break, 562 the lent column's name, 11 a column (that
// one included) bears the name.
int VerifierRenommage(const KvlListModel &lv, const QString &texte, int k, const QString &nom);
// Only the header text changes: width, pre-recorded texts and cells stay.
void Renommer(KvlClass &category, int k, const QString &nom);

// Stores the dependent column (0: none); an index that names no column stores 0.
void ChoisirDependante(KvlClass &category, int k);

// Exchanges column k with its left (or right) neighbour. False, and nothing changed, for the
// first column moved left, the last moved right, or no column. Returns the column's new place
// through `nouvelle`.
bool Deplacer(KvlClass &category, int k, bool versDroite, int *nouvelle = nullptr);

} // namespace EditerColonnes
