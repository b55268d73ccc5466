// Takes the documentation's screenshots of the real windows over the sample collection:
// the main window with two categories, the entry editor, the search window and the print
// preview, in the program's own French or, given a language's name, in that language (the
// guide of that language shows them). scripts/screenshots runs it under Xvfb in a throw-away
// profile.
#include "CategoryListView.h"
#include "Form1.h"
#include "Installation.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "KvlRoutines.h"
#include "MDIForm1.h"
#include "Options.h"
#include "Ouvrir.h"
#include "PluginHost.h"
#include "frmPrint.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

QString g_out;
bool g_ok = true;

void save(QWidget *w, const char *name)
{
    const QString path = g_out + QString::fromLatin1(name);
    if (!w->grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        g_ok = false;
    }
}

// Once the next modal window shows: let it settle, act on it, take it (when named), close it.
void onModal(const char *name, std::function<void(QWidget *)> act = {})
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [=] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) {
            QTimer::singleShot(50, *poll);
            return;
        }
        if (act) act(w);
        if (!name) return;
        QTimer::singleShot(1200, w, [w, name] {
            save(w, name);
            w->close();
        });
    };
    QTimer::singleShot(50, *poll);
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvalo2"));
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: kvl_screenshots <collection.kvl> <output folder> [language]\n");
        return 2;
    }
    // The frame takes the language chosen in the options as it loads.
    const QString langue = argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString();
    EcrireOption(QStringLiteral("KVLLangue"), langue.isEmpty() ? QStringLiteral("default") : langue);
    const bool francais = langue.isEmpty();
    g_out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + u'/';
    QDir().mkpath(g_out);
    InstallerProgramme();
    // A window nobody answers would keep the script waiting: give up after a minute.
    QTimer::singleShot(60000, &app, [] {
        std::fprintf(stderr, "screenshots: a window stayed open\n");
        std::_Exit(3);
    });

    MDIForm1 frame;
    frame.resize(1024, 640);
    frame.show();
    // The sample's comments show as it opens: read, closed.
    onModal(nullptr, [](QWidget *w) { QTimer::singleShot(0, w, &QWidget::close); });
    if (!OuvrirFichier(QString::fromLocal8Bit(argv[1]), 1, true)) return 1;
    Form1 *disques = frame.activeCategoryWindow();

    // A second category, as a reading list comes in from a tab-separated text file.
    QTemporaryDir work;
    const QString livres = work.path() + (francais ? QStringLiteral("/Livres.txt") : QStringLiteral("/Books.txt"));
    QFile f(livres);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(francais ? "Titre\tAuteur\tAnn\xc3\xa9" "e\r\n" : "Title\tAuthor\tYear\r\n");
    f.write("L'\xc3\x89tranger\tCamus\t1942\r\nLes Mis\xc3\xa9rables\tHugo\t1862\r\n"
            "Madame Bovary\tFlaubert\t1857\r\nDu c\xc3\xb4t\xc3\xa9 de chez Swann\tProust\t1913\r\n");
    f.close();
    // As the Open dialog does: its plug-in types follow the built-in ones, in this order.
    const FiltresPlugins plugins = FiltresOuverture();
    ListePluginsOuverture() = plugins.noms;
    if (!OuvrirFichier(livres, int(plugins.noms.indexOf(QStringLiteral("plainrows"))) + 4, true)) return 1;
    disques->action(QStringLiteral("mMosaiqueVerticale"))->trigger();
    frame.MDIArea->setActiveSubWindow(disques);
    // An album with its cover, in the list and in the editor.
    KvlListModel *lv = disques->list();
    int withCover = 1;
    for (int n = 1; n <= lv->count(); ++n)
        if (lv->text(n) == QLatin1String("Daft Punk")) withCover = n;
    lv->setCurrent(withCover);
    lv->setSelected(withCover, true);
    disques->ListView1->scrollTo(disques->ListView1->model()->index(withCover - 1, 0));
    disques->AfficheImageEnCours(withCover);
    settle(600);
    save(&frame, "fenetre.png");

    onModal("editeur.png");
    Routines().EditerEntrees(disques->mykvl, false, true);

    onModal("recherche.png", [](QWidget *w) {
        if (auto *t = w->findChild<QLineEdit *>(QStringLiteral("Text1"))) t->setText(QStringLiteral("jazz"));
        if (auto *b = w->findChild<QPushButton *>(QStringLiteral("btDudazidoz"))) b->click();
    });
    Routines().Rechercher(disques->mykvl);

    // The preview's advice on column widths comes first.
    onModal(nullptr, [](QWidget *hint) {
        if (auto *ok = hint->findChild<QPushButton *>(QStringLiteral("btYes"))) ok->click();
        onModal("apercu.png", [](QWidget *preview) {
            if (auto *printers = preview->findChild<QComboBox *>(QStringLiteral("Combo1")))
                printers->setCurrentText(ImprimantePdf());
        });
    });
    Routines().ImprimerListe(disques->list(), disques->ListView1, disques->mykvl->TmpFolder(), QStringLiteral("Collection"));

    // The throw-away profile goes with everything in it: nothing to save or ask.
    return g_ok ? 0 : 1;
}
