/*
 * Lets the user pick, add, delete or refuse the picture of an entry from the picture files of one
 * working folder. The caller sets Dossier and the optional Utilisations and Retirer callbacks, and
 * fills List1 through AjouteNom. Each button handler sets Resultat, then closes. Selecting a row
 * loads its preview into Img. The add and delete handlers keep List1 in step with the folder: they
 * insert or remove a row only when the file operation reports success.
 */
#include "frmChangeImage.h"

#include "Controles.h"
#include "FichiersImages.h"
#include "IconRegistry.h"
#include "LectureImage.h"
#include "MessageBoxes.h"
#include "Questions.h"
#include "Twips.h"
#include "WindowTranslator.h"
#include "mImages.h"
#include "LangueDepart.h"
#include "modLang.h"

#include <QGroupBox>
#include <QListWidget>

namespace {

// A named picture button with a tool tip; Enter is left to "Valider".
QPushButton *pictureButton(QWidget *dialog, const char *name, const char *picture, const QString &tip)
{
    QPushButton *b = Controles::bouton(dialog, name, QString());
    b->setIcon(IconRegistry::ImageList1(QLatin1String(picture)));
    b->setToolTip(tip);
    return b;
}

} // namespace

frmChangeImage::frmChangeImage(QWidget *parent) : TwoStepDialog(parent, "frmChangeImage")
{
    setWindowTitle(QStringLiteral("Choix de l'image"));
    Frame1 = new QGroupBox(QStringLiteral("Choisissez une image dans la liste de gauche"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    List1 = new QListWidget(Frame1);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    Img = new QLabel(Frame1);
    Img->setObjectName(QStringLiteral("Img"));
    Img->setFrameShape(QFrame::Box);
    Img->setScaledContents(true);

    btOk = addButton("btOk", QStringLiteral("Valider"));
    btOk->setToolTip(QStringLiteral("Valider"));
    btOk->setIcon(IconRegistry::ImageList1(QStringLiteral("ok")));
    btAnnuler = pictureButton(this, "btAnnuler", "annuler", QStringLiteral("Annuler"));
    btAjouter = pictureButton(this, "btAjouter", "addentree", QStringLiteral("Ajouter une image"));
    Command1 = pictureButton(this, "Command1", "delentree", QStringLiteral("Supprimer une image"));
    Command2 = pictureButton(this, "Command2", "delentree", QStringLiteral("Pas d'image"));

    // Positions and sizes are given in twips and converted by Twips for this dialog's screen.
    Twips::place(Frame1, 120, 60, 5100, 2580);
    Twips::place(List1, 120, 300, 3240, 2160);
    Twips::place(Img, 3480, 300, 1500, 2160);
    Twips::place(btOk, 120, 2760, 1455, 435);
    Twips::place(btAjouter, 2760, 2760, 495, 435);
    Twips::place(Command1, 3300, 2760, 495, 435);
    Twips::place(Command2, 3840, 2760, 495, 435);
    Twips::place(btAnnuler, 4725, 2760, 495, 435);
    setFixedSize(Twips::toPixelsX(5340, this), Twips::toPixelsY(3330, this));

    btOk->setDefault(true);
    connect(btOk, &QPushButton::clicked, this, &frmChangeImage::btOk_Click);
    connect(btAnnuler, &QPushButton::clicked, this, &frmChangeImage::btAnnuler_Click);
    connect(btAjouter, &QPushButton::clicked, this, &frmChangeImage::btAjouter_Click);
    connect(Command1, &QPushButton::clicked, this, &frmChangeImage::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmChangeImage::Command2_Click);
    // Both signals refresh the preview: currentItemChanged follows keyboard moves, and itemClicked
    // covers a click on the row that is already current.
    connect(List1, &QListWidget::currentItemChanged, this, &frmChangeImage::List1_Click);
    connect(List1, &QListWidget::itemClicked, this, &frmChangeImage::List1_Click);
    // A double click previews the row, then takes it as "Valider" would.
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] {
        List1_Click();
        btOk_Click();
    });

    AppliqueLangue(this);
}

void frmChangeImage::AjouteNom(const QString &name)
{
    // The list stays sorted without regard to case, and the loop stops at the first name that
    // sorts after the new one. With "arbre" and "Chat" listed, "bateau" passes "arbre" and stops
    // at "Chat", so it is inserted at row 1.
    int row = 0;
    for (; row < List1->count(); ++row) {
        const int cmp = QString::compare(List1->item(row)->text(), name, Qt::CaseInsensitive);
        // Only an exact, case-sensitive match counts as already listed. "chat" beside "Chat"
        // compares equal, fails this test and is inserted after "Chat".
        if (List1->item(row)->text() == name) return;
        if (cmp > 0) break;
    }
    List1->insertItem(row, name);
}

void frmChangeImage::List1_Click()
{
    if (const QListWidgetItem *item = List1->currentItem())
        ChargeImage(Img, CheminImage(Dossier, item->text()));
}

void frmChangeImage::btOk_Click()
{
    const QListWidgetItem *item = List1->currentItem();
    // A current row that is not selected gives "" (nothing chosen) rather than its name.
    Resultat = item && item->isSelected() ? item->text() : QString();
    close();
}

void frmChangeImage::btAnnuler_Click()
{
    Resultat.clear();
    close();
}

void frmChangeImage::Command2_Click()
{
    Resultat = QStringLiteral("#");
    close();
}

void frmChangeImage::Command1_Click()
{
    QListWidgetItem *item = List1->currentItem();
    // Deleting needs the same selected row that "Valider" would take.
    if (!item || !item->isSelected()) return;
    // A fresh answer for every press: each deletion here is asked about.
    qint16 answer = 0;
    // Without an Utilisations callback the file counts as used nowhere else: no warning is built
    // and Retirer is not called.
    const int autres = Utilisations ? Utilisations(item->text()) : 0;
    const QString avertissement = autres > 0 ? MsgNombre(640, 783, autres, {item->text(), QString::number(autres)}) : QString();
    if (SupprimeImage(Dossier, item->text(), answer,
                      [&avertissement](const QString &path) { return DemandeSuppressionImage(path, avertissement); })) {
        // The other entries lose the name only once the file is gone, and only when some of them
        // used it.
        if (autres > 0 && Retirer) Retirer(item->text());
        delete List1->takeItem(List1->row(item));
    }
}

void frmChangeImage::btAjouter_Click()
{
    FileDialogRequest request;
    request.filter = FiltreImages();
    request.initialDir = DossierInitialImages();
    const FileDialogResult chosen = questions().fileDialog(request);
    // A cancelled file chooser, or one accepted with no file, leaves the dialog as it was.
    if (!chosen.accepted || chosen.files.isEmpty()) return;
    const QString file = chosen.files.first();
    // RetientDossierImages runs before the check, so it also sees a file that is then refused.
    RetientDossierImages(file);
    if (const int refus = RefusImageImportee(file)) {
        AfficheMessage(Msg(refus).arg(file), 0, QString());
        return;   // the chooser stays open for another choice
    }

    // The outcome's issue decides what follows; the second callback agrees only when message 27 is
    // answered with 6.
    const AjoutImage added = AjouteImage(Dossier, file, DemandeRemplacementImage, [] {
        return AfficheMessage(Msg(27), 4, QString()) == 6;
    });
    switch (added.issue) {
    case AjoutImage::Echec:
        return;   // silently: the chooser stays open
    // A file new to the folder gets its row in List1 and becomes the answer.
    case AjoutImage::Copiee:
    case AjoutImage::Renommee:
        AjouteNom(added.nom);
        Resultat = added.nom;
        break;
    // No row is added for a replaced file; only the answer changes.
    case AjoutImage::Remplacee:
        Resultat = added.nom;
        break;
    // A refused add still closes the dialog, with Resultat as it was.
    case AjoutImage::Refusee:
        break;
    }
    close();
}

void frmChangeImage::reject()
{
    // Escape presses "Valider", the window's cancel button.
    btOk->click();
}

#include "moc_frmChangeImage.cpp"
