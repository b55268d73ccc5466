/*
 * Collects a borrower's name and an optional e-mail address for a lend. The known names come from
 * the ini file, read once when the dialog is built, and are shown sorted without regard to case.
 * m_emprunteurs keeps file order for the address lookup. Validation needs a non-empty name and an
 * empty refusal from Emprunteurs::Refus; only then is OK set and the dialog closed.
 */
#include "frmPreter.h"

#include "Controles.h"
#include "IconRegistry.h"
#include "MessageBoxes.h"
#include "WindowTranslator.h"
#include "modLang.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

frmPreter::frmPreter(const QString &iniPath, QWidget *parent) : TwoStepDialog(parent, "frmPreter")
{
    setWindowTitle(QStringLiteral("Prêt de cd"));
    Label1 = Controles::etiquette(
        this, "Label1",
        QStringLiteral("Tape le nom de la personne à qui tu as prété les cd ou selectionne un nom dans la liste"));
    noms = Controles::liste(this, "noms");
    noms->setEditable(true);
    // Typed names are never added to the drop-down, and they are still accepted as the entered
    // name.
    noms->setInsertPolicy(QComboBox::NoInsert);
    Label2 = Controles::etiquette(this, "Label2", QStringLiteral("Quel est son e-mail (facultatif)"));
    Text1 = Controles::champ(this, "Text1");
    btMettreAJour = Controles::bouton(this, "btMettreAJour", QStringLiteral("Mettre à jour"));
    btMettreAJour->setIcon(IconRegistry::ImageList1(QStringLiteral("ok")));
    btMettreAJour->setDefault(true);
    btAnnuler = Controles::bouton(this, "btAnnuler", QStringLiteral("Annuler"));
    btAnnuler->setIcon(IconRegistry::ImageList1(QStringLiteral("annuler")));

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(btMettreAJour);
    boutons->addWidget(btAnnuler);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(noms);
    layout->addWidget(Label2);
    layout->addWidget(Text1);
    layout->addLayout(boutons);

    connect(noms, &QComboBox::editTextChanged, this, &frmPreter::noms_Change);
    connect(btMettreAJour, &QPushButton::clicked, this, &frmPreter::btMettreAJour_Click);
    connect(btAnnuler, &QPushButton::clicked, this, &QWidget::close);

    // Load
    Emprunteurs::CreerDefautCourt(iniPath);   // when it cannot be made, no borrower is known
    m_emprunteurs = Emprunteurs::LireListe(iniPath);
    QStringList liste;
    for (const auto &e : m_emprunteurs) liste << e.nom;
    // Sorting ignores case, so "Alice" comes before "bob". stable_sort keeps file order among
    // names that differ only in case.
    std::stable_sort(liste.begin(), liste.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    noms->addItems(liste);
    noms->setCurrentIndex(-1);
    // Adding items to the empty combo may select and show the first name, which fires noms_Change.
    // These lines start the dialog with no name and no address.
    noms->setEditText(QString());
    Text1->clear();
    AppliqueLangue(this);
    Controles::dimensionner(this, 420);
}

void frmPreter::noms_Change(const QString &text)
{
    // With two borrowers of that name, the later one's address shows.
    Text1->clear();
    // The comparison is exact and case-sensitive: typing "bob" does not fill in the address stored
    // for "Bob".
    for (const auto &e : m_emprunteurs)
        if (e.nom == text) Text1->setText(e.email);
}

void frmPreter::btMettreAJour_Click()
{
    // currentText is the editable text, so a name that is not in the list is also accepted.
    const QString nom = noms->currentText();
    if (nom.isEmpty()) {
        AfficheMessage(Msg(30), 0, QString());
        return;
    }
    const QString refus = Emprunteurs::Refus(nom, Text1->text());
    if (!refus.isEmpty()) {
        AfficheMessage(refus, 0, QString());
        return;
    }
    // OK stays false on Annuler or the close box; only this path sets it.
    OK = true;
    close();
}

#include "moc_frmPreter.cpp"
