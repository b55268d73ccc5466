#pragma once
// The column chooser: a list of columns where a click selects or deselects one row, three
// option boxes, a confirm and a cancel button. The export uses it as it is; other callers adapt
// its texts, hide the option boxes and go through ChoisirColonnes. The first close only hides
// it, so the caller reads OK and the rows' selection before destroying it.
#include "TwoStepDialog.h"

#include <QList>

class QCheckBox;
class QListWidget;
struct ChoixColonnes;

class frmExport : public TwoStepDialog
{
    Q_OBJECT
public:
    explicit frmExport(QWidget *parent = nullptr);

    // True only after a confirmed choice.
    bool OK = false;

    QLabel *Label1 = nullptr;
    QListWidget *List1 = nullptr;
    QCheckBox *Check1 = nullptr;
    QCheckBox *Check2 = nullptr;
    QCheckBox *Check3 = nullptr;
    QPushButton *btExporter = nullptr;
    QPushButton *Annuler = nullptr;

    // Adds a row for a column, selected or not.
    void ajouterLigne(const QString &colonne, bool choisie);
    // The selected state of every row, in order.
    QList<bool> lignesChoisies() const;
    // The selection menu's choice: 1 selects every row, 2 none, 3 inverts each; others nothing.
    void appliquerChoixSelection(int choix);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void btExporter_Click();
};

// The chooser as a plain check list (option boxes hidden): see ChoixColonnes in KvlRoutines.h.
bool ChoisirColonnes(ChoixColonnes &choix);

// Hands the chooser to the other parts through the command registry.
void InstallerChoixColonnes();
