/*
 * Edits the borrower list held in an Emprunteurs::Carnet, reloaded from the ini file every time
 * the window is built. The tree shows one row per borrower in the carnet's own order, and afficher
 * rebuilds it after each accepted add, edit or deletion. Row numbers are 1-based throughout:
 * ligneChoisie gives 0 for no selection, and editer passes 0 to frmContacts2 for a new borrower.
 * frmContacts2 changes the carnet itself. Only btOK writes the carnet back to the file. Cancelling
 * leaves the file as it was, although carnet() still returns the changed list.
 */
#include "frmContacts.h"
#include "Controles.h"
#include "DialogFrame.h"

#include "MessageBoxes.h"
#include "Twips.h"
#include "WindowTranslator.h"
#include "modLang.h"
#include "frmContacts2.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

frmContacts::frmContacts(const QString &iniPath, QWidget *parent) : QDialog(parent), m_iniPath(iniPath)
{
    setWindowFlags(DialogFrameFlags);   // no minimise or maximise button on a dialog
    setObjectName(QStringLiteral("frmContacts"));
    setWindowTitle(QStringLiteral("Organiser vos Contacts"));
    setModal(true);

    ListView1 = new QTreeWidget(this);
    Controles::preparerListe(ListView1, "ListView1");
    ListView1->setHeaderLabels({QStringLiteral("Nom"), QStringLiteral("Email")});
    ListView1->header()->setStretchLastSection(false);
    // Column widths are given in twips and converted for this widget: 2000 for the name, 3000 for
    // the address.
    ListView1->setColumnWidth(0, Twips::toPixelsX(2000, ListView1));
    ListView1->setColumnWidth(1, Twips::toPixelsX(3000, ListView1));

    btAddContact = Controles::boutonImage(this, "btAddContact", QStringLiteral("addentree"), QStringLiteral("Ajouter un contact"));
    btEditContact = Controles::boutonImage(this, "btEditContact", QStringLiteral("editentree"), QStringLiteral("Editer le contact sélectionné"));
    btSupprContact = Controles::boutonImage(this, "btSupprContact", QStringLiteral("delentree"), QStringLiteral("Supprimer le contact sélectionné"));
    btOK = Controles::boutonImage(this, "btOK", QStringLiteral("ok"), QStringLiteral("Valider les changements"));
    btOK->setDefault(true);
    btAnnuler = Controles::boutonImage(this, "btAnnuler", QStringLiteral("annuler"), QStringLiteral("Ne pas tenir compte des changements"));

    auto *outils = new QVBoxLayout;
    for (QPushButton *b : {btAddContact, btEditContact, btSupprContact}) outils->addWidget(b);
    outils->addStretch();
    outils->addWidget(btOK);
    outils->addWidget(btAnnuler);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(ListView1, 1);
    layout->addLayout(outils);
    // The width is 5600 twips for the columns plus 60 pixels for the frame and buttons. The height
    // is a plain 300 pixels.
    resize(Twips::toPixelsX(5600, this) + 60, 300);

    connect(btAddContact, &QPushButton::clicked, this, &frmContacts::btAddContact_Click);
    connect(btEditContact, &QPushButton::clicked, this, &frmContacts::btEditContact_Click);
    // The item and column that the double-click carries are dropped, so the edit acts on the
    // selected row found by ligneChoisie, the same as the button.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &frmContacts::btEditContact_Click);
    connect(btSupprContact, &QPushButton::clicked, this, &frmContacts::btSupprContact_Click);
    connect(btOK, &QPushButton::clicked, this, &frmContacts::btOK_Click);
    connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);

    // Load: every opening starts from the file.
    m_carnet.charger(m_iniPath);
    afficher();
    AppliqueLangue(this);
}

int frmContacts::ligneChoisie() const
{
    // Every row is scanned, so when several rows are selected the last one wins. For example, with
    // rows 2 and 4 selected the result is 4, because i + 1 turns the 0-based index into a row
    // number.
    int ligne = 0;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->isSelected()) ligne = i + 1;
    return ligne;
}

void frmContacts::afficher()
{
    ListView1->clear();
    QList<QTreeWidgetItem *> items;
    // Rows are added in lignes() order, so tree row n always shows lignes()[n - 1], which is what
    // editer and supprimer rely on.
    for (const auto &e : m_carnet.lignes()) items << new QTreeWidgetItem(QStringList{e.nom, e.email});
    ListView1->addTopLevelItems(items);
}

void frmContacts::editer(int ligne)
{
    frmContacts2 dialog(m_carnet, this);
    dialog.Ligne = ligne;
    // Ligne 0 is a new borrower: only the title changes, and the fields keep frmContacts2's empty
    // defaults.
    if (ligne == 0) {
        dialog.setWindowTitle(Msg(161));
    } else {
        // The reference into the carnet is read before exec, while the list is still unchanged.
        const Emprunteurs::Emprunteur &e = m_carnet.lignes()[ligne - 1];
        dialog.setWindowTitle(Msg(162));
        dialog.Label1->setText(Msg(163));
        dialog.Text2->setText(e.nom);
        dialog.Text1->setText(e.email);
    }
    dialog.exec();
    // Nothing is redrawn on cancel or refusal, because only an accepted entry has changed the
    // carnet.
    if (dialog.Accepte) afficher();
}

void frmContacts::btAddContact_Click()
{
    editer(0);
}

void frmContacts::btEditContact_Click()
{
    // 0 means nothing is selected, and the edit is silently skipped.
    if (const int ligne = ligneChoisie()) editer(ligne);
}

void frmContacts::btSupprContact_Click()
{
    const int ligne = ligneChoisie();
    if (ligne == 0) return;
    // Only a return value of 6 from the message box goes on to the deletion. Any other answer
    // leaves the list untouched.
    if (AfficheMessage(Msg(164), 4, QString()) != 6) return;
    // supprimer takes the same 1-based row number that the tree shows.
    m_carnet.supprimer(ligne);
    afficher();
}

void frmContacts::btOK_Click()
{
    // The user's changes would be lost without a word: say so and keep the window open.
    if (!m_carnet.ecrire(m_iniPath)) {
        AfficheMessage(Msg(165), 0, QString());
        return;
    }
    accept();
}

#include "moc_frmContacts.cpp"
