/*
 * Builds the wizard page that assigns a content kind to each column of the category and takes the
 * extensions of the files to look for. The constructor fills the list from the stored settings and
 * the category's column titles. Double-click or Enter opens a content chooser for the selected
 * row, and the extensions are written on every keystroke. Every close goes through done, even
 * Cancel and the close box, because QDialog::reject calls the virtual done; done writes columns
 * and extensions together. Go first sets the assistant's disc name, asking for it only when some
 * column holds that content.
 */
#include "frm3.h"
#include "ColonnePretee.h"
#include "Assistant.h"
#include "Cadre.h"
#include "TexteViz.h"
#include "Helpers.h"
#include "MediaInfo.h"
#include "Reglages.h"
#include "Remise.h"
#include "frmContenu.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

frm3::frm3(Assistant &assistant) : QDialog(assistant.owner()), m_assistant(assistant)
{
    setObjectName(QStringLiteral("frm3"));
    setWindowTitle(TexteViz("frm3.Caption", QStringLiteral("Analyse de dossiers - Edition d'une Catégorie")));

    auto *Label4 = new QLabel(
        TexteViz("frm3.Label4_C",
                 QStringLiteral("Choisissez le contenu des différentes colonnes. (Double cliquez sur un element)")),
        this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setWordWrap(true);
    Colonne = new QTreeWidget(this);
    Colonne->setObjectName(QStringLiteral("Colonne"));
    Colonne->setRootIsDecorated(false);
    Colonne->setUniformRowHeights(true);
    Colonne->setAllColumnsShowFocus(true);
    Colonne->setHeaderLabels(
        {TexteViz("frm3.Colonne_C_1", QStringLiteral("Nom de la Colonne")), TexteViz("frm3.Colonne_C_2", QStringLiteral("Contenu"))});
    Colonne->header()->resizeSection(0, Cadre::Twips(this, 2040));
    Colonne->header()->resizeSection(1, Cadre::Twips(this, 2000));
    // The filter turns Enter in the list into an edit of the selected row; see eventFilter.
    Colonne->installEventFilter(this);
    auto *Label5 = new QLabel(
        TexteViz("frm3.Label5_C",
                 QStringLiteral("Tapez ci dessous les extentions des fichiers qui devront etre refferencés.")),
        this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setWordWrap(true);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setToolTip(TexteViz("frm3.Text1_TT", QStringLiteral("separez les extentions par des Espaces")));
    QPushButton *btPrecedent = Cadre::BoutonImage(this, "btPrecedent", QStyle::SP_ArrowBack);
    QPushButton *btGO = Cadre::BoutonImage(this, "btGO", QStyle::SP_ArrowForward);
    QPushButton *btAnnuler = Cadre::BoutonImage(this, "btAnnuler", QStyle::SP_DialogCancelButton);

    auto *content = new QVBoxLayout;
    content->addWidget(Label4);
    content->addWidget(Colonne, 1);
    content->addWidget(Label5);
    content->addWidget(Text1);
    Cadre::Page(this, content, {btPrecedent, btGO, btAnnuler});
    resize(560, 400);

    // Load: one row per column of the category, with the content stored for its position. The
    // lent column keeps its row, so that the rows stay the columns' positions, but is not shown:
    // no file datum goes there.
    const QString ini = m_assistant.reglages();
    const QStringList titles = Remise::TitresColonnes(m_assistant.kvl());
    // Rows take kinds by position; value(i) rather than at(i) lets a shorter kinds list pass empty
    // strings instead of reading out of range.
    const QStringList kinds = Reglages::ContenusPermis(ini, titles);
    for (int i = 0; i < titles.size(); ++i) {
        auto *row = new QTreeWidgetItem(Colonne, {titles.at(i), Reglages::NomContenu(kinds.value(i))});
        row->setHidden(!ColonnePretee::EcritureEnBlocPermise(titles.at(i), QString()));
    }
    // Set before the textChanged connection below, so loading the text does not write it straight
    // back.
    Text1->setText(Reglages::Extensions(ini));

    connect(Text1, &QLineEdit::textChanged, this,
            [this](const QString &t) { Reglages::EcrireExtensions(m_assistant.reglages(), t); });
    connect(Colonne, &QTreeWidget::itemDoubleClicked, this, &frm3::Colonne_Edit);
    connect(btGO, &QPushButton::clicked, this, &frm3::btGO_Click);
    // Precedent goes out as the dialog's result code, not Accepted or Rejected.
    connect(btPrecedent, &QPushButton::clicked, this, [this] { done(Assistant::Precedent); });
    connect(btAnnuler, &QPushButton::clicked, this, &frm3::reject);
}

bool frm3::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the list edits its row (on release, as a double-click does); its press must not
    // reach the page's default button.
    const bool press = event->type() == QEvent::KeyPress, release = event->type() == QEvent::KeyRelease;
    // Press and release are both consumed; only the release edits, so one keystroke opens one
    // chooser.
    if (watched == Colonne && (press || release)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (release) Colonne_Edit();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frm3::Colonne_Edit()
{
    // The last selected row from the top; none selected, nothing to edit.
    QTreeWidgetItem *row = nullptr;
    // Selection counts, not the current item: a row that only has focus is not edited.
    for (int i = 0; i < Colonne->topLevelItemCount(); ++i)
        if (Colonne->topLevelItem(i)->isSelected()) row = Colonne->topLevelItem(i);
    if (!row) return;
    frmContenu chooser(row->text(0), this);
    chooser.exec();
    // A chooser closed by Cancel, the close box or No leaves Resultat at AucunChoix, and the row
    // keeps its text.
    if (chooser.Resultat != QLatin1String(Reglages::AucunChoix)) row->setText(1, Reglages::NomContenu(chooser.Resultat));
}

void frm3::btGO_Click()
{
    // The volume name of the start folder is the default disc name, kept even when no column asks
    // for it.
    const QString proposed = MediaInfo::NomDuVolume(AjouteBackslash(m_assistant.dossierDepart));
    m_assistant.nomDuCd = proposed;
    bool asked = false;
    // Column 1 holds the display name, so it is mapped back with ContenuDeNom before comparing;
    // the loop stops at the first match.
    for (int i = 0; i < Colonne->topLevelItemCount() && !asked; ++i)
        asked = Reglages::ContenuDeNom(Colonne->topLevelItem(i)->text(1)) == QLatin1String(Reglages::NomDuCd);
    if (asked) {
        bool ok = false;
        const QString answer = Cadre::Saisir(this, TexteViz("msgNomDuCd", QStringLiteral("Quel est le nom du Cd ?")), proposed, &ok);
        // Cancelling the prompt clears the name instead of keeping the proposal; the page still
        // closes with Go.
        m_assistant.nomDuCd = ok ? answer : QString();
    }
    done(Assistant::Go);
}

void frm3::done(int r)
{
    QStringList titles, kinds;
    // Rows are read back in order, the hidden lent row included, so titles and kinds keep the
    // category's column positions as loaded.
    for (int i = 0; i < Colonne->topLevelItemCount(); ++i) {
        titles.append(Colonne->topLevelItem(i)->text(0));
        kinds.append(Reglages::ContenuDeNom(Colonne->topLevelItem(i)->text(1)));
    }
    Reglages::EcrireColonnes(m_assistant.reglages(), Text1->text(), titles, kinds);
    // The settings are written before QDialog::done, so they are stored whatever the result code.
    QDialog::done(r);
}

#include "moc_frm3.cpp"
