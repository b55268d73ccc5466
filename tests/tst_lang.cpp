// Languages and messages: the message table, escaping, language files and message look-up,
// window translation and the language dialog.
#include "IniFile.h"
#include "MessageTable.h"
#include "Options.h"
#include "Paths.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "TextCodec.h"
#include "frmLang.h"
#include "modLang.h"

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
#include <QToolBar>
#include <QtTest>

class TstLang : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void messageTable_data();
    void messageTable();
    void escaping_data();
    void escaping();
    void decodeStoredValues_data();
    void decodeStoredValues();

    void changeLangue_data();
    void changeLangue();
    void listeLangues();
    void listeLanguesWithoutFolders();

    void getMsgFallbacks_data();
    void getMsgFallbacks();
    void recordsOncePerKey();
    void twoDefaultKeys();

    void profileRead_data();
    void profileRead();
    void profileReadError();
    void profileWriteAndFreshRead();

    void appliqueLangueKeys_data();
    void appliqueLangueKeys();
    void appliqueLangueWithoutFile();
    void switchingKeepsUntranslated();

    void dialogCycle_data();
    void dialogCycle();
    void dialogPreviewOnlyChangesItself();

private:
    QString userLang() const { return Paths::userDataFolder() + QStringLiteral("lang/"); }
    QString progLang() const { return m_env->programFolder() + QStringLiteral("lang/"); }
    static void writeFile(const QString &path, const QStringList &lines)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QVERIFY(TextCodec::writeLines(path, lines));
    }
    static QString recorded(const QString &key, bool *found = nullptr)
    {
        IniFile ini(FichierLangueDefaut());
        ini.load();
        return ini.value(QStringLiteral("other"), key, QString(), found);
    }

    std::unique_ptr<TestEnv> m_env;
};

void TstLang::initTestCase()
{
    m_env = std::make_unique<TestEnv>();
    // The per-user data folder (and so lang/default.ini) lives inside the test's folder too.
    qputenv("HOME", QFile::encodeName(m_env->root() + QStringLiteral("home")));
    QVERIFY(Paths::userDataFolder().startsWith(m_env->root()));
}

void TstLang::init()
{
    QDir(userLang()).removeRecursively();
    QDir(progLang()).removeRecursively();
    QFile::remove(m_env->programFolder() + QStringLiteral("Korvalo2.ini"));
    QFile::remove(m_env->settingsFile());
    setFichierLangue(QString());
    setLangChangeHandler(nullptr);
}

// ---- Message table ------------------------------------------------------------------------------

void TstLang::messageTable_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("text");
    QTest::newRow("first") << 1 << 0 << QStringLiteral("C'est fait !");
    QTest::newRow("line break") << 29 << 0
                                << QStringLiteral("Redimensionnez les colonnes, pour qu'elles tiennent sur une page.\r\n"
                                                  "Pour ne pas imprimer une colonne donnez lui une taille nulle");
    QTest::newRow("double space kept") << 68 << 0 << QStringLiteral("Le caractere  | est interdit, veuillez l'enlever");
    QTest::newRow("last") << 103 << 0 << QStringLiteral("Sélectionnez quels textes vous voulez copier");
    QTest::newRow("msg50 kind") << 50 << 0
                                << QStringLiteral("Erreur lors de l'ouverture : le fichier n'est pas un fichier kvl correcte");
    QTest::newRow("msg50 table") << 50 << 1
                                 << QStringLiteral("Erreur lors de l'ouverture : le fichier n'est pas un fichier kvl valide");
    QTest::newRow("msg98 help") << 98 << 0 << QStringLiteral("Fichier non trouvé");
    QTest::newRow("msg98 lending") << 98 << 1 << QStringLiteral("Veuillez selectionner au moins une entree");
    QTest::newRow("variant ignored") << 4 << 1 << QStringLiteral("Veuillez entrer un nom");
    QTest::newRow("unused number") << 23 << 0 << QString();
}

void TstLang::messageTable()
{
    QFETCH(int, number);
    QFETCH(int, variant);
    QFETCH(QString, text);
    QCOMPARE(MessageTable::defaultText(number, variant), text);
    QCOMPARE(MessageTable::contains(number), !text.isNull());
    // Msg goes through the look-up with the table's default.
    if (!text.isNull()) QCOMPARE(Msg(number, variant), text);
}

// ---- Escaping -----------------------------------------------------------------------------------

void TstLang::escaping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("coded");
    QTest::newRow("plain") << QStringLiteral("abc") << QStringLiteral("abc");
    QTest::newRow("backslash") << QStringLiteral("C:\\temp") << QStringLiteral("C:\\\\temp");
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QStringLiteral("a\\r\\fb");
    QTest::newRow("backslash r text") << QStringLiteral("x\\ry") << QStringLiteral("x\\\\ry");
    QTest::newRow("backslash f text") << QStringLiteral("\\f") << QStringLiteral("\\\\f");
    QTest::newRow("backslash then CR") << QStringLiteral("\\\r") << QStringLiteral("\\\\\\r");
    QTest::newRow("trailing backslash") << QStringLiteral("fin\\") << QStringLiteral("fin\\\\");
    QTest::newRow("empty") << QString() << QString();
}

void TstLang::escaping()
{
    QFETCH(QString, text);
    QFETCH(QString, coded);
    QCOMPARE(CodeTexteIni(text), coded);
    QCOMPARE(DecodeTexteIni(coded), text);
}

void TstLang::decodeStoredValues_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("two words, \\f") << QStringLiteral("deux\\fmots") << QStringLiteral("deux\nmots");
    QTest::newRow("two backslashes") << QStringLiteral("a\\\\b") << QStringLiteral("a\\b");
    QTest::newRow("\\r\\f") << QStringLiteral("l1\\r\\fl2") << QStringLiteral("l1\r\nl2");
    QTest::newRow("other escape kept") << QStringLiteral("a\\tb") << QStringLiteral("a\\tb");
    QTest::newRow("lone trailing") << QStringLiteral("a\\") << QStringLiteral("a\\");
    QTest::newRow("escaped backslash before r") << QStringLiteral("\\\\r") << QStringLiteral("\\r");
}

void TstLang::decodeStoredValues()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(DecodeTexteIni(stored), shown);
}

// ---- Language files -----------------------------------------------------------------------------

void TstLang::changeLangue_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("file");   // "user:", "prog:" + file name, "keep" or ""
    QTest::newRow("per-user file") << "English" << true << "user:English.ini";
    QTest::newRow("program file") << "Deutsch" << true << "prog:Deutsch.ini";
    QTest::newRow("in both: per-user wins") << "Italiano" << true << "user:Italiano.ini";
    QTest::newRow("missing keeps current") << "Klingon" << false << "keep";
    QTest::newRow("empty name clears") << "" << false << "";
    QTest::newRow("name is case-sensitive") << "english" << false << "keep";
}

void TstLang::changeLangue()
{
    QFETCH(QString, name);
    QFETCH(bool, result);
    QFETCH(QString, file);
    writeFile(userLang() + "English.ini", {"[other]"});
    writeFile(userLang() + "Italiano.ini", {"[other]"});
    writeFile(progLang() + "Italiano.ini", {"[other]"});
    writeFile(progLang() + "Deutsch.ini", {"[other]"});
    const QString before = QStringLiteral("/somewhere/previous.ini");
    setFichierLangue(before);

    QCOMPARE(ChangeLangue(name), result);
    QString expected = file;
    if (file == "keep") expected = before;
    else if (file.startsWith("user:")) expected = userLang() + file.mid(5);
    else if (file.startsWith("prog:")) expected = progLang() + file.mid(5);
    QCOMPARE(FichierLangue(), expected);
}

void TstLang::listeLangues()
{
    writeFile(userLang() + "default.ini", {"[other]"});
    writeFile(userLang() + "English.ini", {"[other]"});
    writeFile(userLang() + "Italiano.ini", {"[other]"});
    writeFile(progLang() + "Italiano.ini", {"[other]"});
    writeFile(progLang() + "Deutsch.ini", {"[other]"});
    writeFile(progLang() + "lisezmoi.txt", {"x"});
    writeFile(progLang() + "Archive.INI", {"x"});          // not "*.ini" on this system
    QDir().mkpath(progLang() + "dossier.ini");              // a folder is no language
    QCOMPARE(ListeLangues(), QStringList({"default", "English", "Italiano", "Deutsch"}));
}

void TstLang::listeLanguesWithoutFolders()
{
    QCOMPARE(ListeLangues(), QStringList());
    QDir().mkpath(progLang());
    QCOMPARE(ListeLangues(), QStringList());
}

// ---- Message look-up ----------------------------------------------------------------------------

void TstLang::getMsgFallbacks_data()
{
    QTest::addColumn<QString>("current");     // "", "fr" (lang file), "gone" (deleted), "prog-ini"
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("records");
    QTest::newRow("no current file") << "" << "msg4" << "défaut" << true;
    QTest::newRow("no current file, Korvalo2.ini has it") << "prog-ini" << "msg4" << "profil" << false;
    QTest::newRow("translated, escapes decoded") << "fr" << "msg1" << "deux\nmots \\ fin" << false;
    QTest::newRow("missing key") << "fr" << "msg2" << "défaut" << true;
    QTest::newRow("empty value") << "fr" << "msg3" << "défaut" << true;
    QTest::newRow("key in another section") << "fr" << "msg5" << "défaut" << true;
    QTest::newRow("current file deleted") << "gone" << "msg1" << "défaut" << true;
}

void TstLang::getMsgFallbacks()
{
    QFETCH(QString, current);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QFETCH(bool, records);
    // The per-user lang folder does not exist yet: recording creates it.
    writeFile(progLang() + "Test.ini",
              {"[other]", "msg1=deux\\fmots \\\\ fin", "msg3=", "[frmX]", "msg5=ailleurs"});
    if (current == "prog-ini")
        writeFile(m_env->programFolder() + "Korvalo2.ini", {"[other]", "msg4=profil"});
    if (current == "fr" || current == "gone") QVERIFY(ChangeLangue("Test"));
    if (current == "gone") QVERIFY(QFile::remove(progLang() + "Test.ini"));

    QCOMPARE(GetMsg(key, QStringLiteral("défaut")), expected);
    bool found = false;
    const QString stored = recorded(key, &found);
    QCOMPARE(found, records);
    if (records) QCOMPARE(stored, QStringLiteral("défaut"));
}

void TstLang::recordsOncePerKey()
{
    // Escaped when recorded, and never rewritten once there.
    QCOMPARE(GetMsg("msg29", "ligne 1\r\nligne 2 \\"), QStringLiteral("ligne 1\r\nligne 2 \\"));
    QCOMPARE(recorded("msg29"), QStringLiteral("ligne 1\\r\\fligne 2 \\\\"));
    QFile f(FichierLangueDefaut());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    const QDateTime stamp = QFileInfo(FichierLangueDefaut()).lastModified();

    QCOMPARE(GetMsg("msg29", "autre texte"), QStringLiteral("autre texte"));
    QCOMPARE(GetMsg("msg29", "ligne 1\r\nligne 2 \\"), QStringLiteral("ligne 1\r\nligne 2 \\"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);
    QCOMPARE(QFileInfo(FichierLangueDefaut()).lastModified(), stamp);

    // A key with an empty recorded value counts as recorded.
    writeFile(FichierLangueDefaut(), {"[other]", "msg7="});
    QCOMPARE(GetMsg("msg7", "x"), QStringLiteral("x"));
    QCOMPARE(recorded("msg7"), QString(""));
}

void TstLang::twoDefaultKeys()
{
    // With default.ini current, each call site shows its own default, whatever was recorded first.
    QCOMPARE(Msg(98, 1), MessageTable::defaultText(98, 1));
    QVERIFY(ChangeLangue("default"));
    QCOMPARE(FichierLangue(), FichierLangueDefaut());
    QCOMPARE(Msg(98, 0), QStringLiteral("Fichier non trouvé"));
    QCOMPARE(Msg(98, 1), QStringLiteral("Veuillez selectionner au moins une entree"));
    QCOMPARE(Msg(50, 0), MessageTable::defaultText(50, 0));
    QCOMPARE(Msg(50, 1), MessageTable::defaultText(50, 1));
    QCOMPARE(recorded("msg98"), QStringLiteral("Veuillez selectionner au moins une entree"));
    QCOMPARE(recorded("msg50"), MessageTable::defaultText(50, 0));

    // A real translation replaces both.
    writeFile(userLang() + "English.ini", {"[other]", "msg98=File not found"});
    QVERIFY(ChangeLangue("English"));
    QCOMPARE(Msg(98, 0), QStringLiteral("File not found"));
    QCOMPARE(Msg(98, 1), QStringLiteral("File not found"));
}

// ---- INI helpers --------------------------------------------------------------------------------

void TstLang::profileRead_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<QString>("section");
    QTest::addColumn<bool>("defaultFile");
    QTest::addColumn<QString>("expected");
    const QString longValue = QString(1023, u'a') + QStringLiteral("bcd");
    QTest::newRow("value") << "cle" << "d" << "S" << false << "valeur";
    QTest::newRow("case-insensitive") << "CLE" << "d" << "s" << false << "valeur";
    QTest::newRow("cut at 1023") << "long" << "" << "S" << false << QString(1023, u'a');
    QTest::newRow("missing key") << "absente" << "d" << "S" << false << "d";
    QTest::newRow("empty value") << "vide" << "d" << "S" << false << "d";
    QTest::newRow("missing section") << "cle" << "d" << "T" << false << "d";
    QTest::newRow("default file and section") << "cle" << "d" << "" << true << "du profil";
    QTest::newRow("default file, named section") << "cle" << "d" << "S" << true << "section S";
}

void TstLang::profileRead()
{
    QFETCH(QString, key);
    QFETCH(QString, defaultText);
    QFETCH(QString, section);
    QFETCH(bool, defaultFile);
    QFETCH(QString, expected);
    const QString file = m_env->root() + "profil.ini";
    writeFile(file, {"[S]", "cle = valeur", "long=" + QString(1023, u'a') + "bcd", "vide="});
    writeFile(m_env->programFolder() + "Korvalo2.ini", {"[Korvalo2]", "cle=du profil", "[S]", "cle=section S"});
    ScriptedQuestions questions;
    QCOMPARE(INIProfileRead(key, defaultText, section, defaultFile ? QString() : file), expected);
    QVERIFY(questions.asked.isEmpty());
}

void TstLang::profileReadError()
{
    ScriptedQuestions questions;
    const QString folder = m_env->newFolder("pas-un-fichier.ini");
    QCOMPARE(INIProfileRead("cle", "d", "S", folder), QStringLiteral("d"));
    const QStringList texts = questions.texts("message");
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts[0].startsWith("ERREUR INIProfileRead ") && texts[0].size() > 22, qPrintable(texts[0]));
    QCOMPARE(questions.asked[0].flags, 0);
    QCOMPARE(questions.asked[0].title, QString());
}

void TstLang::profileWriteAndFreshRead()
{
    const QString file = m_env->root() + "ecrit.ini";
    QFile::remove(file);
    INIProfileWrite("cle", "un", "S", file);
    QCOMPARE(INIProfileRead("cle", "", "S", file), QStringLiteral("un"));
    // Changed behind our back, same size: the next read sees it.
    writeFile(file, {"[S]", "cle=deux"});
    writeFile(file, {"[S]", "cle=tro"});
    QCOMPARE(INIProfileRead("cle", "", "S", file), QStringLiteral("tro"));
    INIProfileWrite("autre", "x", "", "");
    QCOMPARE(LireIni(m_env->programFolder() + "Korvalo2.ini", "Korvalo2", "autre"), QStringLiteral("x"));
}

// ---- Window translation -------------------------------------------------------------------------

namespace {

QMainWindow *makeFixtureWindow()
{
    auto *w = new QMainWindow;
    w->setObjectName("fixWin");
    w->setWindowTitle("Fenêtre");
    auto *central = new QWidget(w);   // unnamed container: its children are still translated
    w->setCentralWidget(central);
    auto add = [](QObject *o, const char *name, int index = -1) {
        o->setObjectName(QString::fromLatin1(name));
        if (index >= 0) o->setProperty(kIndexProperty, index);
        return o;
    };
    add(new QLabel("Titre", central), "lblTitre");
    add(new QLabel(central), "lblVide");
    auto *bt = new QPushButton("Annuler", central);
    add(bt, "btAnnuler");
    bt->setToolTip("Ferme");
    add(new QCheckBox("Case", central), "chk", 0);
    add(new QRadioButton("Option 0", central), "opt", 0);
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

    auto *menu = new QMenu("&Fichier", w);
    add(menu, "mFichier");
    w->menuBar()->addMenu(menu);
    menu->addAction(qobject_cast<QAction *>(add(new QAction("Récent 0", w), "mRecent", 0)));
    menu->addSeparator();
    menu->addAction(qobject_cast<QAction *>(add(new QAction("Récent 3", w), "mRecent", 3)));

    auto *aide = new QMenu("&Aide");   // owned by nobody, shown by this window
    add(aide, "mAide");
    QObject::connect(w, &QObject::destroyed, aide, &QObject::deleteLater);
    w->menuBar()->addMenu(aide);

    auto *bar = new QToolBar(w);
    add(bar, "Toolbar1");
    w->addToolBar(bar);
    bar->addAction("Ajouter")->setToolTip("Ajouter une entrée");
    bar->addSeparator();
    bar->addAction("Ouvrir")->setToolTip("Ouvrir");

    // Other windows owned by this one keep their own texts: a dialog and an MDI child.
    auto *child = new QDialog(w);
    add(child, "frmAutre");
    add(new QLabel("Titre", child), "lblTitre");
    auto *mdi = new QMdiArea(central);
    auto *doc = new QWidget;
    add(doc, "Form1");
    add(new QLabel("Titre", doc), "lblTitre");
    mdi->addSubWindow(doc);
    return w;
}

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
    for (; o && o != form; o = o->parent()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && (qobject_cast<QMdiSubWindow *>(w) || (w->isWindow() && !qobject_cast<QMenu *>(w)))) return false;
    }
    return true;
}

// The text of one property of the control named `name` (with array index `index`, -1 for none).
QString controlText(QMainWindow *w, const QString &name, int index, const QString &what)
{
    if (what == "Caption") return w->windowTitle();
    QObject *o = nullptr;
    const QList<QObject *> all = w->findChildren<QObject *>(name);
    for (QObject *c : all)
        if (ownedBy(c, w) && (index < 0 || c->property(kIndexProperty).toInt() == index)) o = c;
    for (QAction *a : w->menuBar()->actions())   // menus that have no owner
        if (!o && a->menu<QMenu *>() && a->menu<QMenu *>()->objectName() == name) o = a->menu<QMenu *>();
    if (!o) return "<no control>";
    if (what.startsWith("button")) return qobject_cast<QToolBar *>(o)->actions().at(what.mid(6).toInt() - 1)->toolTip();
    if (what == "toolTip") return qobject_cast<QWidget *>(o)->toolTip();
    if (auto *a = qobject_cast<QAction *>(o)) return a->text();
    if (auto *m = qobject_cast<QMenu *>(o)) return m->title();
    if (auto *g = qobject_cast<QGroupBox *>(o)) return g->title();
    if (auto *c = qobject_cast<QComboBox *>(o)) return c->currentText();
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
    QTest::newRow("empty value leaves it") << "Toolbar1" << -1 << "button3" << "Ouvrir";
    QTest::newRow("toolbar without tool tip key") << "Toolbar1" << -1 << "toolTip" << "";
}

void TstLang::appliqueLangueKeys()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QString, what);
    QFETCH(QString, expected);
    writeFile(progLang() + "English.ini", fixtureLanguage());
    QVERIFY(ChangeLangue("English"));
    std::unique_ptr<QMainWindow> w(makeFixtureWindow());
    AppliqueLangue(w.get());
    QCOMPARE(controlText(w.get(), name, index, what), expected);
    // A dialog owned by the window is its own window: translated only by itself.
    QCOMPARE(w->findChild<QDialog *>("frmAutre")->findChild<QLabel *>("lblTitre")->text(), QStringLiteral("Titre"));
    QCOMPARE(w->findChild<QWidget *>("Form1")->findChild<QLabel *>("lblTitre")->text(), QStringLiteral("Titre"));
}

void TstLang::appliqueLangueWithoutFile()
{
    writeFile(progLang() + "English.ini", fixtureLanguage());
    std::unique_ptr<QMainWindow> w(makeFixtureWindow());
    AppliqueLangue(w.get());   // no current language file
    QCOMPARE(w->windowTitle(), QStringLiteral("Fenêtre"));
    QCOMPARE(controlText(w.get(), "opt", 2, "text"), QStringLiteral("Option 2"));
    QCOMPARE(controlText(w.get(), "Toolbar1", -1, "button1"), QStringLiteral("Ajouter une entrée"));
}

void TstLang::switchingKeepsUntranslated()
{
    writeFile(progLang() + "English.ini", fixtureLanguage());
    writeFile(progLang() + "Espanol.ini", {"[fixWin]", "lblTitre_C=Título"});
    std::unique_ptr<QMainWindow> w(makeFixtureWindow());
    QVERIFY(ChangeLangue("English"));
    AppliqueLangue(w.get());
    QVERIFY(ChangeLangue("Espanol"));
    AppliqueLangue(w.get());
    QCOMPARE(controlText(w.get(), "lblTitre", -1, "text"), QStringLiteral("Título"));
    QCOMPARE(controlText(w.get(), "btAnnuler", -1, "text"), QStringLiteral("Cancel"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Window"));
}

// ---- Language dialog ----------------------------------------------------------------------------

void TstLang::dialogCycle_data()
{
    QTest::addColumn<QString>("select");     // row to click, "" for none
    QTest::addColumn<QString>("button");     // "btOK", "btAnnuler" or "close"
    QTest::addColumn<QString>("option");     // KVLLangue afterwards ("<unset>" when not written)
    QTest::addColumn<QString>("fileAfter");  // language name current afterwards, "" for none
    QTest::addColumn<int>("langChanges");
    QTest::newRow("preview then cancel") << "English" << "btAnnuler" << "<unset>" << "" << 0;
    QTest::newRow("preview then close box") << "English" << "close" << "<unset>" << "" << 0;
    QTest::newRow("OK") << "English" << "btOK" << "English" << "English" << 1;
    QTest::newRow("OK with no row") << "" << "btOK" << "" << "" << 1;
}

void TstLang::dialogCycle()
{
    QFETCH(QString, select);
    QFETCH(QString, button);
    QFETCH(QString, option);
    QFETCH(QString, fileAfter);
    QFETCH(int, langChanges);
    writeFile(userLang() + "English.ini", {"[frmLang]", "Caption=Change Language", "Label1_C=Select a language"});
    writeFile(progLang() + "Deutsch.ini", {"[frmLang]", "Caption=Sprache"});

    int calls = 0;
    QString fileAtLangChange;
    setLangChangeHandler([&] {
        ++calls;
        fileAtLangChange = FichierLangue();
    });
    bool driven = false;
    QTimer::singleShot(0, this, [&] {
        auto *d = qobject_cast<frmLang *>(QApplication::activeModalWidget());
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Change Langue"));
        QCOMPARE(d->Label1->text(), QStringLiteral("Selectionnez une langue"));
        QCOMPARE(d->lstLang->count(), 2);
        QVERIFY(d->lstLang->selectedItems().isEmpty());
        if (!select.isEmpty()) {
            const auto items = d->lstLang->findItems(select, Qt::MatchExactly);
            QCOMPARE(items.size(), 1);
            d->lstLang->setCurrentItem(items.first());   // as a click does
            QCOMPARE(FichierLangue(), userLang() + select + ".ini");
            QCOMPARE(d->windowTitle(), QStringLiteral("Change Language"));
            QCOMPARE(d->Label1->text(), QStringLiteral("Select a language"));
        }
        if (button == "close") d->close();
        else QTest::mouseClick(d->findChild<QPushButton *>(button), Qt::LeftButton);
        driven = true;
    });
    frmLangShow();
    QVERIFY(driven);
    QVERIFY(!QApplication::activeModalWidget());

    QCOMPARE(LireOption("KVLLangue", "<unset>"), option);
    QCOMPARE(calls, langChanges);
    const QString expectedFile = fileAfter.isEmpty() ? QString() : userLang() + fileAfter + ".ini";
    QCOMPARE(FichierLangue(), expectedFile);
    if (calls) QCOMPARE(fileAtLangChange, expectedFile);
}

void TstLang::dialogPreviewOnlyChangesItself()
{
    writeFile(progLang() + "Deutsch.ini", {"[frmLang]", "Caption=Sprache", "[fixWin]", "Caption=Fenster"});
    std::unique_ptr<QMainWindow> w(makeFixtureWindow());
    frmLang d;
    d.lstLang->setCurrentRow(0);
    QCOMPARE(d.windowTitle(), QStringLiteral("Sprache"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Fenêtre"));
    d.reject();
    QCOMPARE(FichierLangue(), QString());

    // No language at all: the dialog still opens, with an empty list.
    QDir(progLang()).removeRecursively();
    frmLang empty;
    QCOMPARE(empty.lstLang->count(), 0);
}

QTEST_MAIN(TstLang)
#include "tst_lang.moc"
