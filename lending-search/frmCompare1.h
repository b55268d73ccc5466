#pragma once
// The comparison window: two categories, each an open category window chosen by its file path
// or a category file that the comparison opens first, compared on one column each (asked by
// frmCompare2). The upper list shows the entries of list 2 that list 1 lacks, the lower one the
// entries of list 1 that list 2 lacks. Modeless and single: the menu command brings the one
// window forward.
//
// The categories are only read (Comparaison::Comparer walks copies of their values), and a
// category closed meanwhile ends the comparison without a word.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <utility>

class CategoryListView;
class KvlClass;
class KvlListModel;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

class frmCompare1 : public QWidget
{
    Q_OBJECT
public:
    explicit frmCompare1(QWidget *parent = nullptr);
    ~frmCompare1() override;

    // The loaded window, nullptr while none is.
    static frmCompare1 *instance();
    // The menu command: loads and shows the window, or brings the loaded one forward.
    static void Afficher();
    // The print settings of the result list: a folder of the user's own, created on demand.
    static QString DossierImpression();

    // ---- controls (arrays keep their name and carry their index)
    QGroupBox *Frame1 = nullptr;
    QLabel *Label1[2] = {nullptr, nullptr};
    QComboBox *CategoriesList[2] = {nullptr, nullptr};
    QToolButton *parcourir[2] = {nullptr, nullptr};
    QToolButton *btInverser = nullptr;
    QPushButton *btComparer = nullptr;
    QPushButton *Annuler = nullptr;
    QPushButton *imprimer = nullptr;
    QLabel *Label2 = nullptr;
    CategoryListView *ListView2 = nullptr;
    QLabel *Label3 = nullptr;
    CategoryListView *ListView1 = nullptr;
    QProgressBar *progress = nullptr;

    // The result lists shown by ListView1 and ListView2.
    KvlListModel *liste1() const { return m_liste1; }
    KvlListModel *liste2() const { return m_liste2; }

    // ---- handlers
    void btComparer_Click();
    void btInverser_Click();
    void parcourir_Click(int index);
    void imprimer_Click();
    void Annuler_Click();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void creerControles();
    void Form_Load();
    void Form_Resize();
    // The comparison itself; btComparer_Click keeps a second one from starting meanwhile.
    void comparer();
    // The category window holding that path (the last one, when several do).
    static KvlClass *categorie(const QString &chemin);
    static void message(const QString &text, int icon = 0);
    static void supprimerSelection(KvlListModel *liste);

    KvlListModel *m_liste1 = nullptr;
    KvlListModel *m_liste2 = nullptr;
    bool m_enCours = false;
    // The counts of the results shown (upper list, lower list); -1 before any comparison.
    std::pair<int, int> m_comptes{-1, -1};
};

// Hands the comparison window to the menu command of both windows.
void InstallerComparaison();
