#pragma once
// Shared by the tests of the table plug-ins (gridbook, plainrows): a sink that records the
// table a reader hands over, a category list written out the same way, and the program's
// main window ready to open files through the plug-ins the build put in its plug-in folder.
#include "CollectedTable.h"
#include "KvlListModel.h"
#include "Cadre.h"
#include "MDIForm1.h"
#include "Options.h"
#include "Ouvrir.h"
#include "PluginHost.h"
#include "RemiseCategorie.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"

#include <QApplication>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <memory>

// A category list in the same form: the column titles, then every entry with all its cells.
inline QStringList tableOf(const KvlListModel &lv)
{
    QStringList out;
    QStringList titles;
    for (int k = 1; k <= lv.columnCount(); ++k) titles << lv.column(k).Text;
    if (!titles.isEmpty()) out << titles.join(u'|');
    for (int n = 1; n <= lv.count(); ++n) {
        QStringList cells{lv.text(n)};
        for (int j = 1; j < lv.columnCount(); ++j) cells << lv.subItem(n, j);
        out << cells.join(u'|');
    }
    return out;
}

// Make it in initTestCase: a temporary profile, scripted questions, the open routines and a
// main window; the plug-ins are those of the build's plug-in folder, registered.
class TablePluginRoads
{
public:
    TablePluginRoads()
        : env(std::make_unique<TestEnv>()), questions(std::make_unique<ScriptedQuestions>()),
          files(env->newFolder(QStringLiteral("files")))
    {
        EcrireOption(QStringLiteral("TempFolder"), env->newFolder(QStringLiteral("temp")));
        EcrireOption(QStringLiteral("AffImg"), QStringLiteral("1"));
        frame = nouveauCadre();
        setDossierPluginsForTesting(QStringLiteral(KVL_BIN_DIR "/plugins"));
        ListerPlugins();   // registers them, so that each test may create them by name
        // A workbook of several tables asks for its sheet: unless a test answers itself, the
        // sheet chosen at first is read.
        m_feuilles.setInterval(5);
        QObject::connect(&m_feuilles, &QTimer::timeout, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (!choisirFeuilleParDefaut || !w || !w->isVisible() || w->objectName() != QLatin1String("frmFeuilles")) return;
            if (auto *ok = w->findChild<QPushButton *>(QStringLiteral("btOK"))) ok->click();
        });
        m_feuilles.start();
    }
    ~TablePluginRoads()
    {
        frame.reset();
        setDossierPluginsForTesting(QString());
    }
    // What the host itself told the user.
    QStringList messages() const { return questions->texts(QStringLiteral("message")); }
    // The Open dialog answered with `file` under the filter of plug-in `name`.
    void openThroughDialog(const QString &file, const QString &name)
    {
        const FiltresPlugins plugins = FiltresOuverture();
        questions->fileAnswers << ScriptedQuestions::files({file}, int(plugins.noms.indexOf(name)) + 4);
        OuvrirCategorieDialogue();
    }

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScriptedQuestions> questions;
    std::unique_ptr<MDIForm1> frame;
    QString files;
    bool choisirFeuilleParDefaut = true;

private:
    QTimer m_feuilles;
};
