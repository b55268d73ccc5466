/*
 * Builds the column chooser, hands it to the rest of the program, and shows the progress of a long
 * export. frmExport gets its rows from ajouterLigne and runs modal; on confirm it sets OK and
 * closes. The two free functions copy the caller's choices in before exec, and copy the rows'
 * selection and the option boxes back out only when OK is set. InstallerChoixColonnes registers
 * both functions. frmExportSuivi starts its clock when it is built and is driven by repeated etape
 * calls, which answer false once its button or a close has set the stop flag.
 */
#include "frmExport.h"
#include "DemandeExport.h"
#include "mExport.h"

#include "IconRegistry.h"
#include "KvlRoutines.h"
#include "MDIForm1.h"
#include "MessageBoxes.h"
#include "PopupMenus.h"
#include "WindowTranslator.h"
#include "modLang.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

frmExport::frmExport(QWidget *parent) : TwoStepDialog(parent, "frmExport")
{
    setWindowTitle(QStringLiteral("Exporter la selection"));
    Label1 = addLabel("Label1");
    Label1->setText(QStringLiteral("Selectionnez les colones que vous souhaitez exporter"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    // MultiSelection makes a left click toggle one row without clearing the others, so no modifier
    // key is needed.
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    // The filter sits on the viewport, which is where the list receives its mouse events.
    List1->viewport()->installEventFilter(this);

    auto option = [this](const char *name, const QString &text, const QString &tip, bool on) {
        auto *c = new QCheckBox(text, this);
        c->setObjectName(QLatin1String(name));
        c->setToolTip(tip);
        c->setChecked(on);
        return c;
    };
    Check1 = option("Check1", QStringLiteral("Selection uniquement"),
                    QStringLiteral("Exporte uniquement les entrées selectionnées"), false);
    Check2 = option("Check2", QStringLiteral("Voir le resultat"), QStringLiteral("Ouvre le fichier a la fin de la création"),
                    true);
    Check3 = option("Check3", QStringLiteral("Numéroter"), QStringLiteral("Rajoute une colonne numero"), true);

    btExporter = addButton("btExporter", QStringLiteral("Exporter"));
    btExporter->setDefault(true);
    Annuler = addButton("Annuler", QString());
    Annuler->setToolTip(QStringLiteral("Annuler"));
    Annuler->setAutoDefault(false);

    auto *options = new QVBoxLayout;
    options->addWidget(Check1);
    options->addWidget(Check2);
    options->addWidget(Check3);
    options->addStretch();
    auto *milieu = new QHBoxLayout;
    milieu->addWidget(List1, 1);
    milieu->addLayout(options);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(btExporter);
    boutons->addWidget(Annuler);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(milieu, 1);
    layout->addLayout(boutons);

    connect(btExporter, &QPushButton::clicked, this, &frmExport::btExporter_Click);
    connect(Annuler, &QPushButton::clicked, this, &QWidget::close);
    // Runs after every widget exists: it sets the cancel button's icon and lets AppliqueLangue
    // translate the texts set above.
    Form_Load();
    resize(460, 320);
}

void frmExport::Form_Load()
{
    OK = false;
    Annuler->setIcon(IconRegistry::ImageList1(QStringLiteral("annuler")));
    AppliqueLangue(this);
}

void frmExport::ajouterLigne(const QString &colonne, bool choisie)
{
    auto *item = new QListWidgetItem(colonne, List1);
    item->setSelected(choisie);
}

QList<bool> frmExport::lignesChoisies() const
{
    QList<bool> out;
    for (int i = 0; i < List1->count(); ++i) out << List1->item(i)->isSelected();
    return out;
}

void frmExport::appliquerChoixSelection(int choix)
{
    if (choix < 1 || choix > 3) return;
    for (int i = 0; i < List1->count(); ++i) {
        QListWidgetItem *item = List1->item(i);
        // Example: rows selected, not, selected with choice 3 become not, selected, not.
        item->setSelected(choix == 1 ? true : choix == 2 ? false : !item->isSelected());
    }
}

bool frmExport::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == List1->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
            || event->type() == QEvent::MouseButtonDblClick)) {
        const auto *me = static_cast<QMouseEvent *>(event);
        // Left and middle buttons go through unfiltered, so MultiSelection toggles the row as
        // usual.
        if (me->button() != Qt::RightButton) return false;
        // The right button never toggles a row: its release pops the selection menu up.
        if (event->type() == QEvent::MouseButtonRelease) {
            appliquerChoixSelection(PopupMenus::ChoisirSelection(me->globalPosition().toPoint()));
        }
        // Returning true for press, release and double click keeps the list from seeing any
        // right-button event.
        return true;
    }
    return TwoStepDialog::eventFilter(watched, event);
}

void frmExport::btExporter_Click()
{
    // Confirming with no row selected shows message 34 and leaves the dialog open, with OK still
    // false.
    if (!lignesChoisies().contains(true)) {
        AfficheMessage(Msg(34), 0, QString());
        return;
    }
    OK = true;
    close();
}

bool ChoisirColonnes(ChoixColonnes &choix)
{
    frmExport chooser(MDIForm1::instance());
    // An empty text in the request keeps the chooser's own default.
    if (!choix.titre.isEmpty()) chooser.setWindowTitle(choix.titre);
    if (!choix.etiquette.isEmpty()) chooser.Label1->setText(choix.etiquette);
    if (!choix.bouton.isEmpty()) chooser.btExporter->setText(choix.bouton);
    for (QCheckBox *c : {chooser.Check1, chooser.Check2, chooser.Check3}) c->hide();
    // A choisies list shorter than colonnes leaves the remaining rows unselected; e.g. 4 columns
    // with choisies {true, false} give row 1 selected and rows 2 to 4 not.
    for (qsizetype i = 0; i < choix.colonnes.size(); ++i)
        chooser.ajouterLigne(choix.colonnes.at(i), i < choix.choisies.size() && choix.choisies.at(i));
    chooser.exec();
    // On cancel choix is left as it came in.
    if (!chooser.OK) return false;
    // Replaced by one flag per row, so choisies ends with the size of colonnes whatever size it
    // had.
    choix.choisies = chooser.lignesChoisies();
    return true;
}

bool ChoisirColonnesExport(const QStringList &entetes, ChoixExport &choix)
{
    frmExport chooser(MDIForm1::instance());
    for (qsizetype i = 0; i < entetes.size(); ++i)
        chooser.ajouterLigne(entetes.at(i), i < choix.lignes.size() && choix.lignes.at(i));
    chooser.Check1->setChecked(choix.check1);
    chooser.Check2->setChecked(choix.check2);
    chooser.Check3->setChecked(choix.check3);
    chooser.exec();
    // Cancel leaves choix untouched, the option boxes included.
    if (!chooser.OK) return false;
    choix.lignes = chooser.lignesChoisies();
    choix.check1 = chooser.Check1->isChecked();
    choix.check2 = chooser.Check2->isChecked();
    choix.check3 = chooser.Check3->isChecked();
    return true;
}

void InstallerChoixColonnes()
{
    Routines().ChoisirColonnes = ChoisirColonnes;
    setChoixColonnesExport(ChoisirColonnesExport);
}

// Milliseconds, counted from construction, that etape waits before it first shows the window.
int frmExportSuivi::delaiMs = 500;

frmExportSuivi::frmExportSuivi(const QString &fichier, QWidget *parent)
    : QDialog(parent), m_fichier(QFileInfo(fichier).fileName())
{
    setObjectName(QStringLiteral("ExportSuivi"));
    setWindowTitle(Msg(620, {m_fichier}));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setMinimumWidth(360);
    Barre = new QProgressBar(this);
    Barre->setObjectName(QStringLiteral("Barre"));
    btArreter = new QPushButton(Msg(622), this);
    btArreter->setObjectName(QStringLiteral("btArreter"));
    auto *boutons = new QHBoxLayout;
    boutons->addStretch(1);
    boutons->addWidget(btArreter);
    auto *tout = new QVBoxLayout(this);
    tout->addWidget(Label1);
    tout->addWidget(Barre);
    tout->addLayout(boutons);
    // The button only asks for the stop: reject is overridden to set the flag, so the window stays
    // until its owner ends the export.
    connect(btArreter, &QPushButton::clicked, this, &frmExportSuivi::reject);
    m_depuis.start();
}

bool frmExportSuivi::etape(qint64 faites, qint64 total)
{
    // Once a stop was asked, every later call answers false at once without touching the window.
    if (m_arret) return false;
    if (!isVisible()) {
        // Before the delay nothing is shown and no events are processed, so a short export causes
        // no repaint.
        if (m_depuis.elapsed() < delaiMs) return true;
        show();
        raise();
        activateWindow();
    }
    // The maximum is kept at least 1 so an empty export shows an empty bar, not a busy one; e.g.
    // total 0 and faites 0 give maximum 1, value 0.
    Barre->setMaximum(int(qMax<qint64>(total, 1)));
    Barre->setValue(int(qMin(faites, total)));
    const QString texte = Msg(621, {QString::number(faites), QString::number(total)});
    // Set only when the text changes, which spares a relayout on each call.
    if (Label1->text() != texte) Label1->setText(texte);
    // This is what lets the window paint and a click reach reject; the flag is read again
    // afterwards, so a click made during this call stops the export at once.
    QCoreApplication::processEvents();
    return !m_arret;
}

void frmExportSuivi::reject()
{
    // QDialog::reject is not called, so Escape or the close box also only sets the flag and
    // disables the button, and the window stays open.
    m_arret = true;
    btArreter->setEnabled(false);
}

#include "moc_frmExport.cpp"
