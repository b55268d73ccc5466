// Column work in the category window at 1 000 000 entries × 10 columns: duplicate, split, merge,
// move and delete a column through the menus' commands (LancerCommande, the dialogs driven as a
// user fills them), each step one undo step of the window's history, timed until the window has
// handled every event and painted. Twice: once on the bare list, once with a filter typed and the
// groups panel shown, so that the filter's index and the groups follow the columns too. Each line
// gives the time, the resident memory it added and the step's peak; the list's own growth (the
// new column) and the history's budget are beside it. Then the window, its history full, is
// closed: the resident memory must come back to within 64 MiB of what it was before it opened.
//
//   bench_columnwork [entries]      1 000 000 by default
#include "CategoryGen.h"
#include "CategoryListView.h"
#include "Commandes.h"
#include "EntryCommands.h"
#include "EtapeCategorie.h"
#include "Form1.h"
#include "Form1Filtre.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "MDIForm1.h"
#include "Options.h"
#include "Ouvrir.h"
#include "Paths.h"
#include "Questions.h"
#include "RendreMemoire.h"
#include "Sauver.h"
#include "TableFile.h"
#include "ShapeCommands.h"
#include "frmEditerColonnes.h"
#include "frmFusionner.h"
#include "frmSeparerEn2.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>

#include <chrono>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kButSecondes = 1.0;
constexpr double kButFermeture = 64.0;   // MiB above what the program held before the window
constexpr double kMarge = 16.0;          // MiB of slack on a step's memory

// Every question answered Yes: the column editor's "delete that column?".
class OuiATout : public QuestionsAnnulees
{
public:
    int message(const QString &, int, const QString &) override { return 6; }
};

// The peak resident memory from now on (the kernel's high-water mark, reset).
void remettrePic()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// Acts on the next modal dialog of that name once it is in front.
void quandDialogue(const char *nom, std::function<void(QWidget *)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, nom, action] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w->objectName() != QLatin1String(nom)) return;
        timer->stop();
        timer->deleteLater();
        action(w);
    });
    timer->start();
}

// Until the window has nothing left to do: queued calls, timers of 0, the paint.
void terminer(Form1 *f)
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f->ListView1->viewport()->repaint();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

struct Mesure
{
    std::string nom;
    double secondes = 0, rss = 0, pic = 0, liste = 0, histoire = 0;
};

std::vector<Mesure> g_mesures;

void mesurer(const std::string &nom, Form1 *f, const QString &commande, const std::function<void()> &dialogue)
{
    KvlListModel &lv = *f->list();
    terminer(f);
    malloc_trim(0);
    const double rssAvant = BenchGen::rssMiB();
    const double listeAvant = double(lv.memoryBytes()) / kMiB;
    remettrePic();
    dialogue();
    const auto t0 = Clock::now();
    LancerCommande(commande, {f, f, nullptr});
    terminer(f);
    Mesure m;
    m.nom = nom;
    m.secondes = since(t0);
    m.pic = BenchGen::peakRssMiB() - rssAvant;
    m.rss = BenchGen::rssMiB() - rssAvant;
    m.liste = double(lv.memoryBytes()) / kMiB - listeAvant;
    g_mesures.push_back(m);
    std::printf("  %-44s %7.3f s  rss %+8.1f MiB  peak %+8.1f MiB  list %+8.1f MiB  columns %d  history %d\n", nom.c_str(),
                m.secondes, m.rss, m.pic, m.liste, lv.columnCount(), f->Histoire()->count());
    std::fflush(stdout);
}

// The five operations, the column count back at ten afterwards.
void tour(Form1 *f, const std::string &suffixe)
{
    mesurer("duplicate Colonne 2" + suffixe, f, QStringLiteral("mDupliquerUneColonne"), [] {
        quandDialogue("frmSeparerEn2", [](QWidget *w) {
            auto *d = qobject_cast<frmSeparerEn2 *>(w);
            d->C1->setCurrentIndex(1);
            d->nom->setText(QStringLiteral("Copie"));
            d->btDupliquer->click();
        });
    });
    mesurer("split Colonne 4 at \" \"" + suffixe, f, QStringLiteral("mSeparer1ColonneEn2"), [] {
        quandDialogue("frmSeparerEn2", [](QWidget *w) {
            auto *d = qobject_cast<frmSeparerEn2 *>(w);
            d->C1->setCurrentIndex(4);
            d->nom->setText(QStringLiteral("Suite"));
            d->Separateur->setText(QStringLiteral(" "));
            d->btseparer->click();
        });
    });
    mesurer("merge Colonne 2 and Copie" + suffixe, f, QStringLiteral("mFusionner2Colonnes"), [] {
        quandDialogue("frmFusionner", [](QWidget *w) {
            auto *d = qobject_cast<frmFusionner *>(w);
            d->C1->setCurrentIndex(1);
            d->C2->setCurrentIndex(2);
            d->Separateur->setText(QStringLiteral("-"));
            d->btfusionner->click();
        });
    });
    mesurer("move Colonne 1 right" + suffixe, f, QStringLiteral("editcat"), [] {
        quandDialogue("frmEditerColonnes", [](QWidget *w) {
            auto *d = qobject_cast<frmEditerColonnes *>(w);
            d->lstColonne3->setCurrentRow(0);
            d->btDescendre->click();
            d->Command4->click();
        });
    });
    mesurer("delete Suite" + suffixe, f, QStringLiteral("editcat"), [] {
        quandDialogue("frmEditerColonnes", [](QWidget *w) {
            auto *d = qobject_cast<frmEditerColonnes *>(w);
            d->lstColonne1->setCurrentIndex(d->lstColonne1->findText(QStringLiteral("Suite")));
            d->btSupprimer->click();
            d->Command4->click();
        });
    });
}

void profil(const QString &dir)
{
    BenchGen::programProfile(dir);
    EcrireOption(QStringLiteral("Groupes"), QStringLiteral("0"));
}

QString fabriquer(const QString &dossier, int entrees)
{
    const QString fichier = dossier + QStringLiteral("/colonnes%1.kvl").arg(entrees);
    if (QFileInfo::exists(fichier)) return fichier;
    KvlListModel lv;
    KvlClass cat;
    cat.setMyLV(&lv);
    BenchGen::fillCategory(lv, entrees, 10, true);
    const QString travail = dossier + QStringLiteral("/travail/");
    QDir().mkpath(travail);
    cat.setTmpFolder(travail);
    cat.setCheminReel(fichier);
    if (!SauverFormat2(&cat)) return QString();
    return fichier;
}

void ligneBut(const std::string &nom, double valeur, const char *unite, double borne, const std::string &extra = {})
{
    std::printf("%-56s %9.3f %-4s <= %8.2f %-4s %-6s %s\n", nom.c_str(), valeur, unite, borne, unite,
                valeur <= borne ? "met" : "missed", extra.c_str());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    // A number among the arguments is the size; the others (scripts/bench hands every bench the
    // same) are not this program's.
    int entrees = 1000000;
    for (int i = 1; i < argc; ++i) {
        bool nombre = false;
        const int n = QByteArray(argv[i]).toInt(&nombre);
        if (nombre) entrees = qMax(1000, n);
    }

    QTemporaryDir racine;
    const QString dossier =
        qEnvironmentVariableIsSet("KVL_BENCH_ROOT") ? qEnvironmentVariable("KVL_BENCH_ROOT") : racine.path();
    QDir().mkpath(dossier);
    profil(dossier + QStringLiteral("/profil"));
    const QString fichier = fabriquer(dossier, entrees);
    if (fichier.isEmpty()) {
        std::fprintf(stderr, "the category was not written\n");
        return 1;
    }

    OuiATout oui;
    setQuestions(&oui);
    ReglerAllocateur();   // as the program does at its start
    InstallerFenetres();
    InstallerOperationsEntrees();
    InstallerFormeCategorie();
    MDIForm1 cadre;
    cadre.resize(1280, 900);
    cadre.show();
    QCoreApplication::processEvents();
    malloc_trim(0);
    const double rssAvantFenetre = BenchGen::rssMiB();

    auto t0 = Clock::now();
    if (!OuvrirFichier(fichier, 2, false)) return 1;
    Form1 *f = cadre.categoryWindows().value(0);
    if (!f) return 1;
    f->showMaximized();
    terminer(f);
    const double ouverture = since(t0);
    malloc_trim(0);
    const double rssOuverte = BenchGen::rssMiB();
    const double liste = double(f->list()->memoryBytes()) / kMiB;
    const double budget = double(BudgetHistoire(f->list()->memoryBytes())) / kMiB;
    std::printf("bench_columnwork: %d entries x 10 columns, opened in %.3f s; list %.1f MiB, history budget %.1f MiB, "
                "resident %.1f MiB before the window, %.1f MiB with it\n",
                entrees, ouverture, liste, budget, rssAvantFenetre, rssOuverte);

    std::printf("bare list\n");
    tour(f, "");
    std::printf("filter typed, groups panel shown\n");
    f->mGroupes_Click();
    f->Filtre()->txtFiltre->setText(QStringLiteral("piano"));
    terminer(f);
    while (f->Filtre()->enAttente()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("  filtered: %d rows shown\n", f->Filtre()->affichees());
    tour(f, ", filtered");
    f->Filtre()->txtFiltre->clear();
    f->mGroupes_Click();
    terminer(f);

    malloc_trim(0);
    const double rssTravail = BenchGen::rssMiB();
    t0 = Clock::now();
    f->mykvl->setIlFautSauver(false);
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    const double fermeture = since(t0);
    const double rssFermee = BenchGen::rssMiB();
    std::printf("closed in %.3f s: resident %.1f MiB after the column work, %.1f MiB once closed (%.1f before the "
                "window; the allocator holds %.1f MiB in use)\n",
                fermeture, rssTravail, rssFermee, rssAvantFenetre, double(BenchGen::heapInUse()) / kMiB);

    std::printf("\nGoals at %d entries\n", entrees);
    for (const Mesure &m : g_mesures) {
        ligneBut(m.nom + ", time", m.secondes, "s", kButSecondes);
        // A step adds at most its new column to the list, and what the history holds within
        // its budget.
        const double borne = std::max(0.0, m.liste) + budget + kMarge;
        char extra[96];
        std::snprintf(extra, sizeof extra, "(list %+.1f MiB, budget %.1f MiB)", m.liste, budget);
        ligneBut(m.nom + ", resident added", m.rss, "MiB", borne, extra);
    }
    ligneBut("window closed: resident above before it opened", rssFermee - rssAvantFenetre, "MiB", kButFermeture);
    setQuestions(nullptr);
    return 0;
}
