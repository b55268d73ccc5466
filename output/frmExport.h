#pragma once
// The column chooser: a list of columns where a click selects or deselects one row, three
// option boxes, a confirm and a cancel button. The export uses it as it is; other callers adapt
// its texts, hide the option boxes and go through ChoisirColonnes. The first close only hides
// it, so the caller reads OK and the rows' selection before destroying it.
#include "TwoStepDialog.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QList>

class QCheckBox;
class QListWidget;
class QProgressBar;
struct ChoixColonnes;
struct ChoixExport;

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

// The chooser as the export asks it: one row per header, the three option boxes.
bool ChoisirColonnesExport(const QStringList &entetes, ChoixExport &choix);

// Hands the chooser to the other parts through the command registry, and to the export.
void InstallerChoixColonnes();

// The progress of a long export: the file, a bar counting the entries written, and "Arrêter".
// It comes up only once the export has lasted half a second; until then nothing is shown and
// the user's input waits. Closing it asks for the stop too.
class frmExportSuivi : public QDialog
{
    Q_OBJECT
public:
    explicit frmExportSuivi(const QString &fichier, QWidget *parent = nullptr);

    // The writer's report: shows the window when the export lasts, moves the bar, lets the
    // windows paint and the button be pressed. False once the user asked to stop.
    bool etape(qint64 faites, qint64 total);
    bool arretDemande() const { return m_arret; }
    void reject() override;

    // How long an export runs before the window comes up (tests make it 0).
    static int delaiMs;

    QLabel *Label1 = nullptr;
    QProgressBar *Barre = nullptr;
    QPushButton *btArreter = nullptr;

private:
    QString m_fichier;
    QElapsedTimer m_depuis;
    bool m_arret = false;
};
