// A collector's evening through the real windows, in one profile and in order: each step starts
// from what the step before left, as a user's evening does. The program's own message and input
// boxes and every dialog are the real ones, answered as they show; only the platform's file,
// folder, font and printer dialogs are scripted.
#include "Commandes.h"
#include "Demarrage.h"
#include "Environment.h"
#include "Form1.h"
#include "Helpers.h"
#include "Installation.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "MDIForm1.h"
#include "MediaFixtures.h"
#include "ModalDriver.h"
#include "ModalScenario.h"
#include "Options.h"
#include "Paths.h"
#include "PluginHost.h"
#include "QtQuestions.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "frmAddCategorie2.h"
#include "frmChangeImage.h"
#include "frmEditEntree.h"
#include "frmPreEnregistre.h"
#include "frmDragAndDrop.h"
#include "frmOptions.h"
#include "frmTip.h"
#include "frmCompare1.h"
#include "frmCompare2.h"
#include "EcrireExport.h"
#include "frmPrint.h"
#include "LectureClasseur.h"
#include "MiseEnTableau.h"
#include "TablePluginTests.h"
#include "frmPreter.h"
#include "frmStat.h"
#include "frmDudazidoz.h"
#include "frmExport.h"
#include "frmFusionner.h"
#include "frmSeparerEn2.h"
#include "frmSuppr.h"
#include "frmSupprImg.h"
#include "CategoryListView.h"
#include "Ouvrir.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTreeWidget>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QHeaderView>
#include <QMdiArea>
#include <QMessageBox>
#include <QMenu>
#include <QProcess>
#include <QtTest>
#include <xlsxwriter.h>
#include <memory>

namespace {

// Scripted answers for the platform's dialogs; the program's own boxes stay real and are
// recorded on their way.
class PlatformDialogs : public ScriptedQuestions
{
public:
    explicit PlatformDialogs(Questions *real) : m_real(real) {}
    int message(const QString &text, int kind, const QString &title) override
    {
        asked.append({QStringLiteral("message"), text, title, kind});
        return m_real->message(text, kind, title);
    }
    QString inputText(const QString &prompt, const QString &defaultText) override
    {
        asked.append({QStringLiteral("input"), prompt, QString(), 0});
        return m_real->inputText(prompt, defaultText);
    }
    int platformMessage(const QString &text, int flags, const QString &title) override
    {
        asked.append({QStringLiteral("platformMessage"), text, title, flags});
        return m_real->platformMessage(text, flags, title);
    }

private:
    Questions *m_real;
};

// Tonight, always: the date placeholders expand to this.
class Tonight : public Environment
{
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 14), QTime(21, 30)); }
};

// The text of a PDF file, or of its page count ("Pages: n"), by poppler's tools.
QString poppler(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Typed as from the keyboard, one character at a time (accents included).
void typeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

void typeInRow(frmEditEntree *ed, int row, const QString &text)
{
    ed->LV->setCurrentItem(ed->LV->topLevelItem(row));
    ed->Combo1->lineEdit()->selectAll();
    typeText(ed->Combo1->lineEdit(), text);
}

// Every entry as "cell|cell|…", without the titles line.
QStringList rowsOf(const KvlListModel &lv)
{
    return tableOf(lv).mid(1);
}

QStringList titlesOf(const KvlListModel &lv)
{
    QStringList out;
    for (int k = 1; k <= lv.columnCount(); ++k) out << lv.column(k).Text;
    return out;
}

void selectOnly(KvlListModel &lv, const QList<int> &positions)
{
    lv.selectAll(false);
    for (int p : positions) lv.setSelected(p, true);
}

// A category with a dependent column asks, as entries are lent or come back, whether the
// entries sharing their value go too: 0 the selected ones alone, 1 with their dependants.
void answerDependants(int option)
{
    onNextModal([option](QWidget *dep) {
        QCOMPARE(dep->objectName(), QStringLiteral("frmSuppDependant"));
        dep->findChildren<QRadioButton *>(QStringLiteral("Option1")).at(option)->click();
        dep->findChild<QPushButton *>(QStringLiteral("btAjouter"))->click();
    });
}

// The user clicks a button of the next modal dialog once it shows, after looking at it.
// `then` runs once it is answered: the next window's driver.
void answerNext(const QString &button, QString *seenText = nullptr, std::function<void(QWidget *)> then = {})
{
    onNextModal([=](QWidget *w) {
        if (seenText) {
            QStringList texts;
            for (auto *l : w->findChildren<QLabel *>())
                if (!l->text().isEmpty()) texts << l->text();
            *seenText = texts.join(u'|');
        }
        auto *b = w->findChild<QPushButton *>(button);
        if (!b) qFatal("no button %s on %s", qPrintable(button), qPrintable(w->objectName()));
        b->click();
        if (then) onNextModal(then);
    });
}

} // namespace

class TestEvening : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<PlatformDialogs> q;
    Tonight tonight;
    MDIForm1 *frame = nullptr;
    QPointer<Form1> disques;   // the category made by hand
    QPointer<Form1> vinyles;   // the one read from a text table
    QString files;             // the user's own files

    Form1 *windowCaptioned(const QString &caption) const
    {
        for (Form1 *f : frame->categoryWindows())
            if (f->Legende() == caption) return f;
        return nullptr;
    }

    // The user picks an item of the active category window's menus, as its menu shows it.
    bool menu(const QString &name)
    {
        Form1 *f = frame->activeCategoryWindow();
        QAction *a = f ? f->action(name) : nullptr;
        if (!a) {
            qWarning("no menu item %s", qPrintable(name));
            return false;
        }
        for (QObject *o : a->associatedObjects())
            if (auto *m = qobject_cast<QMenu *>(o)) emit m->aboutToShow();
        if (!a->isEnabled()) {
            qWarning("menu item %s is greyed", qPrintable(name));
            return false;
        }
        a->trigger();
        return true;
    }

    // A category made through the new-category dialog; `dependent` is the 0-based dependent
    // column, -1 for none.
    Form1 *newCategory(const QStringList &names, int dependent)
    {
        const int before = int(frame->categoryWindows().size());
        onNextModal([=](QWidget *w) {
            auto *d = qobject_cast<frmAddCategorie2 *>(w);
            QVERIFY(d);
            for (int i = 0; i < names.size(); ++i) {
                if (i) d->btAddCol->click();
                typeText(d->Text1, names[i]);
            }
            d->cbDependant->setChecked(dependent >= 0);
            if (dependent >= 0) d->dependantcol->setCurrentIndex(dependent);
            d->btAjouter->click();
        });
        ExecuterCommande(QStringLiteral("addcat"));
        return frame->categoryWindows().size() == before + 1 ? frame->categoryWindows().last() : nullptr;
    }

    void activate(Form1 *f)
    {
        frame->MDIArea->setActiveSubWindow(f);
        QTRY_COMPARE(frame->activeCategoryWindow(), f);
    }

    // The Open dialog answered with `file` under the filter of plug-in `name`: the new window.
    Form1 *openThroughPlugin(const QString &file, const QString &name)
    {
        const int before = int(frame->categoryWindows().size());
        const FiltresPlugins plugins = FiltresOuverture();
        if (!plugins.noms.contains(name)) qFatal("no open plug-in %s", qPrintable(name));
        q->fileAnswers << ScriptedQuestions::files({file}, int(plugins.noms.indexOf(name)) + 4);
        ExecuterCommande(QStringLiteral("ouvrir"));
        if (frame->categoryWindows().size() != before + 1) return nullptr;
        return frame->categoryWindows().last();
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        // A socket folder of its own: other test programs may be running an instance meanwhile.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(env->newFolder(QStringLiteral("run"))));
        files = env->newFolder(QStringLiteral("files"));
        QVERIFY(QFile::copy(QStringLiteral(KVL_BIN_DIR "/astuces.txt"), env->programFolder() + "astuces.txt"));
        setDossierPluginsForTesting(QStringLiteral(KVL_BIN_DIR "/plugins"));
        setEnvironment(&tonight);
        InstallerProgramme();
        q = std::make_unique<PlatformDialogs>(&questions());
        watchForStrayModals();
    }

    void cleanupTestCase()
    {
        delete frame;
        setEnvironment(nullptr);
        setDossierPluginsForTesting(QString());
    }

    // 1. First start: no settings yet.
    void firstStartAndNewCategory()
    {
        QVERIFY(!QFileInfo::exists(Paths::korvaloIni()));
        Demarrage start;
        QVERIFY(start.Main(QString()));
        frame = start.fenetre();
        QVERIFY(frame->isVisible());
        // The tip of the day stands on its own beside the main window.
        frmTip *tip = nullptr;
        QTRY_VERIFY([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if ((tip = qobject_cast<frmTip *>(w)) && w->isVisible()) return true;
            return false;
        }());
        QVERIFY(tip && !tip->lblTipText->text().isEmpty());
        tip->close();
        QVERIFY(TestFiles::readAll(Paths::korvaloIni()).startsWith("[FileInfo]\r\nType=KVL INI FILE\r\n"));

        // Four columns, the artist's one dependent.
        disques = newCategory({"Titre", "Artiste", "Genre", "Sortie"}, 1);
        QCOMPARE(frame->categoryWindows().size(), 1);
        QCOMPARE(titlesOf(*disques->list()), (QStringList{"Titre", "Artiste", "Genre", "Sortie", "Prêté"}));
        QCOMPARE(frame->TabsCount(), 1);
    }

    // 2. Entries through the editor, with pre-recorded genres, a date placeholder and pictures.
    void entriesThroughTheEditor()
    {
        // The genres, recorded once in the pre-recorded texts window.
        onNextModal([](QWidget *w) {
            auto *d = qobject_cast<frmPreEnregistre *>(w);
            QVERIFY(d);
            d->TabStrip1->setCurrentIndex(2);
            for (const char *genre : {"Rock", "Jazz"}) {
                onNextModal([genre](QWidget *box) {
                    typeText(box->findChild<QLineEdit *>(QStringLiteral("Text1")), QString::fromUtf8(genre));
                    box->findChild<QPushButton *>(QStringLiteral("btOk"))->click();
                });
                d->btAdd->trigger();
            }
            d->btOK->click();
        });
        QVERIFY(menu(QStringLiteral("mTxtPreEnregistre")));
        QCOMPARE(disques->list()->column(3).Tag, QStringLiteral("Rock|Jazz"));

        struct Entry { const char *titre, *artiste; int genre; const char *sortie; const char *picture; };
        const Entry entries[] = {{"Blue Train", "Coltrane", 0, "%d", "train.jpg"},
                                 {"Kind of Blue", "Davis", 0, "1959", nullptr},
                                 {"Abbey Road", "Beatles", 1, "1969", "abbey.jpg"},
                                 {"Let It Be", "Beatles", 1, "1970", nullptr}};
        for (const Entry &e : entries) {
            if (e.picture) {
                QImage img(16, 12, QImage::Format_RGB32);
                img.fill(Qt::darkBlue);
                QVERIFY(img.save(files + e.picture));
                q->fileAnswers << ScriptedQuestions::files({files + e.picture});
            }
            QStringList genres;
            onNextModal([&](QWidget *w) {
                auto *ed = qobject_cast<frmEditEntree *>(w);
                QVERIFY(ed);
                typeInRow(ed, 0, QString::fromUtf8(e.titre));
                typeInRow(ed, 1, QString::fromUtf8(e.artiste));
                ed->LV->setCurrentItem(ed->LV->topLevelItem(2));
                for (int i = 0; i < ed->Combo1->count(); ++i) genres << ed->Combo1->itemText(i);
                ed->Combo1->setCurrentIndex(e.genre);
                typeInRow(ed, 3, QString::fromUtf8(e.sortie));
                if (e.picture) {
                    onNextModal([](QWidget *chooser) {
                        auto *c = qobject_cast<frmChangeImage *>(chooser);
                        QVERIFY(c);
                        c->btAjouter->click();   // the platform's file dialog: scripted; closes the chooser
                    });
                    ed->Img_Click();
                }
                ed->btAjouter->click();
            });
            ExecuterCommande(QStringLiteral("addentree"));
            QCOMPARE(genres, (QStringList{"Jazz", "Rock"}));   // offered in order
        }
        KvlListModel &lv = *disques->list();
        // "%d" became tonight's date as it was typed.
        QVERIFY2(QRegularExpression(QStringLiteral("^14\\D12\\D2026$")).match(lv.subItem(1, 3)).hasMatch(),
                 qPrintable(lv.subItem(1, 3)));
        QCOMPARE(rowsOf(lv), (QStringList{"Blue Train|Coltrane|Jazz|" + lv.subItem(1, 3) + "|",
                                          "Kind of Blue|Davis|Jazz|1959|", "Abbey Road|Beatles|Rock|1969|",
                                          "Let It Be|Beatles|Rock|1970|"}));
        QCOMPARE(lv.tag(1), QStringLiteral("train.jpg"));
        QCOMPARE(lv.tag(3), QStringLiteral("abbey.jpg"));
        QVERIFY(QFileInfo::exists(disques->mykvl->TmpFolder() + "abbey.jpg"));
        QVERIFY(disques->mykvl->IlFautSauver());
    }

    // 3. Spreadsheets and a text table come in through the Open dialog's plug-in filters; entries
    // go over to the collection by copy and paste and by drag and drop.
    void importCopyPasteAndDrag()
    {
        const QString xlsx = files + "Livres.xlsx";
        lxw_workbook *wb = workbook_new(QFile::encodeName(xlsx).constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
        const char *cells[3][3] = {{"Titre", "Auteur", "Année"}, {"Dune", "Herbert", "1965"}, {"Ubik", "Dick", "1969"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), cells[r][c], nullptr);
        QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
        Form1 *livres = openThroughPlugin(xlsx, QStringLiteral("gridbook"));
        QVERIFY(livres);
        QCOMPARE(rowsOf(*livres->list()), (QStringList{"Dune|Herbert|1965", "Ubik|Dick|1969"}));

        // Its second sheet holds cells too: the workbook asks, and the first is offered.
        Scenario feuilles;
        feuilles.then("frmFeuilles", [](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("btOK"))->click(); });
        Form1 *table = openThroughPlugin(QStringLiteral(KVL_FIXTURES "/sheets/table.xls"), QStringLiteral("gridbook"));
        QVERIFY(feuilles.done());
        QVERIFY(table);
        QCOMPARE(rowsOf(*table->list()), (QStringList{"Dune|Herbert|1965", "Fondation||1951", "Hypérion|Simmons|", "|orphelin|1", "Ignorée|x|2"}));

        QVERIFY(TestFiles::writeAll(files + "Vinyles.txt", "Titre\tArtiste\r\nBlue Monk\tMonk\r\nSo What\tDavis\r\n"));
        vinyles = openThroughPlugin(files + "Vinyles.txt", QStringLiteral("plainrows"));
        QVERIFY(vinyles);
        QCOMPARE(rowsOf(*vinyles->list()), (QStringList{"Blue Monk|Monk", "So What|Davis"}));
        QCOMPARE(frame->TabsCount(), 4);

        // Copy "Ubik" from the workbook, paste it into the collection with its year in "Sortie".
        activate(livres);
        selectOnly(*livres->list(), {2});
        QVERIFY(menu(QStringLiteral("mCopier")));
        activate(disques);
        QStringList departs;
        onNextModal([&](QWidget *w) {
            auto *map = qobject_cast<frmDragAndDrop *>(w);
            QVERIFY(map);
            departs = map->Departs();
            map->ListView1->setCurrentItem(map->ListView1->topLevelItem(2));
            map->Toolbar1_ButtonClick(QStringLiteral("down"));
            map->btOK->click();
        });
        QVERIFY(menu(QStringLiteral("mColler")));
        QCOMPARE(departs.mid(0, 3), (QStringList{"(1)Titre", "(2)Auteur", "(3)Année"}));
        QCOMPARE(disques->list()->count(), 5);
        QCOMPARE(rowsOf(*disques->list()).last(), QStringLiteral("Ubik|Dick||1969|"));

        // Drag "So What" from the text table onto the collection.
        selectOnly(*vinyles->list(), {2});
        std::unique_ptr<QMimeData> dragged(vinyles->ListView1_OLEStartDrag());
        QVERIFY(dragged);
        onNextModal([](QWidget *w) { qobject_cast<frmDragAndDrop *>(w)->btOK->click(); });
        disques->ListView1_OLEDragDrop(dragged.get());
        vinyles->ListView1_OLECompleteDrag();
        QTRY_COMPARE(disques->list()->count(), 6);
        QVERIFY(rowsOf(*disques->list()).contains(QStringLiteral("So What|Davis|||")));
        QVERIFY(!vinyles->mykvl->IlFautSauver());
    }

    // 4. A folder of music and films scanned into a third category by the folder-scan plug-in.
    void scanAFolder()
    {
        using namespace MediaFixtures;
        const QString tree = env->newFolder(QStringLiteral("media"));
        QDir().mkpath(tree + "Films");
        QVERIFY(TestFiles::writeAll(tree + "01 Intro.mp3", mp3("Intro", 61 * 16000)));
        QVERIFY(TestFiles::writeAll(tree + "02 Fin.mp3", mp3("La fin", 125 * 16000)));
        QVERIFY(TestFiles::writeAll(tree + "Films/Vacances.avi", avi(640, 480, 90000, {{"vids", 1, 25, 90000}})));
        QVERIFY(TestFiles::writeAll(tree + "notes.txt", "pas un media"));

        Form1 *media = newCategory({"Fichier", "Titre", "Durée", "Film"}, -1);
        QVERIFY(media);
        QAction *scan = nullptr;
        for (int i = 0; i < 8; ++i)
            if (media->pluginName(i) == QLatin1String("Vizurerir")) scan = media->mPlugins[i];
        QVERIFY(scan && scan->isVisible());

        QStringList found;
        QString added;
        Scenario s;
        s.then("frm1", [&](QWidget *w) {
             w->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(tree);
             w->findChild<QPushButton *>(QStringLiteral("btSuivant"))->click();
         })
            .then("frm3", [&](QWidget *w) {
                w->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("mp3 avi"));
                auto *kinds = w->findChild<QTreeWidget *>(QStringLiteral("Colonne"));
                const char *wanted[] = {"Nom du Fichier", "mp3 tag Titre", "mp3 durée", "avi durée"};
                for (int r = 0; r < 4; ++r) kinds->topLevelItem(r)->setText(1, QString::fromUtf8(wanted[r]));
                w->findChild<QPushButton *>(QStringLiteral("btGO"))->click();
            })
            .then("frm4", [&](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("btGO"))->click(); })
            .then("VizurerirMessage", [&](QWidget *w) { qobject_cast<QMessageBox *>(w)->button(QMessageBox::Ok)->click(); })
            .then("frmResultat", [&](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("btSave"))->click(); })
            .then("VizurerirMessage", [&](QWidget *w) {
                added = qobject_cast<QMessageBox *>(w)->text();
                qobject_cast<QMessageBox *>(w)->button(QMessageBox::Ok)->click();
            })
            .then("frm1", [&](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("btAnnuler"))->click(); })
            .then("VizurerirQuestion", [&](QWidget *w) { qobject_cast<QMessageBox *>(w)->button(QMessageBox::Yes)->click(); });
        scan->trigger();
        QVERIFY(s.done());
        QCOMPARE(added, QStringLiteral("OK ajouté à la liste"));
        QStringList rows = rowsOf(*media->list());
        rows.sort();
        QCOMPARE(rows, (QStringList{"01 Intro|Intro|1:01||", "02 Fin|La fin|2:05||", "Vacances|* Vacances.avi||1h0|"}));
        QVERIFY(media->mykvl->IlFautSauver());
        activate(disques);
    }

    // 5. Sorting by a column, merging two columns and splitting one again, deleting an entry
    // with the entries that depend on it and its picture.
    void sortMergeSplitDelete()
    {
        activate(disques);
        QHeaderView *header = disques->ListView1->header();
        KvlListModel &lv = *disques->list();
        QStringList titles;
        const auto readTitles = [&] {
            titles.clear();
            for (int n = 1; n <= lv.count(); ++n) titles << lv.text(n);
        };
        // The first column is the sort key of a new list: its first click reverses the order.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, 5));
        readTitles();
        QCOMPARE(titles, (QStringList{"Ubik", "So What", "Let It Be", "Kind of Blue", "Blue Train", "Abbey Road"}));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, 5));
        readTitles();
        QCOMPARE(titles, (QStringList{"Abbey Road", "Blue Train", "Kind of Blue", "Let It Be", "So What", "Ubik"}));

        onNextModal([](QWidget *w) {
            auto *d = qobject_cast<frmFusionner *>(w);
            QVERIFY(d);
            d->C1->setCurrentIndex(d->C1->findText(QStringLiteral("Genre")));
            d->C2->setCurrentIndex(d->C2->findText(QStringLiteral("Sortie")));
            d->Separateur->setText(QStringLiteral(" / "));
            d->btfusionner->click();
        });
        QVERIFY(menu(QStringLiteral("mFusionner2Colonnes")));
        QCOMPARE(titlesOf(lv), (QStringList{"Titre", "Artiste", "Genre", "Prêté"}));
        QCOMPARE(lv.subItem(1, 2), QStringLiteral("Rock / 1969"));

        onNextModal([](QWidget *w) {
            auto *d = qobject_cast<frmSeparerEn2 *>(w);
            QVERIFY(d);
            d->C1->setCurrentIndex(d->C1->findText(QStringLiteral("Genre")));
            d->nom->setText(QStringLiteral("Sortie"));
            d->Separateur->setText(QStringLiteral(" / "));
            d->btseparer->click();
        });
        QVERIFY(menu(QStringLiteral("mSeparer1ColonneEn2")));
        QCOMPARE(titlesOf(lv), (QStringList{"Titre", "Artiste", "Genre", "Sortie", "Prêté"}));
        QStringList afterSplit = rowsOf(lv);
        QCOMPARE(afterSplit.mid(0, 4), (QStringList{"Abbey Road|Beatles|Rock|1969|", "Blue Train|Coltrane|Jazz|" + lv.subItem(2, 3) + "|",
                                                  "Kind of Blue|Davis|Jazz|1959|", "Let It Be|Beatles|Rock|1970|"}));

        // "Abbey Road" goes, and with it the other Beatles album; its picture goes when asked.
        selectOnly(lv, {1});
        QStringList shown;
        onNextModal([&](QWidget *w) {
            auto *d = qobject_cast<frmSuppr *>(w);
            QVERIFY(d);
            d->ckDependant->click();
            QAbstractItemModel *m = d->ListView1->model();
            for (int r = 0; r < m->rowCount(); ++r) shown << m->index(r, 0).data().toString();
            onNextModal([](QWidget *img) { qobject_cast<frmSupprImg *>(img)->btOui->click(); });
            d->btAjouter->click();
        });
        QVERIFY(menu(QStringLiteral("mSupprimerEntree")));
        QCOMPARE(shown, (QStringList{"Abbey Road", "Let It Be"}));
        readTitles();
        QCOMPARE(titles, (QStringList{"Blue Train", "Kind of Blue", "So What", "Ubik"}));
        QVERIFY(!QFileInfo::exists(disques->mykvl->TmpFolder() + "abbey.jpg"));
        QVERIFY(QFileInfo::exists(disques->mykvl->TmpFolder() + "train.jpg"));
    }

    // 6. Three entries lent to two borrowers, one back; the statistics; a search in the chosen
    // column and an edit from its results.
    void lendReturnSearchAndEdit()
    {
        activate(disques);
        KvlListModel &lv = *disques->list();
        const auto lend = [&](int position, const QString &borrower, bool withDependants) {
            selectOnly(lv, {position});
            onNextModal([=](QWidget *w) {
                auto *d = qobject_cast<frmPreter *>(w);
                QVERIFY(d);
                d->noms->setEditText(borrower);
                answerDependants(withDependants ? 1 : 0);
                d->btMettreAJour->click();
            });
            ExecuterCommande(QStringLiteral("preter"));
        };
        lend(1, QStringLiteral("Sophie"), false);
        lend(2, QStringLiteral("Marc"), true);   // "So What" is Davis' too
        const QString date = QStringLiteral("14/12/2026");
        QCOMPARE(lv.subItem(1, 4), "Sophie - " + date);
        QCOMPARE(lv.subItem(2, 4), "Marc - " + date);
        QCOMPARE(lv.subItem(3, 4), "Marc - " + date);
        QCOMPARE(lv.subItem(4, 4), QString());
        // Both new borrowers are remembered for the next loan.
        QVERIFY(TestFiles::readAll(Paths::korvaloIni()).contains("[Preter]\r\ncount=2\r\nNom1=Sophie|\r\nNom2=Marc|\r\n\r\n"));

        selectOnly(lv, {1});
        answerDependants(0);
        ExecuterCommande(QStringLiteral("rendu"));
        QCOMPARE(lv.subItem(1, 4), QString());

        QString stats;
        onNextModal([&](QWidget *w) {
            auto *d = qobject_cast<frmStat *>(w);
            QVERIFY(d);
            stats = d->Text1->toPlainText();
            d->Command1->click();
        });
        QVERIFY(menu(QStringLiteral("mStatistiques")));
        QVERIFY2(stats.contains(QStringLiteral("Marc")) && !stats.contains(QStringLiteral("Sophie")), qPrintable(stats));

        // "davis" searched in the artist's column only, the first result edited from the list.
        // A category never saved is saved first: the search reads the file.
        const QString saved = files + "Disques.kvl";
        q->fileAnswers << ScriptedQuestions::files({saved}, 2);   // the .kvl type
        QString asked;
        QStringList found;
        const auto onSearch = [&](QWidget *w) {
            auto *search = qobject_cast<frmDudazidoz *>(w);
            QVERIFY(search);
            onNextModal([](QWidget *chooser) {
                auto *c = qobject_cast<frmExport *>(chooser);
                QVERIFY(c);
                for (int i = 0; i < c->List1->count(); ++i)
                    c->List1->item(i)->setSelected(c->List1->item(i)->text() == QLatin1String("Artiste"));
                c->btExporter->click();
            });
            search->btOptions->click();
            search->Text1->setText(QStringLiteral("davis"));
            search->btDudazidoz->click();
            for (int n = 1; n <= search->resultats().liste().count(); ++n) found << search->resultats().liste().text(n);
            search->resultats().liste().selectAll(false);
            search->resultats().liste().setSelected(1, true);
            onNextModal([search](QWidget *e) {
                auto *ed = qobject_cast<frmEditEntree *>(e);
                QVERIFY(ed);
                typeInRow(ed, 2, QStringLiteral("Cool jazz"));
                ed->btAjouter->click();
                // The search window comes back with its results once the editor is done.
                onNextModal([search](QWidget *again) {
                    QCOMPARE(again, search);
                    search->btAnnuler->click();
                });
            });
            QTest::keyClick(search->ListView1, Qt::Key_F2);
        };
        answerNext(QStringLiteral("btYes"), &asked, onSearch);
        ExecuterCommande(QStringLiteral("rechercher"));
        QCOMPARE(asked, QStringLiteral("Pour que la recherche fonctionne correctement, veuillez enregistrer votre fichier."));
        QVERIFY(QFileInfo::exists(saved));
        QCOMPARE(disques->Legende(), QStringLiteral("Disques.kvl"));
        QCOMPARE(found, (QStringList{"Kind of Blue", "So What"}));
        QCOMPARE(lv.subItem(2, 2), QStringLiteral("Cool jazz"));
    }

    // 7. The vinyls, saved, compared with the collection on their titles.
    void compareOnAColumn()
    {
        const QString vinylesFile = files + "Vinyles.kvl";
        activate(vinyles);
        q->fileAnswers << ScriptedQuestions::files({vinylesFile}, 2);
        QVERIFY(menu(QStringLiteral("mEnregistrerSous")));
        QCOMPARE(vinyles->Legende(), QStringLiteral("Vinyles.kvl"));

        QVERIFY(menu(QStringLiteral("mComparer2Categories")));
        frmCompare1 *w = frmCompare1::instance();
        QVERIFY(w && w->isVisible());
        w->CategoriesList[0]->setEditText(files + "Disques.kvl");
        w->CategoriesList[1]->setEditText(vinylesFile);
        onNextModal([](QWidget *d) {
            auto *columns = qobject_cast<frmCompare2 *>(d);
            QVERIFY(columns);
            for (QComboBox *c : columns->Colonne) c->setCurrentIndex(c->findText(QStringLiteral("Titre")));
            columns->btComparer->click();
        });
        w->btComparer->click();
        const auto texts = [](const KvlListModel *lv) {
            QStringList out;
            for (int n = 1; n <= lv->count(); ++n) out << lv->text(n);
            out.sort();
            return out;
        };
        QCOMPARE(texts(w->liste2()), QStringList{"Blue Monk"});                                // vinyls only
        QCOMPARE(texts(w->liste1()), (QStringList{"Blue Train", "Kind of Blue", "Ubik"}));   // collection only
        w->close();

        // Done with the vinyls.
        activate(vinyles);
        QVERIFY(menu(QStringLiteral("mFermer")));
        QTRY_VERIFY(!vinyles);
    }

    // 8. Exports: HTML with the pictures, CSV, tab text and a workbook through its plug-in; the
    // list printed to a PDF file.
    void exportAndPrint()
    {
        activate(disques);
        const QString out = env->newFolder(QStringLiteral("exports"));
        const auto exportAs = [&](const QString &file, int type) {
            q->fileAnswers << ScriptedQuestions::files({out + file}, type);
            onNextModal([](QWidget *w) {
                auto *chooser = qobject_cast<frmExport *>(w);
                QVERIFY(chooser);
                chooser->Check2->setChecked(false);   // nothing to open in a browser here
                chooser->Check3->setChecked(false);
                chooser->btExporter->click();
            });
            if (!menu(QStringLiteral("mExporter"))) return QByteArray();
            return TestFiles::readAll(out + file);
        };
        const QByteArray html = exportAs(QStringLiteral("disques.htm"), 2);
        QVERIFY2(html.contains("Blue Train") && html.contains("<img src=\"images/train.jpg"), html.constData());
        QCOMPARE(QImage(out + "images/train.jpg").size(), QSize(16, 12));   // the picture goes along
        // The plain-text formats are ours: their bytes, UTF-8 with CR LF (CSV with commas and its
        // byte-order mark).
        const QByteArray date = disques->list()->subItem(1, 3).toUtf8();
        const QByteArray lent = "Marc - 14/12/2026";
        QCOMPARE(exportAs(QStringLiteral("disques.csv"), int(FormatExport::Csv)),
                 "\xEF\xBB\xBFTitre,Artiste,Genre,Sortie,Pr\xC3\xAAt\xC3\xA9\r\nBlue Train,Coltrane,Jazz," + date
                     + ",\r\nKind of Blue,Davis,Cool jazz,1959," + lent + "\r\nSo What,Davis,,," + lent
                     + "\r\nUbik,Dick,,1969,\r\n");
        QCOMPARE(exportAs(QStringLiteral("disques.txt"), int(FormatExport::TexteTab)),
                 "Titre\tArtiste\tGenre\tSortie\tPr\xC3\xAAt\xC3\xA9\r\nBlue Train\tColtrane\tJazz\t" + date + "\t\r\nKind of Blue\tDavis\tCool jazz\t1959\t"
                     + lent + "\r\nSo What\tDavis\t\t\t" + lent + "\r\nUbik\tDick\t\t1969\t\r\n");

        const FiltresPlugins exports = FiltresExport();
        QVERIFY(exports.noms.contains(QStringLiteral("gridbook")));
        exportAs(QStringLiteral("disques.xlsx"), int(exports.noms.indexOf(QStringLiteral("gridbook"))) + PremierFormatPlugin);
        CollectedTable back;   // the rows it reads back as
        MiseEnTableau layout(back);
        QCOMPARE(LireClasseur(out + "disques.xlsx", layout), QString());
        QCOMPARE(back.rows.mid(0, 1), QStringList{"Titre|Artiste|Genre|Sortie|Prêté"});
        QCOMPARE(back.rows.mid(1), rowsOf(*disques->list()));

        // Printed to a PDF file from the preview: one page, the entries' texts.
        const QString pdf = out + "disques.pdf";
        q->fileAnswers << ScriptedQuestions::files({pdf});
        QString hint, pages;
        // The preview's advice on column widths comes first.
        answerNext(QStringLiteral("btYes"), &hint, [&](QWidget *w) {
            auto *preview = qobject_cast<frmPrint *>(w);
            QVERIFY(preview);
            preview->Combo1->setCurrentText(QStringLiteral("Fichier PDF"));
            answerNext(QStringLiteral("btYes"), &pages);
            preview->Command1->click();
        });
        ExecuterCommande(QStringLiteral("print"));
        QVERIFY(hint.startsWith(QStringLiteral("Redimensionnez les colonnes")));
        QCOMPARE(pages, QStringLiteral("Il y a 1 page(s) à imprimer\r\nPoursuivre l'impression?"));
        QVERIFY(poppler(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
        const QString text = poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        for (const char *word : {"Titre", "Blue Train", "Kind of Blue", "Ubik", "Marc -"})
            QVERIFY2(text.contains(QString::fromUtf8(word)), qPrintable(text));
    }

    // 9. The last file opens at the next start; a second process hands a file over.
    void saveQuitAndStartAgain()
    {
        onNextModal([](QWidget *w) {
            auto *d = qobject_cast<frmOptions *>(w);
            QVERIFY(d);
            d->ckOpenLastFile->setChecked(true);
            d->btOK->click();
        });
        QVERIFY(menu(QStringLiteral("mConfiguration")));
        QVERIFY(isTrueOrNonZero(LireOption(QStringLiteral("OpenLastFile"), 0)));

        const QString saved = files + "Disques.kvl";
        QVERIFY(disques->mykvl->IlFautSauver());   // edited from the search
        activate(disques);
        QVERIFY(menu(QStringLiteral("mEnregistrerTout")));
        QVERIFY(QFileInfo::exists(saved));
        QVERIFY(!disques->mykvl->IlFautSauver());
        QCOMPARE(disques->Legende(), QStringLiteral("Disques.kvl"));
        const QStringList before = rowsOf(*disques->list());
        const QStringList titles = titlesOf(*disques->list());

        // The scanned folder was never saved: quitting asks, and the user lets it go.
        QString question;
        onNextModal([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            QVERIFY(box);
            question = box->text();
            box->button(QMessageBox::No)->click();
        });
        QPointer<MDIForm1> first = frame;
        QVERIFY(frame->close());
        QCOMPARE(question, QStringLiteral("Voulez-vous enregistrer les changement dans cette catégorie?"));
        delete first.data();
        frame = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<frmTip *>(w)) w->close();

        Demarrage again;
        QVERIFY(again.Main(QString()));
        frame = again.fenetre();
        QCOMPARE(frame->categoryWindows().size(), 1);
        Form1 *reopened = frame->categoryWindows().first();
        QCOMPARE(reopened->Legende(), QStringLiteral("Disques.kvl"));
        QCOMPARE(titlesOf(*reopened->list()), titles);
        QCOMPARE(rowsOf(*reopened->list()), before);
        QCOMPARE(reopened->list()->column(3).Tag, QStringLiteral("Rock|Jazz"));   // the genres, through merge and split
        QCOMPARE(reopened->mykvl->dependantcol(), 2);                                // still grouped by artist
        QVERIFY(QFileInfo::exists(reopened->mykvl->TmpFolder() + "train.jpg"));
        QVERIFY(!QFileInfo::exists(reopened->mykvl->TmpFolder() + "abbey.jpg"));

        // A second process started with a file gives it to this one and ends.
        const QString copy = files + "Copie.kvl";
        QVERIFY(QFile::copy(saved, copy));
        const QString xdg = env->newFolder(QStringLiteral("second"));
        QProcess second;
        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        pe.insert("XDG_DATA_HOME", xdg + "data");
        pe.insert("XDG_CONFIG_HOME", xdg + "config");
        second.setProcessEnvironment(pe);
        second.start(QStringLiteral(KVL_BIN_DIR "/Korvalo2"), {copy});
        QVERIFY(second.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 20000);
        QCOMPARE(second.exitCode(), 0);
        QTRY_VERIFY(windowCaptioned(QStringLiteral("Copie.kvl")));
        QCOMPARE(rowsOf(*windowCaptioned(QStringLiteral("Copie.kvl"))->list()), before);
    }

    // Help: F1 opens the French user guide through the desktop; without it, "Fichier non trouvé".
    void helpOpensTheGuide()
    {
        frame->activateWindow();
        QTRY_VERIFY(frame->isActiveWindow());
        QString shown;
        answerNext(QStringLiteral("btYes"), &shown);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame, Qt::Key_F1);
        QTRY_VERIFY(shown.startsWith(QStringLiteral("Fichier non trouvé\r\n")));   // and where it looked
        QVERIFY(q->openedUrls.isEmpty());

        // The guide as the build puts it beside the program; its pages hold together.
        const QDir built(QStringLiteral(KVL_BIN_DIR "/AideKvl"));
        const QString guide = env->programFolder() + "AideKvl/";
        QVERIFY(QDir().mkpath(guide + "images"));
        const QStringList pages = built.entryList({QStringLiteral("*.html")});
        QVERIFY(pages.contains(QStringLiteral("index.html")) && pages.size() > 5);
        const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"#:]+)\""));
        for (const QString &page : pages) {
            const QString html = QString::fromUtf8(TestFiles::readAll(built.filePath(page)));
            QVERIFY2(html.contains(QStringLiteral("<html lang=\"fr\">")), qPrintable(page));
            for (const QRegularExpressionMatch &m : link.globalMatch(html))
                QVERIFY2(QFileInfo::exists(built.filePath(m.captured(1))), qPrintable(page + ": " + m.captured(1)));
        }
        for (const QString &f : built.entryList(QDir::Files)) QVERIFY(QFile::copy(built.filePath(f), guide + f));
        frame->activateWindow();
        QTRY_VERIFY(frame->isActiveWindow());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame, Qt::Key_F1);
        QTRY_COMPARE(q->openedUrls, QList<QUrl>{QUrl::fromLocalFile(guide + "index.html")});
    }
};

QTEST_MAIN(TestEvening)
#include "tst_evening.moc"
