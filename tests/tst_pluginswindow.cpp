// The plug-ins window with the test plug-ins: only the "other" plug-ins are listed, the chosen
// one is described and started on the category, whose entries are keyed again afterwards.
#include "EntryFixtures.h"
#include "KvlClass.h"
#include "KvlRoutines.h"
#include "ModalDriver.h"
#include "PluginHost.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "frmPlugins.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using EntryFixtures::make;

// Each slot points the plug-in folder at a fresh copy of the libraries it needs, so the windows
// see only those.
class TstPluginsWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Clears the recorded questions so each slot counts only its own messages.
    void init() { m_questions->asked.clear(); }
    void listeEtDescription();
    void demarrerRenumerote();
    void pluginEnEchec();
    void sansPlugin();

private:
    QString dossierPlugins(const QStringList &fichiers);
    QStringList liste(const frmPlugins &f) const;

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ScriptedQuestions> m_questions;
};

void TstPluginsWindow::initTestCase()
{
    m_env = std::make_unique<TestEnv>();
    m_questions = std::make_unique<ScriptedQuestions>();
    // Installs the plug-ins window once for the whole run.
    InstallerFenetrePlugins();
}

// Copies each named library from KVL_TEST_PLUGIN_DIR into a new folder under the same name;
// returns an empty string as soon as one copy fails.
QString TstPluginsWindow::dossierPlugins(const QStringList &fichiers)
{
    const QString dossier = m_env->newFolder();
    for (const QString &f : fichiers)
        if (!QFile::copy(QStringLiteral(KVL_TEST_PLUGIN_DIR "/") + f, dossier + f)) return QString();
    return dossier;
}

// The texts of List1's rows, in display order.
QStringList TstPluginsWindow::liste(const frmPlugins &f) const
{
    QStringList out;
    for (int i = 0; i < f.List1->count(); ++i) out << f.List1->item(i)->text();
    return out;
}

void TstPluginsWindow::listeEtDescription()
{
    // Of the four libraries, only t_other and two.dots are "other" plug-ins, so only those two are
    // listed.
    const QString dossier = dossierPlugins({"t_other.so", "t_open.so", "two.dots.so", "t_export.so"});
    QVERIFY(!dossier.isEmpty());
    setDossierPluginsForTesting(dossier);
    auto cat = make({"Titre"}, {});
    frmPlugins f;
    f.Categorie = &cat->kvl;
    // This number must turn up as the plug-in's Hwnd, showing that initme ran before the
    // description was read.
    f.FenetreHwnd = 77;
    f.Form_Load();

    QCOMPARE(liste(f), QStringList({"t_other", "two.dots"}));
    QCOMPARE(f.List1->currentRow(), 0);
    QVERIFY(f.Plugin);
    QCOMPARE(f.Plugin->property("Hwnd").toInt(), 77);   // initme came first
    // Plain text keeps the Author and Website markup literal instead of rendering it.
    QCOMPARE(f.Label1->textFormat(), Qt::PlainText);
    QCOMPARE(f.Label1->text(),
             QStringLiteral("Plug-in de test\r\n\r\nDescription : other\r\n\r\nVersion : 2.0.17\r\n\r\n"
                            "Author : <b>Testeur</b>\r\n\r\nWebsite : <a href=\"http://x.example\">site</a>\r\n\r\n"
                            "Email : test@example.org"));
    QVERIFY(f.btLancePlugin->isEnabled());

    // Every choice makes a fresh object and hands it the category again.
    f.Plugin->setProperty("premier", true);
    f.List1->setCurrentRow(1);
    f.List1->setCurrentRow(0);
    QVERIFY(f.Plugin && !f.Plugin->property("premier").isValid());
    QCOMPARE(f.Plugin->property("Hwnd").toInt(), 77);
    QVERIFY(m_questions->texts("message").isEmpty());
}

void TstPluginsWindow::demarrerRenumerote()
{
    setDossierPluginsForTesting(dossierPlugins({"t_other.so"}));
    // One keyed entry; the plug-in adds three with no key, so four are expected.
    auto cat = make({"Titre", "Valeur"}, {"Zeta|z"});
    // Through the registry and the real modal window, as the category window's menu opens it.
    QVERIFY(Routines().AfficherPlugins);
    // Presses the start button on the modal window that AfficherPlugins opens next.
    clickOnNextModal(QStringLiteral("btLancePlugin"));
    Routines().AfficherPlugins(&cat->kvl, 5);

    // The plug-in added three entries without keys; every entry has its key again.
    QCOMPARE(cat->list.count(), 4);
    QStringList cles;
    for (int i = 1; i <= 4; ++i) cles << cat->list.key(i);
    QCOMPARE(cles, QStringList({"k1", "k2", "k3", "k4"}));
    QVERIFY(cat->kvl.IlFautSauver());
    // The modal window is closed once the plug-in has run.
    QVERIFY(!QApplication::activeModalWidget());
}

void TstPluginsWindow::pluginEnEchec()
{
    // Its initme throws: reported by name, nothing described, nothing to start.
    setDossierPluginsForTesting(dossierPlugins({"t_throws.so"}));
    auto cat = make({"Titre"}, {});
    frmPlugins f;
    f.Categorie = &cat->kvl;
    // t_throws is listed, but its failed initme leaves no object, an empty description, a disabled
    // start button and one message.
    f.Form_Load();
    QCOMPARE(liste(f), QStringList({"t_throws"}));
    QVERIFY(!f.Plugin);
    QVERIFY(f.Label1->text().isEmpty());
    QVERIFY(!f.btLancePlugin->isEnabled());
    const QStringList messages = m_questions->texts("message");
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages.first().contains("t_throws"));
}

void TstPluginsWindow::sansPlugin()
{
    // A folder that does not exist gives an empty list; closing changes no entry and asks nothing.
    setDossierPluginsForTesting(m_env->root() + "absent/");
    auto cat = make({"Titre"}, {"Un"});
    frmPlugins f;
    f.Categorie = &cat->kvl;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.List1->count(), 0);
    QVERIFY(!f.btLancePlugin->isEnabled());
    f.btFermer->click();
    QVERIFY(!f.isVisible());
    QCOMPARE(cat->list.count(), 1);
    QVERIFY(m_questions->asked.isEmpty());
}

QTEST_MAIN(TstPluginsWindow)
#include "tst_pluginswindow.moc"
