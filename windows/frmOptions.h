#pragma once
// The options dialog: four pages of per-user options. OK stores the check boxes, option buttons
// and text boxes (ValeursOptions); Cancel or the close box stores nothing. The font buttons, the
// association button and the tip-of-the-day button act at once, whatever closes the dialog.
#include <QDialog>
#include <QVariant>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QWidget;

class frmOptions : public QDialog
{
    Q_OBJECT
public:
    explicit frmOptions(QWidget *parent = nullptr);

    // The program's single options window, loaded afresh and shown modally.
    static void Afficher(QWidget *parent);

    QTabBar *tbsOptions = nullptr;
    QWidget *picOptions[4] = {};
    QCheckBox *chkLoadTipsAtStartup = nullptr;
    QPushButton *btAstuceDuJour = nullptr;
    QCheckBox *CKverrifie = nullptr;
    QPushButton *btAssocier = nullptr;
    QCheckBox *ckOpenLastFile = nullptr;
    QCheckBox *ckInfobulle = nullptr;
    QPushButton *btReInit = nullptr;
    QPushButton *btSetFont = nullptr;
    QLineEdit *FontExemple = nullptr;
    QCheckBox *ckCommentaires = nullptr;
    QCheckBox *ckImprim = nullptr;
    QCheckBox *ckSelection = nullptr;
    QCheckBox *ckDoublon = nullptr;
    QLineEdit *txtTempFolder = nullptr;
    QPushButton *btParcourir1 = nullptr;
    QLineEdit *txtVotreEmail = nullptr;
    QLineEdit *txtVotreSmtp = nullptr;
    QCheckBox *ckSauvegarde = nullptr;
    QRadioButton *optDetail[2] = {};
    QPushButton *btOK = nullptr;
    QPushButton *btCancel = nullptr;

    // Shows the page of the selected tab, hides and disables the others.
    void AfficherPage();
    // The page shown (0 to 3).
    int pageVisible() const;

    // Where OK writes (the options store unless a test watches the writes).
    static void setEcrivainPourTests(std::function<void(const QString &key, const QVariant &value)> ecrire);

public slots:
    void btOK_Click();
    void btSetFont_Click();
    void btReInit_Click();
    void btParcourir1_Click();
    void btAssocier_Click();
    void ckSauvegarde_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void creerControles();
    QWidget *creerPage(int index, const QString &caption, const QString &tip);
    QGroupBox *cadre(QWidget *page, const QString &title);
    void Form_Load();
    void majExemple();
    bool ctrlTab(QKeyEvent *event);

    int m_cadres = 0;
};
