/*
 * Edits pre-recorded texts column by column: each tab's data holds a working copy of one column's
 * tag, and m_noms holds the column names at the same indexes. The list shows the current tab's
 * texts. Add and remove rewrite the current tab's data through TextesPreenregistres and redraw.
 * Copy and paste go through the clipboard with the routines that Routines() supplies. The OK
 * button sets OK before closing, and EditerPreenregistres writes the tabs back only then.
 */
#include "frmPreEnregistre.h"
#include "ColonnePretee.h"
#include "Controles.h"
#include "EntryTransfer.h"

#include "IconRegistry.h"
#include "KvlClass.h"
#include "KvlRoutines.h"
#include "MDIForm1.h"
#include "MessageBoxes.h"
#include "TextesPreenregistres.h"
#include "WindowTranslator.h"
#include "modLang.h"

#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMimeData>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace TP = TextesPreenregistres;

namespace {

// Key "add" gives "ajouter"; any other key, "del" included, gives "enlever".
QIcon image(const char *key)
{
    // The dialog's own pictures: a plus and a cross.
    return IconRegistry::Image(QByteArrayView(key) == "add" ? QStringLiteral("ajouter") : QStringLiteral("enlever"));
}

} // namespace

frmPreEnregistre::frmPreEnregistre(QWidget *parent) : TwoStepDialog(parent, "frmPreEnregistre")
{
    setWindowTitle(QStringLiteral("Texte PréEnregistré"));
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    // Each action's data holds the key that ExecuteAction dispatches on when the toolbar triggers
    // it.
    btAdd = Toolbar1->addAction(image("add"), QString());
    btAdd->setData(QStringLiteral("add"));
    btAdd->setToolTip(QStringLiteral("Ajouter un champ préenregistré"));
    btRemove = Toolbar1->addAction(image("del"), QString());
    btRemove->setData(QStringLiteral("remove"));
    btRemove->setToolTip(QStringLiteral("Supprimer un champ préenregistré"));
    Frame1 = new QGroupBox(QStringLiteral("Liste des infos deja eregistrées"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    List1 = new QListWidget(Frame1);
    List1->setObjectName(QStringLiteral("List1"));
    // Extended selection lets retirer remove several texts in one go.
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *cadre = new QVBoxLayout(Frame1);
    cadre->addWidget(Toolbar1);
    cadre->addWidget(List1, 1);

    btCopy = Controles::bouton(this, "btCopy", QStringLiteral("Copier"));
    btPaste = Controles::bouton(this, "btPaste", QStringLiteral("Coller"));
    btOK = Controles::boutonImage(this, "btOK", QStringLiteral("ok"), QStringLiteral("Valider les changements"));
    btAnnuler = Controles::bouton(this, "btAnnuler", QString());
    btAnnuler->setIcon(image("del"));
    btAnnuler->setToolTip(QStringLiteral("Annuler les modifications"));

    auto *boutons = new QHBoxLayout;
    boutons->addWidget(btCopy);
    boutons->addWidget(btPaste);
    boutons->addStretch();
    boutons->addWidget(btOK);
    boutons->addWidget(btAnnuler);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TabStrip1);
    layout->addWidget(Frame1, 1);
    layout->addLayout(boutons);

    connect(Toolbar1, &QToolBar::actionTriggered, this, [this](QAction *a) { ExecuteAction(a->data().toString()); });
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { RedrawList(); });
    connect(btCopy, &QPushButton::clicked, this, &frmPreEnregistre::btCopy_Click);
    connect(btPaste, &QPushButton::clicked, this, &frmPreEnregistre::btPaste_Click);
    // OK is set before close, so EditerPreenregistres, which reads it after exec returns, writes
    // back only when this button was used.
    connect(btOK, &QPushButton::clicked, this, [this] {
        OK = true;
        close();
    });
    // Cancel closes without setting OK, so every tab change is dropped.
    connect(btAnnuler, &QPushButton::clicked, this, &QWidget::close);
    // The filters give keypad plus (list or tab bar) and Delete (list only) their shortcuts.
    List1->installEventFilter(this);
    TabStrip1->installEventFilter(this);

    OK = false;
    // Paste is enabled only when the mapping routine is installed; btPaste_Click checks it again.
    btPaste->setEnabled(bool(Routines().DialogueCorrespondance));
    AppliqueLangue(this);
    resize(420, 380);
}

void frmPreEnregistre::ajouterOnglet(const QString &caption, const QString &tag)
{
    // The tab shows the column as users read it; the copy and the mapping keep its stored name.
    QString shown = ColonnePretee::Affiche(caption);
    // A "&" is doubled so the tab bar shows it instead of taking it as a mnemonic: "A&B" is shown
    // as "A&B". The caption and the data are appended together, so tab i and m_noms[i] stay
    // paired.
    const int i = TabStrip1->addTab(shown.replace(u'&', QStringLiteral("&&")));
    m_noms << caption;
    TabStrip1->setTabData(i, tag);
    // Redrawing here, after setTabData, makes the first tab show its texts even though it became
    // current before its data was set.
    if (i == 0) RedrawList();
}

QStringList frmPreEnregistre::tags() const
{
    QStringList out;
    for (int i = 0; i < TabStrip1->count(); ++i) out << TabStrip1->tabData(i).toString();
    return out;
}

QString frmPreEnregistre::tagCourant() const
{
    const int i = TabStrip1->currentIndex();
    // With no tab the current tag is empty, so RedrawList shows the placeholder.
    return i < 0 ? QString() : TabStrip1->tabData(i).toString();
}

void frmPreEnregistre::setTagCourant(const QString &tag)
{
    const int i = TabStrip1->currentIndex();
    // With no tab the change is dropped.
    if (i >= 0) TabStrip1->setTabData(i, tag);
}

void frmPreEnregistre::RedrawList()
{
    List1->clear();
    const QStringList texts = TP::Textes(tagCourant());
    // When there are no texts, message 255 fills a disabled list; retirer relies on the disabled
    // state to treat that entry as not a text.
    if (texts.isEmpty()) {
        List1->addItem(Msg(255));
        List1->setEnabled(false);
        return;
    }
    List1->setEnabled(true);
    List1->addItems(texts);
}

bool frmPreEnregistre::event(QEvent *e)
{
    // The list is rebuilt each time the window is activated again.
    if (e->type() == QEvent::WindowActivate) RedrawList();
    return TwoStepDialog::event(e);
}

bool frmPreEnregistre::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && (watched == List1 || watched == TabStrip1)) {
        const auto *k = static_cast<QKeyEvent *>(e);
        // Only the keypad plus adds; the main keyboard's plus goes on to the widget. Returning
        // true consumes the key.
        if (k->key() == Qt::Key_Plus && (k->modifiers() & Qt::KeypadModifier)) {
            ExecuteAction(QStringLiteral("add"));
            return true;
        }
        // Delete on the tab bar is not taken; it passes on.
        if (watched == List1 && k->key() == Qt::Key_Delete) {
            ExecuteAction(QStringLiteral("remove"));
            return true;
        }
    }
    return TwoStepDialog::eventFilter(watched, e);
}

void frmPreEnregistre::ExecuteAction(const QString &key)
{
    if (key == QLatin1String("add")) ajouter();
    else if (key == QLatin1String("remove")) retirer();
}

void frmPreEnregistre::ajouter()
{
    // With no tab there is nothing to add to.
    if (TabStrip1->currentIndex() < 0) return;
    const QString text = SaisirTexte(Msg(215), QString());
    // An empty answer adds nothing.
    if (text.isEmpty()) return;
    // TP::Ajouter returns the new tag, which replaces the tab's copy; the list is then rebuilt
    // from it.
    setTagCourant(TP::Ajouter(tagCourant(), text));
    RedrawList();
}

void frmPreEnregistre::retirer()
{
    QStringList chosen;
    QList<int> rows;
    // A disabled list holds only the placeholder, so nothing can be chosen.
    if (List1->isEnabled())
        for (int i = 0; i < List1->count(); ++i)
            if (List1->item(i)->isSelected()) {
                chosen << List1->item(i)->text();
                rows << i;
            }
    if (rows.isEmpty()) {
        AfficheMessage(Msg(70), 0, QString());
        return;
    }
    // The question lists the chosen texts; removal goes on only when the answer is 6.
    if (AfficheMessage(Msg(69) + QStringLiteral("\r\n") + TP::ListeSuppression(chosen), 4, QString()) != 6) return;
    // Rows are taken from the last one back so earlier indexes stay valid: for rows 1 and 3, row 3
    // goes first and then row 1.
    for (qsizetype i = rows.size() - 1; i >= 0; --i) delete List1->takeItem(rows.at(i));
    QStringList rest;
    for (int i = 0; i < List1->count(); ++i) rest << List1->item(i)->text();
    // The texts that are left, joined with "|", become the tab's tag: "a" and "c" give "a|c".
    // Removing every text gives an empty tag.
    setTagCourant(rest.join(u'|'));
    RedrawList();
}

void frmPreEnregistre::btCopy_Click()
{
    QList<TP::Colonne> columns;
    bool any = false;
    for (int i = 0; i < TabStrip1->count(); ++i) {
        // Each tab gives one column: its stored name from m_noms and its tag.
        columns.append({m_noms.value(i), TabStrip1->tabData(i).toString()});
        any = any || !columns.last().tag.isEmpty();
    }
    // Message 97 when no tab has any text.
    if (!any) {
        AfficheMessage(Msg(97), 0, QString());
        return;
    }
    // Without the column chooser, copy does nothing.
    if (!Routines().ChoisirColonnes) return;
    ChoixColonnes choice;
    choice.titre = Msg(102);
    choice.bouton = Msg(86);
    choice.etiquette = Msg(103);
    // Every column is offered, already ticked, under the name users read.
    for (const TP::Colonne &c : columns) {
        choice.colonnes << ColonnePretee::Affiche(c.nom);
        choice.choisies << true;
    }
    // The clipboard keeps what it held until the user has confirmed a choice.
    if (!Routines().ChoisirColonnes(choice)) return;
    // TexteCopie keeps the columns whose ticks remain in choice.choisies after the chooser.
    QGuiApplication::clipboard()->setText(TP::TexteCopie(columns, choice.choisies));
}

void frmPreEnregistre::btPaste_Click()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // Nothing happens without text on the clipboard or without the mapping routine.
    if (!data || !data->hasText() || !Routines().DialogueCorrespondance) return;
    QStringList lines;
    // When LignesCollees refuses the text, no tab changes.
    if (!TP::LignesCollees(data->text(), &lines)) return;
    QStringList sources;
    for (const QString &l : lines) sources << TP::NomDeLigne(l);
    // The names taken from the pasted lines are mapped onto this category's names; an empty
    // optional means the user backed out.
    const std::optional<QStringList> mapped = Routines().DialogueCorrespondance(LignesMappage(sources, m_noms), Msg(78));
    if (!mapped) return;
    QStringList newTags = tags();
    TP::Coller(newTags, lines, *mapped);
    // Coller changes newTags in place, and this loop reads one entry per tab, so it relies on
    // newTags keeping one entry for each tab.
    for (int i = 0; i < TabStrip1->count(); ++i) TabStrip1->setTabData(i, newTags.at(i));
    RedrawList();
}

void EditerPreenregistres(KvlClass *category)
{
    // Without a category or a list model no dialog opens.
    if (!category || !category->MyLV()) return;
    KvlListModel &lv = *category->MyLV();
    frmPreEnregistre dialog(MDIForm1::instance());
    // Columns are numbered from 1, so tab i holds column i + 1.
    for (int c = 1; c <= lv.columnCount(); ++c) dialog.ajouterOnglet(lv.column(c).Text, lv.column(c).Tag);
    if (dialog.TabStrip1->count() > 0) dialog.TabStrip1->setCurrentIndex(0);
    dialog.exec();
    // Any close other than OK leaves the columns untouched.
    if (!dialog.OK) return;
    const QStringList tags = dialog.tags();
    // Tab c - 1 goes back to column c, bounded by both the column count and the tab count.
    for (int c = 1; c <= lv.columnCount() && c <= tags.size(); ++c) lv.setColumnTag(c, tags.at(c - 1));
    // The category is marked modified even when no tag changed.
    category->setIlFautSauver(true);
}

#include "moc_frmPreEnregistre.cpp"
