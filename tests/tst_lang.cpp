// Window translation by a language file and the language dialog.
#include "IniFile.h"
#include "LangFixture.h"
#include "MessageTable.h"
#include "Options.h"
#include "Paths.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "TextCodec.h"
#include "frmLang.h"
#include "modLang.h"
#include "WindowTranslator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

// LangFixture supplies `setUp()`, `reset()`, `writeFile()` and the program and user language
// folders, `progLang()` and `userLang()`.
class TstLang : public QObject, public LangFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void appliqueLangueKeys_data();
    void appliqueLangueKeys();
    void appliqueLangueWithoutFile();
    void switchingKeepsUntranslated();
    void switchingBackToBuiltIn_data();
    void switchingBackToBuiltIn();

    void dialogCycle_data();
    void dialogCycle();
    void dialogPreviewOnlyChangesItself();
    void qtTranslations_data();
    void qtTranslations();

};

void TstLang::initTestCase()
{
    // Called once for the whole test case.
    setUp();
}

void TstLang::init()
{
    // Runs before every test function and every data row, so language files and the current
    // language do not carry over between them.
    reset();
}

// ---- Window translation -------------------------------------------------------------------------

namespace {

// Builds a main window with French texts whose object names match the keys in `fixtureLanguage()`;
// the caller owns the result. Controls sharing a name form an array told apart by kIndexProperty.
QMainWindow *makeFixtureWindow()
{
    auto *w = new QMainWindow;
    w->setObjectName("fixWin");
    w->setWindowTitle("Fenêtre");
    auto *central = new QWidget(w);   // unnamed container: its children are still translated
    w->setCentralWidget(central);
    auto add = [](QObject *o, const char *name, int index = -1) {
        o->setObjectName(QString::fromLatin1(name));
        // kIndexProperty is set only for an index of 0 or more, so single controls carry no index
        // at all.
        if (index >= 0) o->setProperty(kIndexProperty, index);
        return o;
    };
    add(new QLabel("Titre", central), "lblTitre");
    add(new QLabel(central), "lblVide");
    auto *bt = new QPushButton("Annuler", central);
    add(bt, "btAnnuler");
    bt->setToolTip("Ferme");
    // Element 0 of an array is translated by the key without a numeric suffix ("chk_C").
    add(new QCheckBox("Case", central), "chk", 0);
    add(new QRadioButton("Option 0", central), "opt", 0);
    // A second "opt" with index 2; its key is "opt_C_2", and there is no element 1.
    add(new QRadioButton("Option 2", central), "opt", 2);
    auto *frame = new QGroupBox("Cadre", central);
    add(frame, "Frame1");
    add(new QLabel("Dans le cadre", frame), "lblCadre");
    add(new QLineEdit("Nom", central), "txtNom");
    add(new QLineEdit(central), "txtVide");
    auto *combo = new QComboBox(central);
    combo->setEditable(true);
    combo->setEditText("Choix");
    add(combo, "cboX");
    auto *tabs = new QTabBar(central);
    add(tabs, "tbsX");
    tabs->addTab("Général");
    tabs->setTabToolTip(0, "Options générales");
    tabs->addTab("Affichage");
    auto *list = new QTreeWidget(central);
    add(list, "lvX");
    list->setHeaderLabels({"Nom", "Email"});

    auto *menu = new QMenu("&Fichier", w);
    add(menu, "mFichier");
    w->menuBar()->addMenu(menu);
    menu->addAction(qobject_cast<QAction *>(add(new QAction("Récent 0", w), "mRecent", 0)));
    menu->addSeparator();
    // A separator sits between the two "mRecent" items.
    menu->addAction(qobject_cast<QAction *>(add(new QAction("Récent 3", w), "mRecent", 3)));

    auto *aide = new QMenu("&Aide");   // owned by nobody, shown by this window
    add(aide, "mAide");
    // The menu has no parent, so it is deleted explicitly when the window is destroyed.
    QObject::connect(w, &QObject::destroyed, aide, &QObject::deleteLater);
    w->menuBar()->addMenu(aide);

    auto *bar = new QToolBar(w);
    add(bar, "Toolbar1");
    w->addToolBar(bar);
    bar->addAction("Ajouter")->setToolTip("Ajouter une entrée");
    bar->addSeparator();
    // The separator added before this action is counted as the second toolbar position, so this
    // action is the third.
    bar->addAction("Ouvrir")->setToolTip("Ouvrir");

    // Other windows owned by this one keep their own texts: a dialog and an MDI child.
    auto *child = new QDialog(w);
    add(child, "frmAutre");
    add(new QLabel("Titre", child), "lblTitre");
    // The MDI child "Form1" holds another "lblTitre", which must keep its French text.
    auto *mdi = new QMdiArea(central);
    auto *doc = new QWidget;
    add(doc, "Form1");
    add(new QLabel("Titre", doc), "lblTitre");
    mdi->addSubWindow(doc);
    return w;
}

// Keys are name, then _C (caption or text), _TT (tool tip) or _T (edit text), then an optional _N
// for array elements. Tab, header and toolbar numbers are 1-based. "Never shown" values target
// controls whose text is empty and must stay so. The "\\f" in the C++ source ends up as a newline
// after decoding, per the tool-tip row of the key tests.
QStringList fixtureLanguage()
{
    return {"[fixWin]",
            "Caption=Window",
            "lblTitre_C=Title",
            "lblVide_C=Never shown",
            "btAnnuler_C=Cancel",
            "btAnnuler_TT=Closes\\fthe window",
            "chk_C=Box",
            "opt_C=Option zero",
            "opt_C_2=Option two",
            "Frame1_C=Frame",
            "lblCadre_C=In the frame",
            "txtNom_T=Name",
            "txtVide_T=Never shown",
            "cboX_T=Choice",
            "tbsX_C_1=General",
            "tbsX_TT_1=General options",
            "tbsX_C_2=",
            "tbsX_TT_2=Never shown",
            "lvX_C_2=E-mail",
            "mFichier_C=&File",
            "mRecent_C=Recent zero",
            "mRecent_C_3=Recent three",
            "mAide_C=&Help",
            "Toolbar1_TT_1=Add an entry",
            "Toolbar1_TT_2=Separator",
            "Toolbar1_TT_3=",
            "[frmAutre]",
            "lblTitre_C=Other title"};
}

// True unless the object lives in another window (a dialog or an MDI child) inside the fixture.
bool ownedBy(QObject *o, QWidget *form)
{
    // Walks from the object up to the form. Meeting an MDI sub-window, or any top-level widget
    // that is not a menu, means the object belongs to another window. Menus are windows too, but
    // count as part of the form.
    for (; o && o != form; o = o->parent()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && (qobject_cast<QMdiSubWindow *>(w) || (w->isWindow() && !qobject_cast<QMenu *>(w)))) return false;
    }
    return true;
}

// The text of one property of the control named `name` (with array index `index`, -1 for none).
QString controlText(QMainWindow *w, const QString &name, int index, const QString &what)
{
    // The window title belongs to the window itself, so `name` is ignored for it.
    if (what == "Caption") return w->windowTitle();
    QObject *o = nullptr;
    const QList<QObject *> all = w->findChildren<QObject *>(name);
    for (QObject *c : all)
        if (ownedBy(c, w) && (index < 0 || c->property(kIndexProperty).toInt() == index)) o = c;
    // Menus without a parent are not children of the window, so they are looked up through the
    // menu bar's actions.
    for (QAction *a : w->menuBar()->actions())   // menus that have no owner
        if (!o && a->menu<QMenu *>() && a->menu<QMenu *>()->objectName() == name) o = a->menu<QMenu *>();
    if (!o) return "<no control>";
    // "buttonN" picks the Nth toolbar action counting from 1, separators included: `mid(6)` skips
    // "button". The other prefixed forms parse their number the same way.
    if (what.startsWith("button")) return qobject_cast<QToolBar *>(o)->actions().at(what.mid(6).toInt() - 1)->toolTip();
    if (what.startsWith("tab")) return qobject_cast<QTabBar *>(o)->tabText(what.mid(3).toInt() - 1);
    if (what.startsWith("tiptab")) return qobject_cast<QTabBar *>(o)->tabToolTip(what.mid(6).toInt() - 1);
    if (what.startsWith("header")) return qobject_cast<QTreeWidget *>(o)->headerItem()->text(what.mid(6).toInt() - 1);
    if (what == "toolTip") return qobject_cast<QWidget *>(o)->toolTip();
    if (auto *a = qobject_cast<QAction *>(o)) return a->text();
    if (auto *m = qobject_cast<QMenu *>(o)) return m->title();
    if (auto *g = qobject_cast<QGroupBox *>(o)) return g->title();
    if (auto *c = qobject_cast<QComboBox *>(o)) return c->currentText();
    // Fallback for labels, buttons, check boxes and line edits, which all expose a "text"
    // property.
    return o->property("text").toString();
}

} // namespace

void TstLang::appliqueLangueKeys_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Caption") << "" << -1 << "Caption" << "Window";
    QTest::newRow("label _C") << "lblTitre" << -1 << "text" << "Title";
    // "lblVide_C" exists in the file, yet the empty label must stay empty; the same holds for
    // "txtVide" and "tbsX_TT_2".
    QTest::newRow("empty label stays empty") << "lblVide" << -1 << "text" << "";
    QTest::newRow("button _C") << "btAnnuler" << -1 << "text" << "Cancel";
    QTest::newRow("tool tip _TT, decoded") << "btAnnuler" << -1 << "toolTip" << "Closes\nthe window";
    QTest::newRow("element 0: no suffix") << "chk" << 0 << "text" << "Box";
    QTest::newRow("radio element 0") << "opt" << 0 << "text" << "Option zero";
    QTest::newRow("radio element 2: _2") << "opt" << 2 << "text" << "Option two";
    QTest::newRow("group box title") << "Frame1" << -1 << "text" << "Frame";
    QTest::newRow("inside a group box") << "lblCadre" << -1 << "text" << "In the frame";
    QTest::newRow("line edit _T") << "txtNom" << -1 << "text" << "Name";
    QTest::newRow("empty line edit stays empty") << "txtVide" << -1 << "text" << "";
    QTest::newRow("editable combo _T") << "cboX" << -1 << "text" << "Choice";
    QTest::newRow("menu title") << "mFichier" << -1 << "text" << "&File";
    QTest::newRow("menu without owner") << "mAide" << -1 << "text" << "&Help";
    QTest::newRow("menu item element 0") << "mRecent" << 0 << "text" << "Recent zero";
    QTest::newRow("menu item element 3") << "mRecent" << 3 << "text" << "Recent three";
    QTest::newRow("toolbar button 1") << "Toolbar1" << -1 << "button1" << "Add an entry";
    QTest::newRow("separator counts, not translated") << "Toolbar1" << -1 << "button2" << "";
    // "Toolbar1_TT_3=" is empty, so the third button keeps its French tool tip.
    QTest::newRow("empty value leaves it") << "Toolbar1" << -1 << "button3" << "Ouvrir";
    QTest::newRow("tab 1 _C_1") << "tbsX" << -1 << "tab1" << "General";
    QTest::newRow("tab 1 tool tip _TT_1") << "tbsX" << -1 << "tiptab1" << "General options";
    QTest::newRow("tab 2: empty value leaves it") << "tbsX" << -1 << "tab2" << "Affichage";
    QTest::newRow("tab 2: no tool tip stays none") << "tbsX" << -1 << "tiptab2" << "";
    QTest::newRow("list header 1 without key") << "lvX" << -1 << "header1" << "Nom";
    QTest::newRow("list header 2 _C_2") << "lvX" << -1 << "header2" << "E-mail";
    QTest::newRow("toolbar without tool tip key") << "Toolbar1" << -1 << "toolTip" << "";
}

void TstLang::appliqueLangueKeys()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QString, what);
    QFETCH(QString, expected);
    // Each row writes the language file again, since `init()` resets the state before every row.
    writeFile(progLang() + "English.ini", fixtureLanguage());
    QVERIFY(ChangeLangue("English"));
    std::unique_ptr<QMainWindow> w(makeFixtureWindow());
    AppliqueLangue(w.get());
    QCOMPARE(controlText(w.get(), name, index, what), expected);
    // A dialog owned by the window is its own window: translated only by itself.
    QCOMPARE(w->findChild<QDialog *>("frmAutre")->findChild<QLabel *>("lblTitre")->text(), QStringLiteral("Titre"));
    // The MDI child form keeps its own text as well.
    QCOMPARE(w->findChild<QWidget *>("Form1")->findChild<QLabel *>("lblTitre")->text(), QStringLiteral("Titre"));
}

void TstLang::appliqueLangueWithoutFile()
{
    writeFile(progLang() + "English.ini", fixtureLanguage());
    std::unique_ptr<QMainWindow> w(makeFixtureWindow());
    AppliqueLangue(w.get());   // no current language file
    QCOMPARE(w->windowTitle(), QStringLiteral("Fenêtre"));
    // The second array element keeps its French text when no language file is current.
    QCOMPARE(controlText(w.get(), "opt", 2, "text"), QStringLiteral("Option 2"));
    // The toolbar's first tool tip also stays French.
    QCOMPARE(controlText(w.get(), "Toolbar1", -1, "button1"), QStringLiteral("Ajouter une entrée"));
}

// A language that lacks a key shows the built-in text there, never the language chosen before.
void TstLang::switchingKeepsUntranslated()
{
    writeFile(progLang() + "English.ini", fixtureLanguage());
    // Espanol translates only lblTitre, so every other property must go back to French rather than
    // keep its English value.
    writeFile(progLang() + "Espanol.ini", {"[fixWin]", "lblTitre_C=Título"});
    std::unique_ptr<QMainWindow> w(makeFixtureWindow());
    QVERIFY(ChangeLangue("English"));
    AppliqueLangue(w.get());
    QVERIFY(ChangeLangue("Espanol"));
    AppliqueLangue(w.get());
    QCOMPARE(controlText(w.get(), "lblTitre", -1, "text"), QStringLiteral("Título"));
    QCOMPARE(controlText(w.get(), "btAnnuler", -1, "text"), QStringLiteral("Annuler"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Fenêtre"));
}

void TstLang::switchingBackToBuiltIn_data()
{
    // Reuses the key-test rows; the "expected" column is not fetched here, since the reference is
    // an untranslated window.
    appliqueLangueKeys_data();
}

// Back to the built-in texts (no language file, or default.ini) every translated property shows
// its French text again at once; a text the program put there meanwhile stays.
void TstLang::switchingBackToBuiltIn()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QString, what);
    writeFile(progLang() + "English.ini", fixtureLanguage());
    writeFile(progLang() + "default.ini", {"[other]", "msg1=C'est fait !"});
    // Never translated: its texts are the built-in ones that each translated window must show
    // again.
    std::unique_ptr<QMainWindow> fresh(makeFixtureWindow());
    // Two ways back to the built-in texts: clearing the language file name, or choosing "default",
    // whose file here has no section for this window.
    for (const char *retour : {"", "default"}) {
        std::unique_ptr<QMainWindow> w(makeFixtureWindow());
        QVERIFY(ChangeLangue("English"));
        AppliqueLangue(w.get());
        if (*retour) QVERIFY(ChangeLangue(retour));
        else setFichierLangue(QString());
        AppliqueLangue(w.get());
        QCOMPARE(controlText(w.get(), name, index, what), controlText(fresh.get(), name, index, what));
    }

    std::unique_ptr<QMainWindow> w(makeFixtureWindow());
    QVERIFY(ChangeLangue("English"));
    AppliqueLangue(w.get());
    // The program sets its own text after the translation; switching back must not replace it with
    // the French original.
    w->findChild<QLabel *>("lblTitre")->setText("Dune");   // the program's own text
    AppliqueLangue(w.get());
    setFichierLangue(QString());
    AppliqueLangue(w.get());
    QCOMPARE(w->findChild<QLabel *>("lblTitre")->text(), QStringLiteral("Dune"));
}

// ---- Language dialog ----------------------------------------------------------------------------

void TstLang::dialogCycle_data()
{
    // Row text to select in the list.
    QTest::addColumn<QString>("select");     // row to click, "" for none
    QTest::addColumn<QString>("button");     // "btOK", "btAnnuler" or "close"
    QTest::addColumn<QString>("option");     // KVLLangue afterwards ("<unset>" when not written)
    QTest::addColumn<QString>("fileAfter");  // language name current afterwards, "" for none
    QTest::addColumn<int>("langChanges");
    QTest::addColumn<QString>("qtCancel");   // Qt's own "Cancel" button afterwards
    QTest::addColumn<QString>("before");     // language name current when the dialog opens
    // A preview followed by cancel or the close box writes no option, calls no handler and leaves
    // Qt's texts French.
    QTest::newRow("preview then cancel") << "English" << "btAnnuler" << "<unset>" << "" << 0 << "Annuler" << "";
    QTest::newRow("preview then close box") << "English" << "close" << "<unset>" << "" << 0 << "Annuler" << "";
    QTest::newRow("OK") << "English" << "btOK" << "English" << "English" << 1 << "Cancel" << "";
    // OK with nothing selected writes an empty KVLLangue and still counts as one language change.
    QTest::newRow("OK with no row") << "" << "btOK" << "" << "" << 1 << "Annuler" << "";
    // The built-in texts by name, also with no default.ini yet.
    QTest::newRow("Français from English") << "Français" << "btOK" << "default" << "" << 1 << "Annuler" << "English";
    QTest::newRow("Français previewed, cancelled") << "Français" << "btAnnuler" << "<unset>" << "English" << 0 << "Cancel"
                                                  << "English";
}

void TstLang::dialogCycle()
{
    QFETCH(QString, select);
    QFETCH(QString, button);
    QFETCH(QString, option);
    QFETCH(QString, fileAfter);
    QFETCH(int, langChanges);
    QFETCH(QString, qtCancel);
    QFETCH(QString, before);
    // English is in the user folder and Deutsch in the program folder. With Français, the dialog
    // lists three rows. Selecting English yields the user-folder path.
    writeFile(userLang() + "English.ini", {"[frmLang]", "Caption=Change Language", "Label1_C=Select a language"});
    writeFile(progLang() + "Deutsch.ini", {"[frmLang]", "Caption=Sprache"});
    if (!before.isEmpty()) QVERIFY(ChangeLangue(before));
    // Loads Qt's translations for the language current before the dialog, so cancelling can be
    // checked to leave them as they were.
    QVERIFY(ChargerTraductionsQt());
    // With no language file, the dialog shows its built-in French title.
    const QString titleBefore = before.isEmpty() ? QStringLiteral("Change Langue") : QStringLiteral("Change Language");
    const bool francais = select == QStringLiteral("Français");

    int calls = 0;
    QString fileAtLangChange;
    // Counts language changes and records which file was current at the moment of each one.
    setLangChangeHandler([&] {
        ++calls;
        fileAtLangChange = FichierLangue();
    });
    bool driven = false;
    // The zero timer fires inside the modal event loop started by `frmLangShow()`, once the dialog
    // is open. QVERIFY and QCOMPARE failures here only leave this lambda, so `driven` stays false.
    QTimer::singleShot(0, this, [&] {
        auto *d = qobject_cast<frmLang *>(QApplication::activeModalWidget());
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), titleBefore);
        QCOMPARE(d->lstLang->count(), 3);
        QCOMPARE(d->lstLang->item(0)->text(), QStringLiteral("Français"));
        QVERIFY(d->lstLang->selectedItems().isEmpty());
        if (!select.isEmpty()) {
            const auto items = d->lstLang->findItems(select, Qt::MatchExactly);
            QCOMPARE(items.size(), 1);
            // Selecting a row is a preview: it makes that file current and retranslates the dialog
            // at once. Français stands for no file.
            d->lstLang->setCurrentItem(items.first());   // as a click does
            QCOMPARE(FichierLangue(), francais ? QString() : userLang() + select + ".ini");
            QCOMPARE(d->windowTitle(), francais ? QStringLiteral("Change Langue") : QStringLiteral("Change Language"));
            QCOMPARE(d->Label1->text(),
                     francais ? QStringLiteral("Selectionnez une langue") : QStringLiteral("Select a language"));
        }
        if (button == "close") d->close();
        else QTest::mouseClick(d->findChild<QPushButton *>(button), Qt::LeftButton);
        driven = true;
    });
    frmLangShow();
    // Proves the timer ran and drove the dialog, rather than the dialog closing by some other
    // path.
    QVERIFY(driven);
    QVERIFY(!QApplication::activeModalWidget());

    // The option is written only on OK: "default" for Français, an empty string when no row was
    // chosen.
    QCOMPARE(LireOption("KVLLangue", "<unset>"), option);
    QCOMPARE(calls, langChanges);
    const QString expectedFile = fileAfter.isEmpty() ? QString() : userLang() + fileAfter + ".ini";
    QCOMPARE(FichierLangue(), expectedFile);
    if (calls) QCOMPARE(fileAtLangChange, expectedFile);
    // Qt's own texts follow the choice only on OK; after a cancel they are those loaded before the
    // dialog.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), qtCancel);
}

// Qt's own texts follow the program's language: French for the built-in texts, the language a
// file's name names, English (Qt untranslated) for a name that names none.
void TstLang::qtTranslations_data()
{
    // The language file name, placed in the program folder, "" for none.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("built-in French") << "" << "fr" << "Annuler";
    QTest::newRow("default.ini") << "default.ini" << "fr" << "Annuler";
    QTest::newRow("English") << "English.ini" << "en" << "Cancel";
    QTest::newRow("own name") << "Deutsch.ini" << "de" << "Abbrechen";
    QTest::newRow("English name, any case") << "german.ini" << "de" << "Abbrechen";
    QTest::newRow("code") << "pt_BR.ini" << "pt" << "Cancelar";
    QTest::newRow("unknown") << "Klingon.ini" << "C" << "Cancel";
}

void TstLang::qtTranslations()
{
    QFETCH(QString, file);
    QFETCH(QString, language);
    QFETCH(QString, cancel);
    QVERIFY(ChargerTraductionsQt());   // French first: a language without Qt texts must undo it
    setFichierLangue(file.isEmpty() ? QString() : progLang() + file);
    const QLocale locale = LocaleDeLangue(FichierLangue());
    // Compares only the language part of the locale name, such as "pt" from "pt_BR", or "C" for no
    // known language.
    QCOMPARE(locale.language() == QLocale::C ? QStringLiteral("C") : locale.name().section(u'_', 0, 0), language);
    // Loading Qt's translations succeeds for every language except the C locale, which leaves Qt's
    // texts untranslated.
    QCOMPARE(ChargerTraductionsQt(), language != "C");
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
}

void TstLang::dialogPreviewOnlyChangesItself()
{
    // One file translates both the dialog and the fixture window, so a leak of the preview into
    // other windows would show.
    writeFile(progLang() + "Deutsch.ini", {"[frmLang]", "Caption=Sprache", "[fixWin]", "Caption=Fenster"});
    std::unique_ptr<QMainWindow> w(makeFixtureWindow());
    frmLang d;
    // Row 1 is the only language file here; selecting it retranslates the dialog.
    d.lstLang->setCurrentRow(1);
    QCOMPARE(d.windowTitle(), QStringLiteral("Sprache"));
    // The preview changed only the dialog; the other open window keeps its French title.
    QCOMPARE(w->windowTitle(), QStringLiteral("Fenêtre"));
    // Rejecting drops the previewed file, leaving no language current.
    d.reject();
    QCOMPARE(FichierLangue(), QString());

    // No language file at all: the dialog still opens, with the built-in texts alone.
    QDir(progLang()).removeRecursively();
    frmLang empty;
    // Only the built-in Français row remains.
    QCOMPARE(empty.lstLang->count(), 1);
}

QTEST_MAIN(TstLang)
#include "tst_lang.moc"
