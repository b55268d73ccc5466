#pragma once
// The search window: finds the entries of one category that contain a text, lists them in a
// result list of its own, and views or edits them from there. Its caller hands it the category
// (setCategorie) and shows it modally; a view or an edit hides it while the viewer or editor
// runs, then it comes back with its rows and choices intact, and exec() returns only when the
// window is finally closed. The matching and the rows' ties to their entries live in
// searchcore/ (ResultatsRecherche).
#include "KvlClass.h"
#include "Recherche.h"
#include "ResultatsRecherche.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <vector>

class CategoryListView;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

class frmDudazidoz : public QDialog
{
    Q_OBJECT
public:
    explicit frmDudazidoz(QWidget *parent = nullptr);
    ~frmDudazidoz() override;

    // The category searched, set before the window is shown: the opening steps run on it.
    void setCategorie(KvlClass *categorie);
    KvlClass *categorie() const { return Categorie; }

    // Runs the window modally, again after each view or edit, until it is closed.
    int exec() override;

    ResultatsRecherche &resultats() { return m_resultats; }
    const Recherche::Critere &critere() const { return m_critere; }
    QString texteStatut() const;

    QGroupBox *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *btDudazidoz = nullptr;
    QPushButton *btOptions = nullptr;
    CategoryListView *ListView1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *btAnnuler = nullptr;

    void btDudazidoz_Click();
    void btOptions_Click();
    void Command2_Click();
    // F2 or Enter on the results: the category's selection becomes the selected rows' entries,
    // which are edited; the rows then show the entries' new texts.
    void Editer();
    // Double click, or Shift with F2 or Enter: the viewer on the current row.
    void Voir();

    // The window's smallest outer size, in twips.
    static constexpr int LargeurMin = 8715;
    static constexpr int HauteurMin = 3690;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Action { Aucune, Editer, Voir };
    void lancer(Action action);
    void editerMaintenant();
    void voirMaintenant();
    bool toucheListe(const QEvent *event);
    void disposer();

    QPointer<KvlClass> Categorie;
    ResultatsRecherche m_resultats;
    Recherche::Critere m_critere;
    QLabel *m_statut = nullptr;
    Action m_action = Action::Aucune;
    bool m_enBoucle = false;
};
