/*
 * Builds the options dialog in code: a tab bar over four pages stacked in one grid cell, each page
 * a column of group boxes whose names and indexes let the language file address every control.
 * Form_Load sets the icons, applies the language, then fills the controls from
 * ValeursOptions::Lire. OK gathers the controls into a ValeursOptions and writes them through a
 * shared writer that tests can replace; Cancel writes nothing. The font buttons and the
 * association button act at once, whatever OK or Cancel does later. Ctrl+Tab steps through the
 * pages through an event filter on every child.
 */
#include "frmOptions.h"
#include "DialogFrame.h"

#include "FileAssociation.h"
#include "FolderChoice.h"
#include "IconRegistry.h"
#include "MessageBoxes.h"
#include "Questions.h"
#include "ValeursOptions.h"
#include "WindowTranslator.h"
#include "frmTip.h"
#include "modLang.h"

#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Shared by every instance of the dialog; it stays empty until setEcrivainPourTests fills it, and
// empty means the options store.
ValeursOptions::Ecrivain &ecrivain()
{
    static ValeursOptions::Ecrivain e;
    return e;
}

// The object name addresses a control; an index of 0 or more also marks it as a member of a
// control array, so the two optDetail buttons share one name with indexes 0 and 1.
template <typename T>
T *nomme(T *w, const char *name, int index = -1)
{
    w->setObjectName(QLatin1String(name));
    if (index >= 0) w->setProperty(kIndexProperty, index);
    return w;
}

} // namespace

frmOptions::frmOptions(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(DialogFrameFlags);   // no minimise or maximise button on a dialog
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    setModal(true);
    creerControles();
    Form_Load();
}

void frmOptions::Afficher(QWidget *parent)
{
    // exec blocks until the dialog closes; the dialog is destroyed on return.
    frmOptions dialog(parent);
    dialog.exec();
}

QWidget *frmOptions::creerPage(int index, const QString &caption, const QString &tip)
{
    // Pages are made in the order 0 to 3, so tab i shows picOptions[i]; AfficherPage relies on
    // that match.
    const int t = tbsOptions->addTab(caption);
    tbsOptions->setTabToolTip(t, tip);
    auto *page = nomme(new QWidget(this), "picOptions", index);
    // cadre and creerControles cast page->layout() to QVBoxLayout, which holds only because of
    // this line.
    new QVBoxLayout(page);
    picOptions[index] = page;
    return page;
}

QGroupBox *frmOptions::cadre(QWidget *page, const QString &title)
{
    // The frame counter runs across all pages in creation order: "Astuce du jour" is Frame 0,
    // "Police" is Frame 4 and "Sauvegarde" is Frame 9.
    auto *g = nomme(new QGroupBox(title, page), "Frame", m_cadres++);
    new QVBoxLayout(g);
    static_cast<QVBoxLayout *>(page->layout())->addWidget(g);
    return g;
}

void frmOptions::creerControles()
{
    auto *layout = new QVBoxLayout(this);
    tbsOptions = nomme(new QTabBar(this), "tbsOptions");
    tbsOptions->setExpanding(false);
    layout->addWidget(tbsOptions);

    // ajoute stacks one control under the previous one; ligne puts several side by side on a row
    // of their own.
    const auto ajoute = [](QGroupBox *g, QWidget *w) {
        g->layout()->addWidget(w);
        return w;
    };
    const auto ligne = [](QGroupBox *g, std::initializer_list<QWidget *> ws) {
        auto *row = new QHBoxLayout;
        for (QWidget *w : ws) row->addWidget(w);
        static_cast<QVBoxLayout *>(g->layout())->addLayout(row);
    };

    // The French captions are only what shows when the language file leaves a control alone.
    QWidget *p0 = creerPage(0, QStringLiteral("Général"), QStringLiteral("Définir les options générales"));
    QGroupBox *g = cadre(p0, QStringLiteral("Astuce du jour"));
    chkLoadTipsAtStartup = nomme(new QCheckBox(QStringLiteral("&Afficher les astuces au démarrage"), g), "chkLoadTipsAtStartup");
    btAstuceDuJour = nomme(new QPushButton(QStringLiteral("Afficher l'astuce du jour"), g), "btAstuceDuJour");
    ajoute(g, chkLoadTipsAtStartup);
    ajoute(g, btAstuceDuJour);
    g = cadre(p0, QStringLiteral("Associations des fichiers avec Korvalo"));
    CKverrifie = nomme(new QCheckBox(QStringLiteral("Vérifier l'association à chaque démarrage"), g), "CKverrifie");
    btAssocier = nomme(new QPushButton(QStringLiteral("Associer les fichier KVL"), g), "btAssocier");
    ajoute(g, CKverrifie);
    ajoute(g, btAssocier);
    g = cadre(p0, QStringLiteral("Options générales"));
    ckOpenLastFile = nomme(new QCheckBox(QStringLiteral("&Ouvrir le dernier fichier vu, au démarrage"), g), "ckOpenLastFile");
    ajoute(g, ckOpenLastFile);

    QWidget *p1 = creerPage(1, QStringLiteral("Affichage"), QStringLiteral("Définir les options du groupe 2"));
    g = cadre(p1, QStringLiteral("Info bules"));
    ckInfobulle = nomme(new QCheckBox(QStringLiteral("Afficher les info bulles pour les textes trop long"), g), "ckInfobulle");
    ajoute(g, ckInfobulle);
    g = cadre(p1, QStringLiteral("Police"));
    btReInit = nomme(new QPushButton(QStringLiteral("Re Init Font"), g), "btReInit");
    btSetFont = nomme(new QPushButton(QStringLiteral("Change Font"), g), "btSetFont");
    FontExemple = nomme(new QLineEdit(g), "FontExemple");
    FontExemple->setReadOnly(true);
    ligne(g, {FontExemple, btSetFont, btReInit});
    g = cadre(p1, QStringLiteral("Commentaires"));
    ckCommentaires = nomme(new QCheckBox(QStringLiteral("Afficher les commentaires à l'ouverture d'un fichier"), g), "ckCommentaires");
    ajoute(g, ckCommentaires);
    g = cadre(p1, QStringLiteral("Messages d'avertissement"));
    ckImprim = nomme(new QCheckBox(QStringLiteral("avant l'impression"), g), "ckImprim");
    ckSelection = nomme(new QCheckBox(QStringLiteral("édition de selections multiples"), g), "ckSelection");
    ajoute(g, ckImprim);
    ajoute(g, ckSelection);
    ckDoublon = nomme(new QCheckBox(QStringLiteral("à l'ajout d'une entrée égale à une entrée existante"), g), "ckDoublon");
    ajoute(g, ckDoublon);

    QWidget *p2 = creerPage(2, QStringLiteral("Répertoire et Email"), QStringLiteral("Définir les options du groupe 3"));
    g = cadre(p2, QStringLiteral("Répertoire temporaire"));
    txtTempFolder = nomme(new QLineEdit(g), "txtTempFolder");
    btParcourir1 = nomme(new QPushButton(QStringLiteral("Parcourir"), g), "btParcourir1");
    ligne(g, {txtTempFolder, btParcourir1});
    g = cadre(p2, QStringLiteral("Email d'Avertissement"));
    txtVotreEmail = nomme(new QLineEdit(g), "txtVotreEmail");
    txtVotreSmtp = nomme(new QLineEdit(g), "txtVotreSmtp");
    ligne(g, {nomme(new QLabel(QStringLiteral("Votre email"), g), "Label1"), txtVotreEmail});
    ligne(g, {nomme(new QLabel(QStringLiteral("SMTP :"), g), "Label2"), txtVotreSmtp});

    QWidget *p3 = creerPage(3, QStringLiteral("Sauvegarde"), QStringLiteral("Définir les options du groupe 4"));
    g = cadre(p3, QStringLiteral("Sauvegarde"));
    ckSauvegarde = nomme(new QCheckBox(QStringLiteral("Créer des fichiers de sauvegardes"), g), "ckSauvegarde");
    optDetail[0] = nomme(new QRadioButton(QStringLiteral("A chaque enregistrement"), g), "optDetail", 0);
    optDetail[1] = nomme(new QRadioButton(QStringLiteral("Une seule fois lors du premier enregistrement"), g), "optDetail", 1);
    ajoute(g, ckSauvegarde);
    ajoute(g, optDetail[0]);
    ajoute(g, optDetail[1]);

    // The pages share one place and keep their room while hidden, so the window keeps its
    // size from page to page.
    auto *pages = new QGridLayout;
    // All four pages go into cell (0, 0) of the grid; only AfficherPage decides which one shows.
    for (QWidget *page : picOptions) {
        // The stretch keeps a page's boxes at its top whatever room the shared cell gets.
        static_cast<QVBoxLayout *>(page->layout())->addStretch(1);
        QSizePolicy sp = page->sizePolicy();
        sp.setRetainSizeWhenHidden(true);
        page->setSizePolicy(sp);
        pages->addWidget(page, 0, 0);
    }
    layout->addLayout(pages, 1);

    btOK = nomme(new QPushButton(QStringLiteral("OK"), this), "btOK");
    btCancel = nomme(new QPushButton(QStringLiteral("Annuler"), this), "btCancel");
    btOK->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    layout->addLayout(buttons);

    connect(tbsOptions, &QTabBar::currentChanged, this, &frmOptions::AfficherPage);
    // clicked is emitted only by the user, not by setChecked, which is why Form_Load calls the
    // handler itself.
    connect(ckSauvegarde, &QCheckBox::clicked, this, &frmOptions::ckSauvegarde_Click);
    connect(btSetFont, &QPushButton::clicked, this, &frmOptions::btSetFont_Click);
    connect(btReInit, &QPushButton::clicked, this, &frmOptions::btReInit_Click);
    connect(btParcourir1, &QPushButton::clicked, this, &frmOptions::btParcourir1_Click);
    connect(btAssocier, &QPushButton::clicked, this, &frmOptions::btAssocier_Click);
    // Shown as a child of this dialog, while the dialog stays open behind it.
    connect(btAstuceDuJour, &QPushButton::clicked, this, [this] { frmTip::Afficher(true, this); });
    connect(btOK, &QPushButton::clicked, this, &frmOptions::btOK_Click);
    // A rejected dialog writes no option, but a font already chosen stays written.
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The window sees Ctrl+Tab before any of its controls.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
}

void frmOptions::Form_Load()
{
    btOK->setIcon(IconRegistry::ImageList1(QStringLiteral("ok")));
    btCancel->setIcon(IconRegistry::ImageList1(QStringLiteral("annuler")));
    btParcourir1->setIcon(IconRegistry::ImageList1(QStringLiteral("parcourir")));
    btReInit->setIcon(IconRegistry::ImageList1(QStringLiteral("annuler")));
    btSetFont->setIcon(IconRegistry::ImageList1(QStringLiteral("showtexte")));

    // The language file goes first, while the boxes are empty: it must never replace what the
    // user stored.
    AppliqueLangue(this);

    // Read after the language file, so that the stored values win over any text it set.
    const ValeursOptions v = ValeursOptions::Lire();
    CKverrifie->setChecked(v.verifierAssociation);
    chkLoadTipsAtStartup->setChecked(v.astucesAuDemarrage);
    ckOpenLastFile->setChecked(v.ouvrirDernier);
    ckInfobulle->setChecked(v.infobulles);
    ckCommentaires->setChecked(v.commentaires);
    ckImprim->setChecked(v.avantImpression);
    ckSelection->setChecked(v.editionMultiple);
    ckDoublon->setChecked(v.avertirDoublon);
    ckSauvegarde->setChecked(v.sauvegardes);
    // Exactly one of the two buttons is checked, whatever the stored value.
    optDetail[0]->setChecked(v.chaqueEnregistrement);
    optDetail[1]->setChecked(!v.chaqueEnregistrement);
    // setChecked above does not emit clicked, so the two buttons are enabled or disabled here by
    // hand.
    ckSauvegarde_Click();
    txtVotreEmail->setText(v.email);
    txtVotreSmtp->setText(v.smtp);
    txtTempFolder->setText(v.dossierTemp);
    FontExemple->setText(QStringLiteral("Korvalo v2.2"));
    // The sample shows the stored font, not any pending choice.
    majExemple();
    // The first addTab already made tab 0 current, so this emits no signal; AfficherPage is
    // therefore called directly.
    tbsOptions->setCurrentIndex(0);
    AfficherPage();
}

void frmOptions::AfficherPage()
{
    const int selected = tbsOptions->currentIndex();
    for (int i = 0; i < 4; ++i) {
        // A hidden page is also disabled, so none of its controls can take the focus.
        picOptions[i]->setEnabled(i == selected);
        picOptions[i]->setVisible(i == selected);
    }
}

// isHidden is the explicit hidden flag, so the answer is right even before the dialog is shown; -1
// when every page is hidden.
int frmOptions::pageVisible() const
{
    for (int i = 0; i < 4; ++i)
        if (!picOptions[i]->isHidden()) return i;
    return -1;
}

// Affects every dialog opened afterwards; an empty function goes back to the options store.
void frmOptions::setEcrivainPourTests(std::function<void(const QString &, const QVariant &)> ecrire)
{
    ecrivain() = std::move(ecrire);
}

void frmOptions::ckSauvegarde_Click()
{
    // The choice between the two stays as it was; only whether it can be changed follows.
    optDetail[0]->setEnabled(ckSauvegarde->isChecked());
    optDetail[1]->setEnabled(ckSauvegarde->isChecked());
}

void frmOptions::majExemple()
{
    // Read from the store, so the sample shows what was written last, by either font button.
    const PoliceExemple p = PoliceExemple::Lire();
    FontExemple->setFont(p.police());
    QPalette pal = FontExemple->palette();
    pal.setColor(QPalette::Text, p.couleurTexte());
    FontExemple->setPalette(pal);
}

void frmOptions::btSetFont_Click()
{
    PoliceExemple p = PoliceExemple::Lire();
    QFont f = p.police();
    // A cancelled choice keeps the preset, which is then written again unchanged.
    if (questions().chooseFont(&f)) {
        QColor c = p.couleurTexte();
        // A cancelled colour keeps the stored colour while the newly chosen font is still taken.
        if (!questions().chooseColor(&c)) c = p.couleurTexte();
        p.prendre(f, c);
    }
    p.Ecrire();
    majExemple();
}

void frmOptions::btReInit_Click()
{
    // The defaults are MS Sans Serif, 8.25 points, neither bold nor italic, colour 0, written over
    // the stored font at once.
    PoliceExemple::Defaut().Ecrire();
    majExemple();
}

void frmOptions::btParcourir1_Click()
{
    // An empty answer means the browse dialog was cancelled; the folder chosen is only written
    // when OK is clicked.
    const QString folder = ParcourirRepertoire(this, Msg(174), txtTempFolder->text());
    if (folder.isEmpty()) return;
    txtTempFolder->setText(folder);
    AfficheMessage(Msg(2), 0, QString());
}

void frmOptions::btAssocier_Click()
{
    // Applied at once; OK or Cancel does not change it afterwards.
    AssocierExtension();
    AfficheMessage(Msg(1), 0, QString());
}

void frmOptions::btOK_Click()
{
    ValeursOptions v;
    v.verifierAssociation = CKverrifie->isChecked() ? 1 : 0;
    v.astucesAuDemarrage = chkLoadTipsAtStartup->isChecked() ? 1 : 0;
    v.ouvrirDernier = ckOpenLastFile->isChecked() ? 1 : 0;
    v.infobulles = ckInfobulle->isChecked() ? 1 : 0;
    v.commentaires = ckCommentaires->isChecked() ? 1 : 0;
    v.avantImpression = ckImprim->isChecked() ? 1 : 0;
    v.editionMultiple = ckSelection->isChecked() ? 1 : 0;
    v.avertirDoublon = ckDoublon->isChecked() ? 1 : 0;
    v.sauvegardes = ckSauvegarde->isChecked() ? 1 : 0;
    // optDetail[1] is simply the other choice: only the first button is stored, as a boolean.
    v.chaqueEnregistrement = optDetail[0]->isChecked();
    v.dossierTemp = txtTempFolder->text();
    v.email = txtVotreEmail->text();
    v.smtp = txtVotreSmtp->text();
    // An empty ecrivain() makes Ecrire write to the options store.
    v.Ecrire(ecrivain());
    accept();
}

bool frmOptions::ctrlTab(QKeyEvent *event)
{
    // Only plain Ctrl+Tab is caught; with Shift as well the key goes on to the control.
    if (event->key() != Qt::Key_Tab || event->modifiers() != Qt::ControlModifier) return false;
    // Wraps round: with four tabs, index 3 goes to 0. The change emits currentChanged, which shows
    // the new page.
    tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + 1) % tbsOptions->count());
    return true;
}

bool frmOptions::eventFilter(QObject *watched, QEvent *event)
{
    // A Ctrl+Tab press sent to any watched child is consumed here; every other event goes on as
    // usual.
    if (event->type() == QEvent::KeyPress && ctrlTab(static_cast<QKeyEvent *>(event))) return true;
    return QDialog::eventFilter(watched, event);
}

void frmOptions::keyPressEvent(QKeyEvent *event)
{
    // Covers the case where the dialog itself has the focus and no child filter sees the key.
    if (!ctrlTab(event)) QDialog::keyPressEvent(event);
}

#include "moc_frmOptions.cpp"
