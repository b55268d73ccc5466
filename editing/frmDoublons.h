#pragma once
// The duplicates window (Outils › Chercher les doublons): the user ticks the columns to compare,
// the window shows the groups of entries equal on them (Doublons, case, accents, spaces and
// punctuation set aside), the user ticks the copies to delete, and "Supprimer" removes them
// with their pictures after the picture questions, as the delete dialog does (EntryDeletion).
// The command that opens it holds the deletion in one undo step.
#include "Doublons.h"

#include <QDialog>
#include <QPointer>

class GroupesModel;
class KvlClass;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeView;

class frmDoublons : public QDialog
{
    Q_OBJECT
public:
    explicit frmDoublons(QWidget *parent = nullptr);
    ~frmDoublons() override;

    // Shows the window modally over the category, the first column ticked and its groups shown;
    // true when "Supprimer" removed entries. Neither renumbers the keys nor redraws the window.
    bool Chercher(KvlClass *category);

    // The columns ticked (0-based), and the search over them.
    std::vector<int> colonnesCochees() const;
    void lancerRecherche();
    const std::vector<Doublons::Groupe> &groupes() const;
    // Positions ticked for deletion, in the order the window shows them.
    std::vector<int> cochees() const;

    QPointer<KvlClass> Categorie;
    bool Resultat = false;

    QLabel *Label1 = nullptr;
    QListWidget *lstColonnes = nullptr;
    QPushButton *btChercher = nullptr;
    QLabel *Label2 = nullptr;
    QTreeView *ListView1 = nullptr;
    QPushButton *btCopies = nullptr;
    QPushButton *btRien = nullptr;
    QLabel *Lcount = nullptr;
    QPushButton *btSupprimer = nullptr;
    QPushButton *Annuler = nullptr;

private:
    void montrerGroupes();
    void afficherCompteur();
    void btSupprimer_Click();

    GroupesModel *m_model = nullptr;
};

// The command's routine: the window over the category; marks the category changed after a
// deletion.
void ChercherDoublons(KvlClass *category);
