// The English language file shipped beside the program: it holds a text for every key the
// program looks up (each window's captions, texts and tool tips, and every message), nothing
// else, and keeps the language files' own encoding rules.
#include "About.h"
#include "AtomicFile.h"
#include "CausesEchec.h"
#include "Commandes.h"
#include "Comparaison.h"
#include "Emprunteurs.h"
#include "EcrireExport.h"
#include "EntryFixtures.h"
#include "EtapeCategorie.h"
#include "Form1.h"
#include "Helpers.h"
#include "ccZip.h"
#include "IniFile.h"
#include "KvlRoutines.h"
#include "CategoriePlugin.h"
#include "LanguePlugin.h"
#include "LateBinding.h"
#include "Cadre.h"
#include "MDIForm1.h"
#include "MessageTable.h"
#include "mExport.h"
#include "Ouvrir.h"
#include "ModalDriver.h"
#include "ModalScenario.h"
#include "Options.h"
#include "Paths.h"
#include "PluginHost.h"
#include "ScriptedQuestions.h"
#include "Sauver.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "TextCodec.h"
#include "PopupMenus.h"
#include "QtQuestions.h"
#include "WindowTranslator.h"
#include "frmAddCategorie2.h"
#include "frmChangeImage.h"
#include "frmCommentaires.h"
#include "frmCompare1.h"
#include "frmCompare2.h"
#include "frmContacts.h"
#include "frmContacts2.h"
#include "frmCopieParLot.h"
#include "frmDragAndDrop.h"
#include "frmDudazidoz.h"
#include "frmEditEntree.h"
#include "frmEditerColonnes.h"
#include "frmExport.h"
#include "frmFusionner.h"
#include "frmInputText.h"
#include "frmLang.h"
#include "frmMsg.h"
#include "frmOptions.h"
#include "frmPreEnregistre.h"
#include "frmPlugins.h"
#include "frmPreter.h"
#include "frmPrint.h"
#include "frmPrintOptions.h"
#include "frmRemplacerImg.h"
#include "frmSeparerEn2.h"
#include "frmStat.h"
#include "frmSuppDependant.h"
#include "frmSuppr.h"
#include "frmDoublons.h"
#include "frmSupprImg.h"
#include "frmTip.h"
#include "frmView.h"
#include "modImprimerLV.h"
#include "modLang.h"
#include "StatPrets.h"
#include "CategoryListView.h"
#include "TableFile.h"

#include <QDir>
#include <QDirIterator>
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QRegularExpression>
#include <QMenu>
#include <QMessageBox>
#include <QSet>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

QString englishFile() { return QStringLiteral(KVL_BIN_DIR "/lang/English.ini"); }

// Texts that are data, not the program's words: a language file must not replace them, also when
// the language changes while the window is open; and a few texts never shown. "window/key", a
// final "*" standing for any index suffix.
const QStringList kData = {
    // the user's own: a separator, a folder, an address
    QStringLiteral("frmFusionner/Separateur_T"), QStringLiteral("frmSeparerEn2/Separateur_T"),
    QStringLiteral("frmOptions/txtTempFolder_T"), QStringLiteral("frmOptions/txtVotreEmail_T"),
    QStringLiteral("frmOptions/txtVotreSmtp_T"),
    // a category window's caption is its file name, its first two panels count its entries
    QStringLiteral("Form1/Caption"), QStringLiteral("Form1/Panel1_C"), QStringLiteral("Form1/Panel2_C"),
    // plug-in names
    QStringLiteral("Form1/mPlugins_C*"), QStringLiteral("MDIForm1/mPlugins_C*"),
    // the caller's title, the tip read from the tips file, the program's credit line
    QStringLiteral("frmMsg/Caption"), QStringLiteral("frmInputText/Caption"), QStringLiteral("QMessageBox/Caption"),
    QStringLiteral("frmTip/lblTipText_C"), QStringLiteral("About/Label3_C"),
    // recent file names
    QStringLiteral("Form1/mRecent_C*"), QStringLiteral("MDIForm1/mRecent_C*"),
    // the searched file's path after its message; the dependent column's name; the entry shown
    QStringLiteral("frmDudazidoz/Frame1_C"), QStringLiteral("frmEditerColonnes/lstColonne4_T"),
    QStringLiteral("frmView/Caption"),
    // the delete dialog's counter; tabs and list headers that show files, columns or entries
    QStringLiteral("frmSuppr/Lcount_C"), QStringLiteral("frmDoublons/Lcount_C"), QStringLiteral("MDIForm1/TabStrip1_C*"),
    QStringLiteral("frmPreEnregistre/TabStrip1_C*"), QStringLiteral("frmPrint/LV1_C*"),
    // the preview's page counter and the placeholders' legend, made of messages
    QStringLiteral("frmPrint/lblPage_C"), QStringLiteral("frmPrintOptions/Legende_C"),
    // a borrower's name and address
    QStringLiteral("frmContacts2/Text2_T"), QStringLiteral("frmContacts2/Text1_T"),
    // the statistics' line of the fixture's one borrower, "[Paul]"
    QStringLiteral("frmStat/Text1_L11"),
    // never shown: the menu holder's caption and its context menus' own titles
    QStringLiteral("frmPopup/Caption"), QStringLiteral("frmPopup/MenuExporte_C"), QStringLiteral("frmPopup/MenuClickDroit_C"),
    QStringLiteral("frmPopup/MenuClickDroit3_C"), QStringLiteral("frmPopup/mMenuMdiTab_C"),
};

bool isData(const QString &section, const QString &key)
{
    const QString k = section + u'/' + key;
    for (const QString &d : kData)
        if (d.endsWith(u'*') ? k.startsWith(d.chopped(1)) : k == d) return true;
    return false;
}

// The plug-ins' own sections, which they read themselves.
const QStringList kPluginSections = {QStringLiteral("Vizurerir"), QStringLiteral("Tableaux"), QStringLiteral("GridBook"),
                                     QStringLiteral("PlainRows")};
// Sections that are no window.
const QStringList kOtherSections = QStringList{QStringLiteral("other"), QStringLiteral("Traducteur")} + kPluginSections;

QString keyList(const QSet<QString> &keys)
{
    QStringList l(keys.begin(), keys.end());
    l.sort();
    return l.join(u' ');
}

// What a user reads in a window, by the key a language file would give it (an unnamed control by
// its text), and the lines of a read-only text box as its name + "_L" + line number. Other
// windows inside it are left out; list rows and pictures are data.
using Textes = QMap<QString, QString>;

bool autreFenetre(const QObject *o, const QWidget *form)
{
    for (; o && o != form; o = o->parent()) {
        const auto *w = qobject_cast<const QWidget *>(o);
        if (w && (qobject_cast<const QMdiSubWindow *>(w) || (w->isWindow() && !qobject_cast<const QMenu *>(w))))
            return true;
    }
    return false;
}

Textes textesVus(QWidget *form)
{
    Textes vus;
    vus.insert(QStringLiteral("Caption"), form->windowTitle());
    // Qt's own texts follow Qt's translations: a sub-window's system menu, a combo box's line.
    QSet<QObject *> deQt;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form); sub && sub->systemMenu()) {
        deQt.insert(sub->systemMenu());
        for (QAction *a : sub->systemMenu()->actions()) deQt.insert(a);
    }
    const QList<QObject *> objets = form->findChildren<QObject *>();
    for (QObject *o : objets) {
        if (autreFenetre(o, form) || o->objectName().startsWith(QLatin1String("qt_")) || deQt.contains(o)
            || qobject_cast<QComboBox *>(o->parent()))
            continue;
        const QVariant index = o->property(kIndexProperty);
        const QString suffixe = index.toInt() ? u'_' + index.toString() : QString();
        const auto ajoute = [&](const QString &genre, const QString &texte) {
            if (texte.isEmpty()) return;
            const QString cle =
                o->objectName().isEmpty() ? QStringLiteral("?") + texte : o->objectName() + genre + suffixe;
            vus.insert(cle, texte);
        };
        if (auto *a = qobject_cast<QAction *>(o)) {
            if (!a->isSeparator()) ajoute(QStringLiteral("_C"), a->text());
            continue;
        }
        auto *w = qobject_cast<QWidget *>(o);
        if (!w) continue;
        if (auto *m = qobject_cast<QMenu *>(w)) ajoute(QStringLiteral("_C"), m->title());
        else if (auto *l = qobject_cast<QLabel *>(w)) ajoute(QStringLiteral("_C"), l->text());
        else if (auto *b = qobject_cast<QAbstractButton *>(w)) ajoute(QStringLiteral("_C"), b->text());
        else if (auto *g = qobject_cast<QGroupBox *>(w)) ajoute(QStringLiteral("_C"), g->title());
        else if (auto *e = qobject_cast<QLineEdit *>(w)) ajoute(QStringLiteral("_T"), e->text());
        else if (auto *c = qobject_cast<QComboBox *>(w); c && c->isEditable())
            ajoute(QStringLiteral("_T"), c->currentText());
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
            const QStringList lignes = p->toPlainText().split(u'\n');
            if (!p->isReadOnly()) ajoute(QStringLiteral("_T"), p->toPlainText());
            else
                for (int n = 0; n < lignes.size(); ++n)
                    ajoute(QStringLiteral("_L") + QString::number(n + 1), lignes[n]);
        }
        ajoute(QStringLiteral("_TT"), w->toolTip());
        if (auto *bar = qobject_cast<QToolBar *>(w))
            for (int n = 1; n <= bar->actions().size(); ++n)
                if (!bar->actions()[n - 1]->isSeparator())
                    ajoute(QStringLiteral("_TT_") + QString::number(n), bar->actions()[n - 1]->toolTip());
        if (auto *tabs = qobject_cast<QTabBar *>(w))
            for (int n = 1; n <= tabs->count(); ++n) {
                ajoute(QStringLiteral("_C_") + QString::number(n), tabs->tabText(n - 1));
                ajoute(QStringLiteral("_TT_") + QString::number(n), tabs->tabToolTip(n - 1));
            }
        if (auto *list = qobject_cast<QTreeWidget *>(w))
            for (int n = 1; n <= list->columnCount(); ++n)
                ajoute(QStringLiteral("_C_") + QString::number(n), list->headerItem()->text(n - 1));
    }
    return vus;
}

// The language chosen as the language dialog leaves it, also for a main window made now: "" for
// the built-in French texts.
void choisirLangue(const QString &langue)
{
    EcrireOption(QStringLiteral("KVLLangue"), langue);
    ChangeLangue(langue);
}

// Texts that read the same in both languages.
const QStringList kPareils = {QStringLiteral("OK"), QStringLiteral("Options"), QStringLiteral("Korvalo v2.2"),
                              QStringLiteral("Page"), QStringLiteral("Plugin"), QStringLiteral("&Plugins"),
                              QStringLiteral("&Options"), QStringLiteral("Num"), QStringLiteral("%titre%"),
                              QStringLiteral("Korvalo v2"), QStringLiteral("Change Font"), QStringLiteral("[Total]")};

// A plug-in's plain message box: its title, text and buttons.
Textes boite(QWidget *w)
{
    Textes vus;
    auto *box = qobject_cast<QMessageBox *>(w);
    if (!box) qFatal("%s is no message box", qPrintable(w->objectName()));
    vus.insert(QStringLiteral("Caption"), box->windowTitle());
    vus.insert(QStringLiteral("text"), box->text());
    const QList<QAbstractButton *> boutons = box->buttons();
    for (int i = 0; i < boutons.size(); ++i) vus.insert(QStringLiteral("button%1").arg(i + 1), boutons[i]->text());
    return vus;
}

// Adds what one window showed under its name, "window/key".
void noter(Textes &tout, const QString &fenetre, const Textes &vus)
{
    for (auto it = vus.cbegin(); it != vus.cend(); ++it) tout.insert(fenetre + u'/' + it.key(), it.value());
}

// A plug-in's words that are not French words: its name, the folder the user chose, the column
// the content chooser is for.
bool donneePlugin(const QString &cle, const QString &texte)
{
    const bool titre = texte == QLatin1String("Vizurerir") || texte == QLatin1String("Korvalo")
                       || texte == QGuiApplication::applicationDisplayName();
    return (cle.endsWith(QLatin1String("/Caption")) && titre) || cle.endsWith(QLatin1String("/Text1_T"))
           || cle == QLatin1String("frmContenu/Label2_C") || kPareils.contains(texte);
}

} // namespace


class TstEnglish : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScriptedQuestions> questions;
    std::unique_ptr<MDIForm1> frame;
    std::unique_ptr<EntryFixtures::Category> category;
    Emprunteurs::Carnet carnet;
    QString folder;
    IniFile english{englishFile()};

    // Every window that translates itself, made as it is when it does (on a small category where
    // it works on one). A new window adds itself here, and its texts to the English file;
    // sourcesCovered() fails until it does.
    using Factory = std::function<std::unique_ptr<QWidget>()>;
    QList<QPair<QString, Factory>> windows()
    {
        KvlClass *kvl = &category->kvl;
        const auto made = [](QWidget *w) { return std::unique_ptr<QWidget>(w); };
        return {
            {QStringLiteral("MDIForm1"), [] { return nouveauCadre(); }},
            {QStringLiteral("Form1"), [this, made] { return made(frame->nouvelleFenetreCategorie()); }},
            {QStringLiteral("frmLang"), [] { return std::make_unique<frmLang>(); }},
            {QStringLiteral("frmMsg"), [] { return std::make_unique<frmMsg>(); }},
            {QStringLiteral("About"), [] { return std::make_unique<About>(); }},
            {QStringLiteral("frmTip"), [] { return std::make_unique<frmTip>(); }},
            {QStringLiteral("frmPopup"), [] { return std::make_unique<PopupMenus>(); }},
            {QStringLiteral("frmOptions"), [] { return std::make_unique<frmOptions>(); }},
            {QStringLiteral("frmDragAndDrop"), [] { return std::make_unique<frmDragAndDrop>(); }},
            {QStringLiteral("frmAddCategorie2"), [] { return std::make_unique<frmAddCategorie2>(); }},
            {QStringLiteral("frmEditEntree"), [] { return std::make_unique<frmEditEntree>(); }},
            {QStringLiteral("frmView"), [] { return std::make_unique<frmView>(); }},
            {QStringLiteral("frmChangeImage"), [] { return std::make_unique<frmChangeImage>(); }},
            {QStringLiteral("frmSupprImg"), [] { return std::make_unique<frmSupprImg>(); }},
            {QStringLiteral("frmPreEnregistre"), [] { return std::make_unique<frmPreEnregistre>(); }},
            {QStringLiteral("frmEditerColonnes"), [kvl] { return std::make_unique<frmEditerColonnes>(kvl); }},
            {QStringLiteral("frmFusionner"), [kvl] { return std::make_unique<frmFusionner>(kvl); }},
            {QStringLiteral("frmSeparerEn2"), [kvl] { return std::make_unique<frmSeparerEn2>(kvl); }},
            {QStringLiteral("frmDudazidoz"),
             [kvl] {
                 auto w = std::make_unique<frmDudazidoz>();
                 w->setCategorie(kvl);
                 return w;
             }},
            {QStringLiteral("frmStat"),
             [kvl] {
                 // Translated as it is shown, before the report fills it.
                 auto w = std::make_unique<frmStat>();
                 w->Categorie = kvl;
                 return w;
             }},
            {QStringLiteral("frmPreter"), [] { return std::make_unique<frmPreter>(Paths::korvaloIni()); }},
            {QStringLiteral("frmSuppDependant"), [] { return std::make_unique<frmSuppDependant>(); }},
            {QStringLiteral("frmContacts"), [] { return std::make_unique<frmContacts>(Paths::korvaloIni()); }},
            {QStringLiteral("frmContacts2"), [this] { return std::make_unique<frmContacts2>(carnet); }},
            {QStringLiteral("frmExport"), [] { return std::make_unique<frmExport>(); }},
            {QStringLiteral("frmPrint"), [this] { return std::make_unique<frmPrint>(folder); }},
            {QStringLiteral("frmPrintOptions"), [this] { return std::make_unique<frmPrintOptions>(folder); }},
            {QStringLiteral("frmCommentaires"), [] { return std::make_unique<frmCommentaires>(); }},
            {QStringLiteral("frmCopieParLot"), [] { return std::make_unique<frmCopieParLot>(); }},
            {QStringLiteral("frmSuppr"), [] { return std::make_unique<frmSuppr>(); }},
            {QStringLiteral("frmDoublons"), [] { return std::make_unique<frmDoublons>(); }},
            {QStringLiteral("frmRemplacerImg"), [] { return std::make_unique<frmRemplacerImg>(); }},
            {QStringLiteral("frmInputText"), [] { return std::make_unique<frmInputText>(); }},
            {QStringLiteral("frmPlugins"), [] { return std::make_unique<frmPlugins>(); }},
            {QStringLiteral("frmCompare1"), [] { return std::make_unique<frmCompare1>(); }},
            {QStringLiteral("frmCompare2"), [] { return std::make_unique<frmCompare2>(); }},
        };
    }

    // Each window as a user reaches it, and the questions the item's windows ask: what is read there
    // (textesVus), a headline text checked in English, and the section its keys belong to.
    struct Chemin
    {
        QString nom, section;
        std::function<Textes()> textes;
        QString cle, attendu;
    };
    QList<Chemin> chemins()
    {
        const QHash<QString, QPair<QString, QString>> attendus = {
            {QStringLiteral("frmCommentaires"),
             {QStringLiteral("Check1_C"), QStringLiteral("Show the comments when the category is opened.")}},
            {QStringLiteral("frmCopieParLot"), {QStringLiteral("Caption"), QStringLiteral("Batch Copies")}},
            {QStringLiteral("frmSuppr"), {QStringLiteral("btCSel_C"), QStringLiteral("Tick selection")}},
            {QStringLiteral("frmOptions"),
             {QStringLiteral("tbsOptions_TT_1"), QStringLiteral("Set the general options")}},
            {QStringLiteral("frmRemplacerImg"), {QStringLiteral("btNon_C"), QStringLiteral("No")}},
            // a list entry, not a column's name
            {QStringLiteral("frmEditerColonnes"),
             {QStringLiteral("lstColonne4_T"), QStringLiteral("- not dependent -")}},
            {QStringLiteral("frmContacts"), {QStringLiteral("ListView1_C_1"), QStringLiteral("Name")}},
            {QStringLiteral("frmDragAndDrop"), {QStringLiteral("ListView1_C_2"), QStringLiteral("Destination")}},
            {QStringLiteral("frmEditEntree"), {QStringLiteral("LV_C_1"), QStringLiteral("Column")}},
            {QStringLiteral("frmCompare1"),
             {QStringLiteral("Label3_C"), QStringLiteral("Entries of list 1 that list 2 lacks:")}},
            {QStringLiteral("frmCompare2"), {QStringLiteral("btComparer_C"), QStringLiteral("Start the comparison")}},
        };
        QList<Chemin> out;
        for (const auto &w : windows()) {
            if (w.first == QLatin1String("frmStat")) continue;   // translated as it is shown, below
            const auto a = attendus.value(w.first);
            out.append({w.first, w.first, [f = w.second] { return textesVus(f().get()); }, a.first, a.second});
        }
        KvlClass *kvl = &category->kvl;
        out.append({QStringLiteral("frmStat"), QStringLiteral("frmStat"),
                    [kvl] {
                        frmStat w;
                        w.Categorie = kvl;
                        w.show();
                        return textesVus(&w);
                    },
                    QStringLiteral("Text1_L12"), QStringLiteral("  Entries lent (counting dependence): 1")});
        // The borrower dialog as the list opens it on its one borrower: its caption and prompt are set then.
        const auto contact = [](const char *bouton) {
            frmContacts liste(Paths::korvaloIni());
            liste.ListView1->topLevelItem(0)->setSelected(true);
            Textes vus;
            onNextModal([&vus](QWidget *w) {
                vus = textesVus(w);
                w->close();
            });
            liste.findChild<QPushButton *>(QLatin1String(bouton))->click();
            return vus;
        };
        out.append({QStringLiteral("frmContacts2 to edit"), QStringLiteral("frmContacts2"),
                    [contact] { return contact("btEditContact"); }, QStringLiteral("Label1_C"),
                    QStringLiteral("Type your contact's name")});
        out.append({QStringLiteral("frmContacts2 to add"), QStringLiteral("frmContacts2"),
                    [contact] { return contact("btAddContact"); }, QStringLiteral("Caption"),
                    QStringLiteral("Add a Contact")});
        // The platform's own box, for real: its buttons are Qt's.
        out.append({QStringLiteral("platform message box"), QStringLiteral("QMessageBox"),
                    [this] {
                        installRealQuestions();
                        setQuestions(nullptr);
                        Textes vus;
                        onNextModal([&vus](QWidget *w) {
                            vus = textesVus(w);
                            w->close();
                        });
                        ::questions().platformMessage(Msg(160), MsgBox::YesNoCancel, QStringLiteral("Collection.kvl"));
                        setQuestions(questions.get());
                        return vus;
                    },
                    QString(), QString()});
        out.append({QStringLiteral("questions"), QStringLiteral("other"), [this] { return questionsPosees(); },
                    QStringLiteral("question1"), QStringLiteral("Do you want to save the changes to the category \"New\"?")});
        out.append({QStringLiteral("comparison questions"), QStringLiteral("other"), [this] { return comparaisonPosee(); },
                    QStringLiteral("question5"), QStringLiteral("You must select two columns")});
        out.append({QStringLiteral("failure messages"), QStringLiteral("other"), [this] { return echecsSignales(); },
                    QStringLiteral("question5"),
                    QStringLiteral("Cannot write “%1”: the folder cannot be found").arg(folder + QStringLiteral("absent/liste.pdf"))});
        out.append({QStringLiteral("texts once fixed"), QStringLiteral("other"), [this] { return textesFixes(); },
                    QStringLiteral("question1"),
                    QStringLiteral("The separator is empty. Continue anyway?\r\nThe contents of the two columns will be joined together")});
        return out;
    }
    // What the comparison asks and shows: its refusals, the browse dialog, the column question,
    // then the texts its window shows after a walk and the title of the printed list.
    Textes comparaisonPosee()
    {
        const qsizetype avant = questions->asked.size();
        {
            frmCompare1 w;
            w.btComparer->click();
            w.CategoriesList[0]->setEditText(QStringLiteral("a.kvl"));
            w.CategoriesList[1]->setEditText(QStringLiteral("a.kvl"));
            w.btComparer->click();
            w.imprimer_Click();
            w.parcourir[1]->click();   // cancelled
            frmCompare2 d(&w);
            d.btComparer->click();
        }
        Textes vus = posees(avant);
        vus.insert(QStringLiteral("browse filter"), questions->fileRequests.last().filter);
        const QString a = QStringLiteral("a.kvl"), b = QStringLiteral("b.kvl");
        vus.insert(QStringLiteral("caption"), Comparaison::Legende(1, 2));
        vus.insert(QStringLiteral("identical"), Comparaison::TexteResultat(0, 0, a, b));
        vus.insert(QStringLiteral("inside"), Comparaison::TexteResultat(0, 2, a, b));
        vus.insert(QStringLiteral("first empty"), Comparaison::TexteCategorieVide(1));
        vus.insert(QStringLiteral("second empty"), Comparaison::TexteCategorieVide(2));
        vus.insert(QStringLiteral("printed title"), Comparaison::TitreImpression(a));
        return vus;
    }
    // The failures told to the user: no working folder for a new category window, an unknown
    // command word, a command that throws something unknown, a PDF file that cannot be written;
    // and the print's own question on the way.
    Textes echecsSignales()
    {
        const qsizetype avant = questions->asked.size();
        {
            const std::unique_ptr<MDIForm1> cadre = nouveauCadre();
            const QString dossier = DossierTemp();
            const QString fichier = env->newFolder(QStringLiteral("pasdossier")) + QStringLiteral("fichier");
            TestFiles::writeAll(fichier, "x");
            setDossierTemp(fichier + QStringLiteral("/temp"));
            NouvelleFenetreCategorie(QStringLiteral("Nouvelle"));
            setDossierTemp(dossier);
            // A word no command answers to, with a category window active.
            cadre->show();
            cadre->MDIArea->setActiveSubWindow(cadre->nouvelleFenetreCategorie());
            ExecuterCommande(QStringLiteral("inconnu"));
        }

        const auto nouvelle = Routines().NouvelleCategorie;
        Routines().NouvelleCategorie = [] { throw 1; };
        LancerCommande(QStringLiteral("addcat"), {});
        Routines().NouvelleCategorie = nouvelle;

        EcrireOption(QStringLiteral("MessageImprim"), 0);
        onNextModal([](QWidget *w) {
            w->findChild<QComboBox *>(QStringLiteral("Combo1"))->setCurrentText(ImprimantePdf());
            w->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        });
        // A PDF that cannot be written is told before the page count is asked.
        questions->fileAnswers << ScriptedQuestions::files({folder + QStringLiteral("absent/liste.pdf")});
        ImprimerListe(&category->list, nullptr, folder, QStringLiteral("Livres"));
        return posees(avant);
    }
    // Texts the program's windows once kept in French whatever the language: the merge's question
    // on an empty separator, the pre-recorded texts' prompt, the export's save dialog and its
    // types, a plug-in's failure, an encrypted file's password question.
    Textes textesFixes()
    {
        const qsizetype avant = questions->asked.size();
        {
            const auto livres = EntryFixtures::make({QStringLiteral("Titre"), QStringLiteral("Auteur"), QStringLiteral("Prêté")},
                                                    {QStringLiteral("Dune|Herbert|")});
            frmFusionner fusion(&livres->kvl);
            fusion.C1->setCurrentIndex(0);
            fusion.C2->setCurrentIndex(1);
            fusion.Separateur->clear();
            fusion.btfusionner->click();   // the scripted answer is no
        }
        {
            frmPreEnregistre textes;
            textes.ajouterOnglet(QStringLiteral("Titre"), QString());
            qobject_cast<QToolButton *>(textes.Toolbar1->widgetForAction(textes.btAdd))->click();
        }
        setChoixColonnesExport([](const QStringList &, ChoixExport &) { return true; });
        ExporterCategorie(&category->kvl, nullptr);
        setChoixColonnesExport({});
        LateBinding::SignalerErreurPlugin(QStringLiteral("Vizurerir"), QStringLiteral("Lancer"), QString());
        Textes vus = posees(avant);
        vus.insert(QStringLiteral("export types"), questions->fileRequests.last().filter);
        vus.insert(QStringLiteral("password title"), ccZip::passwordTitle());
        vus.insert(QStringLiteral("password"), ccZip::passwordPrompt());
        return vus;
    }
    // The questions asked since `avant`, as "question<n>".
    Textes posees(qsizetype avant) const
    {
        Textes vus;
        for (qsizetype i = avant; i < questions->asked.size(); ++i)
            vus.insert(QStringLiteral("question%1").arg(i - avant + 1), questions->asked[i].text);
        return vus;
    }
    // The questions asked by leaving a changed category, deleting a borrower, refusing borrowers'
    // names and choosing the temp folder, as "question<n>".
    Textes questionsPosees()
    {
        const qsizetype avant = questions->asked.size();
        Form1 *f = frame->nouvelleFenetreCategorie();
        f->mykvl->setIlFautSauver(true);
        f->close();   // the scripted answer cancels
        f->mykvl->setIlFautSauver(false);
        f->close();

        Emprunteurs::Carnet carnet;
        carnet.accepter(0, QStringLiteral("Paul"), QString());
        {
            frmContacts liste(Paths::korvaloIni());
            liste.ListView1->topLevelItem(0)->setSelected(true);
            questions->messageAnswers << 7;
            liste.btSupprContact->click();
        }
        for (const QString &nom : {QString(), QStringLiteral("Paul"), QStringLiteral("a|b"), QStringLiteral("a - b")}) {
            frmContacts2 d(carnet);
            d.Text2->setText(nom);
            d.btAjouter->click();
        }
        frmOptions options;
        options.btParcourir1->click();

        return posees(avant);
    }

    // The folder scan's wizard as a user goes through it: the start page, the columns page, the
    // content chooser refused once, the summary without extensions, the stop question; then a
    // scan whose results are added to the category.
    Textes assistantParcouru()
    {
        Textes tout;
        const QString dossier = env->newFolder(QStringLiteral("scan"));
        TestFiles::writeAll(dossier + QStringLiteral("a.txt"), "x");
        CategoriePlugin cat(env->newFolder(QStringLiteral("viz")), {QStringLiteral("Fichier"), QStringLiteral("Taille")});
        const auto vus = [&tout](const char *nom) {
            return [&tout, nom](QWidget *w) { noter(tout, QLatin1String(nom), textesVus(w)); };
        };
        const auto repondre = [&tout](const char *nom, QMessageBox::StandardButton b) {
            return [&tout, nom, b](QWidget *w) {
                noter(tout, QLatin1String(nom), boite(w));
                qobject_cast<QMessageBox *>(w)->button(b)->click();
            };
        };
        const auto editer = [](QWidget *w, int row) {
            auto *list = w->findChild<QTreeWidget *>(QStringLiteral("Colonne"));
            list->setCurrentItem(list->topLevelItem(row));
            QTest::keyClick(list, Qt::Key_Return);
        };
        const auto bouton = [](QWidget *w, const char *nom) {
            w->findChild<QAbstractButton *>(QLatin1String(nom))->click();
        };
        Scenario s;
        s.then("frm1",
               [&](QWidget *w) {
                   w->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(dossier);
                   vus("frm1")(w);
                   bouton(w, "btSuivant");
               })
            .then("frm3",
                  [&](QWidget *w) {
                      w->findChild<QLineEdit *>(QStringLiteral("Text1"))->clear();
                      vus("frm3")(w);
                      editer(w, 0);
                  })
            .then("frmContenu",
                  [&](QWidget *w) {
                      vus("frmContenu")(w);
                      bouton(w, "btGO");   // nothing chosen
                  })
            .then("VizurerirQuestion", repondre("empty content", QMessageBox::Yes))
            .then("frm3", [&](QWidget *w) { bouton(w, "btGO"); })
            .then("VizurerirMessage", repondre("no extension", QMessageBox::Ok))
            .then("frm4",
                  [&](QWidget *w) {
                      vus("frm4")(w);
                      bouton(w, "btPrecedent");
                  })
            .then("frm3",
                  [&](QWidget *w) {
                      w->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("txt"));
                      bouton(w, "btGO");
                  })
            .then("frm4", [&](QWidget *w) { bouton(w, "btGO"); })
            .then("VizurerirMessage", repondre("scan finished", QMessageBox::Ok))
            .then("frmResultat",
                  [&](QWidget *w) {
                      vus("frmResultat")(w);
                      auto *v = w->findChild<QTreeView *>(QStringLiteral("ListView1"));
                      tout.insert(QStringLiteral("frmResultat/content kind"),
                                  v->model()->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString());
                      v->selectAll();
                      QTest::keyClick(v, Qt::Key_Delete);
                  })
            .then("VizurerirQuestion", repondre("remove results", QMessageBox::No))
            .then("frmResultat", [&](QWidget *w) { bouton(w, "btSave"); })
            .then("VizurerirMessage", repondre("added", QMessageBox::Ok))
            .then("frm1", [&](QWidget *w) { bouton(w, "btAnnuler"); })
            .then("VizurerirQuestion", repondre("stop", QMessageBox::Yes));
        if (!LancerPluginAutre(QStringLiteral("Vizurerir"), 0, &cat.kvl)) qFatal("the wizard did not run");
        if (!s.done()) qFatal("the wizard stopped early");
        // The time the scan took is not the same twice.
        QString &fin = tout[QStringLiteral("scan finished/text")];
        fin.replace(QRegularExpression(QStringLiteral("[0-9][0-9.,]*s$")), QStringLiteral("#s"));
        return tout;
    }
    // The table plug-ins' messages: a file that is no workbook, a missing one, an empty text
    // table and one with too many fields, an export that cannot be written.
    Textes tablesSignalees()
    {
        Textes tout;
        const QString dossier = env->newFolder(QStringLiteral("tables"));
        TestFiles::writeAll(dossier + QStringLiteral("faux.xls"), "pas un classeur");
        TestFiles::writeAll(dossier + QStringLiteral("vide.txt"), "");
        TestFiles::writeAll(dossier + QStringLiteral("large.txt"), "Titre\r\nDune\tHerbert\r\n");
        int n = 0;
        const auto ouvrir = [&](const char *plugin, const QString &fichier) {
            CategoriePlugin cat(env->newFolder(QStringLiteral("t%1").arg(++n)), {});
            onNextModal([&tout, fichier](QWidget *w) {
                noter(tout, QStringLiteral("message box ") + QFileInfo(fichier).fileName(), boite(w));
                w->close();
            });
            OuvrirAvecPlugin(QLatin1String(plugin), 0, &cat.kvl, fichier, false);
        };
        ouvrir("gridbook", dossier + QStringLiteral("faux.xls"));
        ouvrir("gridbook", dossier + QStringLiteral("absent.xlsx"));
        ouvrir("plainrows", dossier + QStringLiteral("vide.txt"));
        ouvrir("plainrows", dossier + QStringLiteral("large.txt"));
        {
            CategoriePlugin cat(env->newFolder(QStringLiteral("export")), {QStringLiteral("Titre")});
            onNextModal([&tout](QWidget *w) {
                noter(tout, QStringLiteral("message box export"), boite(w));
                w->close();
            });
            ExporterAvecPlugin(QStringLiteral("gridbook"), &cat.kvl, dossier + QStringLiteral("absent/liste.xlsx"));
        }
        // And what the plug-ins window reads of each.
        for (const char *plugin : {"Vizurerir", "gridbook", "plainrows"}) {
            std::unique_ptr<QObject> obj(CreerPlugin(QLatin1String(plugin)));
            tout.insert(QLatin1String(plugin) + QStringLiteral("/Description"),
                        LateBinding::LireTexte(obj.get(), QString(), QStringLiteral("Description")));
            tout.insert(QLatin1String(plugin) + QStringLiteral("/Libelle"),
                        LateBinding::LireTexte(obj.get(), QString(), QStringLiteral("Libelle"), false));
        }
        return tout;
    }

    QStringList sections()
    {
        QStringList l;
        for (const auto &w : windows())
            if (!l.contains(w.first)) l.append(w.first);
        return l;
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        questions = std::make_unique<ScriptedQuestions>();
        setDossierPluginsForTesting(env->newFolder(QStringLiteral("noplugins")));
        folder = env->newFolder(QStringLiteral("print"));
        // The tip of the day reads its tips as it loads.
        QVERIFY(QFile::copy(QStringLiteral(KVL_BIN_DIR "/astuces.txt"), env->programFolder() + QStringLiteral("astuces.txt")));
        QVERIFY2(QFileInfo(englishFile()).isFile(), "the build copies lang/English.ini beside the program");
        QVERIFY(english.load());
        // Chosen as the program's language, it is looked for there.
        QVERIFY(QDir().mkpath(env->programFolder() + QStringLiteral("lang")));
        QVERIFY(QFile::copy(englishFile(), env->programFolder() + QStringLiteral("lang/English.ini")));
        setFichierLangue(QString());   // the windows are made with their built-in texts
        QVERIFY(Emprunteurs::Ecrire(Paths::korvaloIni(), {{QStringLiteral("Paul"), QString()}}));
        frame = nouveauCadre();
        category = EntryFixtures::make({QStringLiteral("Titre"), QStringLiteral("Prêté")},
                                       {QStringLiteral("Dune|Paul - 12/03/2005"), QStringLiteral("Alien|")});
    }
    void cleanupTestCase()
    {
        frame.reset();
        questions.reset();
    }

    void windowKeys_data();
    void windowKeys();
    void sourcesCovered();
    void everyMessage();
    void noOtherSection();
    void fileEncoding();
    void appliedAtLoad();
    void noFrenchLeft_data();
    void noFrenchLeft();
    void pluginKeys();
    void tipsInEnglish();
    void pluginRoads_data();
    void pluginRoads();
    void everyMessageTranslated();
    void causesInEnglish_data();
    void causesInEnglish();
    void noCauseLeftInFrench();
    void backToFrenchAtOnce();
    void englishGuide();
    void lentColumnUnderTheLanguagesName();
    void oneTextService();
    void desktopWords_data();
    void desktopWords();
};

void TstEnglish::windowKeys_data()
{
    QTest::addColumn<QString>("section");
    for (const QString &s : sections()) QTest::newRow(qPrintable(s)) << s;
}

// The file's keys for a window are exactly the keys the window looks up, each with a text,
// less the texts that are data.
void TstEnglish::windowKeys()
{
    QFETCH(QString, section);
    QSet<QString> wanted;
    for (const auto &entry : windows()) {
        if (entry.first != section) continue;
        std::unique_ptr<QWidget> w = entry.second();
        QCOMPARE(w->objectName(), section);
        for (const QString &k : ClesLangue(w.get()))
            if (!isData(section, k)) wanted.insert(k);
    }
    QSet<QString> present;
    for (const QString &k : english.keys(section)) present.insert(k);

    const QSet<QString> missing = wanted - present, extra = present - wanted;
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing in [%1]: %2").arg(section, keyList(missing))));
    QVERIFY2(extra.isEmpty(), qPrintable(QStringLiteral("not looked up in [%1]: %2").arg(section, keyList(extra))));
    for (const QString &k : present) QVERIFY2(!english.value(section, k).isEmpty(), qPrintable(section + u'/' + k));
}

// No window is forgotten: every source file that translates a window is one of the windows above
// (by its file name, or as listed here when the file is named otherwise).
void TstEnglish::sourcesCovered()
{
    const QHash<QString, QStringList> otherNames = {
        {QStringLiteral("PopupMenus"), {QStringLiteral("frmPopup")}},
        {QStringLiteral("EditingDialogs"), {QStringLiteral("frmFusionner"), QStringLiteral("frmSeparerEn2")}},
        {QStringLiteral("WindowTranslator"), {}},   // the translator itself
    };
    const QStringList known = sections();
    const QRegularExpression call(QStringLiteral("\\bAppliqueLangue\\("));
    const QDir root(QDir::cleanPath(QStringLiteral(KVL_FIXTURES "/../..")));
    int files = 0;
    for (const char *dir : {"app", "core", "windows", "editing", "lending-search", "output"}) {
        QDirIterator it(root.filePath(dir), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!QString::fromUtf8(TestFiles::readAll(path)).contains(call)) continue;
            ++files;
            const QString stem = QFileInfo(path).completeBaseName();
            const QStringList names = otherNames.value(stem, {stem});
            for (const QString &n : names) QVERIFY2(known.contains(n), qPrintable(path + QStringLiteral(" translates ") + n));
        }
    }
    QVERIFY2(files > 20, "the sources were found");
}

void TstEnglish::everyMessage()
{
    QSet<QString> wanted;
    for (int n : MessageTable::numbers()) wanted.insert(QStringLiteral("msg%1").arg(n));
    QSet<QString> present;
    for (const QString &k : english.keys(QStringLiteral("other"))) present.insert(k);
    QCOMPARE(keyList(present), keyList(wanted));
    for (const QString &k : present) QVERIFY2(!english.value(QStringLiteral("other"), k).isEmpty(), qPrintable(k));
    // A message with a line break keeps it, escaped.
    QCOMPARE(DecodeTexteIni(english.value(QStringLiteral("other"), QStringLiteral("msg29"))).count(QStringLiteral("\r\n")), 1);
}

void TstEnglish::noOtherSection()
{
    const QStringList known = kOtherSections + sections();
    for (const QString &s : english.sections()) QVERIFY2(known.contains(s), qPrintable(s));
    QVERIFY(!english.value(QStringLiteral("Traducteur"), QStringLiteral("Nom")).isEmpty());
}

// Windows-1252 with CR LF line ends, and every value in the escaped form CodeTexteIni writes.
void TstEnglish::fileEncoding()
{
    const QByteArray bytes = TestFiles::readAll(englishFile());
    QVERIFY(!TextCodec::isUtf8(bytes));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(TextCodec::encode(TextCodec::joinLines(english.lines())), bytes);
    for (const QString &s : english.sections())
        for (const QString &k : english.keys(s)) {
            const QString v = english.value(s, k);
            QVERIFY2(CodeTexteIni(DecodeTexteIni(v)) == v, qPrintable(s + u'/' + k + u'=' + v));
        }
}

// Chosen as the program's language, the file turns the windows and the messages into English.
void TstEnglish::appliedAtLoad()
{
    EcrireOption(QStringLiteral("KVLLangue"), QStringLiteral("English"));
    MDIForm1 w;
    QCOMPARE(QFileInfo(FichierLangue()).fileName(), QStringLiteral("English.ini"));
    QCOMPARE(w.findChild<QMenu *>(QStringLiteral("mFichier"))->title(), QStringLiteral("&File"));
    QCOMPARE(Msg(71), QStringLiteral("Open a Category"));
    frmMsg box;
    QCOMPARE(box.btYes->text(), QStringLiteral("Yes"));
    // A caption made of a message and data keeps its data.
    frmDudazidoz search;
    search.setCategorie(&category->kvl);
    QCOMPARE(search.windowTitle(), QStringLiteral("Search"));
    QCOMPARE(search.Frame1->title(), QStringLiteral("Search in ") + category->kvl.CheminReel());
    choisirLangue(QString());
}

// With English chosen, no window or question of the program keeps a French text: everything a
// user reads there differs from what the same road shows in French, but for data and the few
// words that are the same in both languages.
void TstEnglish::noFrenchLeft_data()
{
    QTest::addColumn<int>("chemin");
    const QList<Chemin> tous = chemins();
    for (int i = 0; i < tous.size(); ++i) QTest::newRow(qPrintable(tous[i].nom)) << i;
}

void TstEnglish::noFrenchLeft()
{
    QFETCH(int, chemin);
    const Chemin c = chemins().at(chemin);
    choisirLangue(QString());
    const Textes fr = c.textes();
    choisirLangue(QStringLiteral("English"));
    const Textes en = c.textes();
    choisirLangue(QString());

    QVERIFY(!en.isEmpty());
    if (!c.cle.isEmpty()) QCOMPARE(en.value(c.cle), c.attendu);
    QStringList restes;
    static const QRegularExpression mot(QStringLiteral("\\p{L}\\p{L}"));
    for (auto it = en.cbegin(); it != en.cend(); ++it)
        if (fr.value(it.key()) == it.value() && !isData(c.section, it.key()) && !kPareils.contains(it.value())
            && it.value().contains(mot))
            restes << it.key() + u'=' + it.value();
    QVERIFY2(restes.isEmpty(), qPrintable(QStringLiteral("French left: ") + restes.join(QStringLiteral(" | "))));
}

// Every text a plug-in looks up has its English text in the plug-in's section, and the sections
// hold nothing the plug-ins do not look up.
void TstEnglish::pluginKeys()
{
    const QDir root(QDir::cleanPath(QStringLiteral(KVL_FIXTURES "/../..")));
    // TexteViz("key", …), TexteTableaux(…), TexteClasseur(…), LanguePlugin::Texte("Section", "key", …);
    // a counting text (TexteVizNombre…) has its singular under "key_1" too.
    const QRegularExpression appel(QStringLiteral(
        "\\b(TexteViz|TexteTableaux|TexteClasseur|TexteLignes|LanguePlugin::Texte)(Nombre)?\\(\\s*\"([^\"]+)\"(?:,\\s*\"([^\"]+)\")?"));
    const QHash<QString, QString> sectionDe = {{QStringLiteral("TexteViz"), QStringLiteral("Vizurerir")},
                                               {QStringLiteral("TexteTableaux"), QStringLiteral("Tableaux")},
                                               {QStringLiteral("TexteClasseur"), QStringLiteral("GridBook")},
                                               {QStringLiteral("TexteLignes"), QStringLiteral("PlainRows")}};
    QHash<QString, QSet<QString>> voulues;
    // Keys made as the code runs: the content kinds by their place, the table plug-ins' descriptions.
    for (int i = 0; i < 17; ++i) voulues[QStringLiteral("Vizurerir")].insert(QStringLiteral("Contenu%1").arg(i));
    voulues[QStringLiteral("GridBook")].insert(QStringLiteral("Description"));
    voulues[QStringLiteral("PlainRows")].insert(QStringLiteral("Description"));
    for (const char *dir : {"plugins/folder-scan", "plugins/workbooks", "plugins/delimited-text"}) {
        QDirIterator it(root.filePath(QLatin1String(dir)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
        while (it.hasNext()) {
            const QString texte = QString::fromUtf8(TestFiles::readAll(it.next()));
            for (auto m = appel.globalMatch(texte); m.hasNext();) {
                const auto r = m.next();
                const bool compte = !r.captured(2).isEmpty();
                const auto vouloir = [&](const QString &section, const QString &cle) {
                    voulues[section].insert(cle);
                    if (compte) voulues[section].insert(cle + QStringLiteral("_1"));
                };
                if (r.captured(1) == QLatin1String("LanguePlugin::Texte")) {
                    if (!r.captured(4).isEmpty()) vouloir(r.captured(3), r.captured(4));
                } else {
                    vouloir(sectionDe.value(r.captured(1)), r.captured(3));
                }
            }
        }
    }
    QCOMPARE(QSet<QString>(voulues.keyBegin(), voulues.keyEnd()),
             QSet<QString>(kPluginSections.begin(), kPluginSections.end()));
    for (const QString &section : kPluginSections) {
        QSet<QString> presentes;
        for (const QString &k : english.keys(section)) presentes.insert(k);
        const QSet<QString> manquent = voulues[section] - presentes, enTrop = presentes - voulues[section];
        QVERIFY2(manquent.isEmpty(), qPrintable(QStringLiteral("missing in [%1]: %2").arg(section, keyList(manquent))));
        QVERIFY2(enTrop.isEmpty(), qPrintable(QStringLiteral("not looked up in [%1]: %2").arg(section, keyList(enTrop))));
        for (const QString &k : presentes)
            QVERIFY2(!english.value(section, k).isEmpty(), qPrintable(section + u'/' + k));
    }
}

// With English chosen, the tip of the day reads the English tips beside the French ones, line
// for line as many; without a language, the French ones.
void TstEnglish::tipsInEnglish()
{
    QVERIFY(QDir().mkpath(env->programFolder() + QStringLiteral("en")));
    const QString anglaises = env->programFolder() + QStringLiteral("en/astuces.txt");
    QVERIFY(QFile::copy(QStringLiteral(KVL_BIN_DIR "/en/astuces.txt"), anglaises));
    const QStringList fr = TextCodec::splitLines(TextCodec::decode(TestFiles::readAll(frmTip::FichierAstuces())));
    choisirLangue(QStringLiteral("English"));
    QCOMPARE(frmTip::FichierAstuces(), anglaises);
    const QStringList en = TextCodec::splitLines(TextCodec::decode(TestFiles::readAll(anglaises)));
    {
        frmTip w;
        QVERIFY(en.contains(w.findChild<QLabel *>(QStringLiteral("lblTipText"))->text()));
    }
    choisirLangue(QString());
    QVERIFY(frmTip::FichierAstuces().endsWith(QLatin1String("/astuces.txt")));
    QCOMPARE(en.size(), fr.size());
    for (const QString &l : en) QVERIFY2(!fr.contains(l), qPrintable(l));
    QFile::remove(anglaises);
}

// The plug-ins run by the host speak the program's language: with English chosen, nothing a
// user reads in their windows and messages stays French; with no language, they read exactly
// as they always did.
void TstEnglish::pluginRoads_data()
{
    QTest::addColumn<int>("road");
    QTest::addColumn<QString>("cle");
    QTest::addColumn<QString>("francais");
    QTest::addColumn<QString>("anglais");
    QTest::newRow("folder-scan wizard")
        << 0 << QStringLiteral("frm1/Label3_C") << QStringLiteral("Choisissez un répertoire de départ pour votre recherche.")
        << QStringLiteral("Choose a start folder for your search.");
    QTest::newRow("folder-scan summary")
        << 0 << QStringLiteral("frm4/Text1_L4") << QStringLiteral("    Sous Repertoires : OUI")
        << QStringLiteral("    Sub-folders: yes");
    QTest::newRow("folder-scan columns")
        << 0 << QStringLiteral("frm3/Colonne_C_1") << QStringLiteral("Nom de la Colonne") << QStringLiteral("Column Name");
    QTest::newRow("folder-scan results")
        << 0 << QStringLiteral("frmResultat/content kind") << QStringLiteral("(vide)") << QStringLiteral("(empty)");
    QTest::newRow("spreadsheet and tab-text messages")
        << 1 << QStringLiteral("message box faux.xls/text")
        << QStringLiteral("L'importation de faux.xls s'est arrêtée : le fichier n'est pas un classeur Excel (.xls ou "
                          ".xlsx).\n0 entrée importée avant l'arrêt.")
        << QStringLiteral("The import of faux.xls stopped: the file is not an Excel workbook (.xls or .xlsx).\n0 "
                          "entries imported before the stop.");
    QTest::newRow("the folder scan's name in menus and windows")
        << 1 << QStringLiteral("Vizurerir/Libelle") << QStringLiteral("Analyse de dossiers") << QStringLiteral("Folder scan");
    QTest::newRow("plug-ins' descriptions")
        << 1 << QStringLiteral("plainrows/Description") << QStringLiteral("Importer des fichiers textes avec séparateur tab")
        << QStringLiteral("Import tab-separated text files");
}

void TstEnglish::pluginRoads()
{
    QFETCH(int, road);
    QFETCH(QString, cle);
    QFETCH(QString, francais);
    QFETCH(QString, anglais);
    setDossierPluginsForTesting(QStringLiteral(KVL_BIN_DIR "/plugins"));
    ListerPlugins();   // registered, as the plug-in menu finds them
    const auto parcourir = [&] { return road == 0 ? assistantParcouru() : tablesSignalees(); };
    choisirLangue(QString());
    const Textes fr = parcourir();
    choisirLangue(QStringLiteral("English"));
    const Textes en = parcourir();
    choisirLangue(QString());
    const Textes frEncore = parcourir();
    setDossierPluginsForTesting(env->newFolder(QStringLiteral("noplugins")));

    QCOMPARE(fr.value(cle), francais);
    QCOMPARE(en.value(cle), anglais);
    // Back to French, the plug-ins read as before, also those loaded while English was chosen.
    QCOMPARE(frEncore, fr);
    QCOMPARE(QStringList(en.keyBegin(), en.keyEnd()), QStringList(fr.keyBegin(), fr.keyEnd()));
    QStringList restes;
    static const QRegularExpression mot(QStringLiteral("\\p{L}\\p{L}"));
    for (auto it = en.cbegin(); it != en.cend(); ++it)
        if (fr.value(it.key()) == it.value() && it.value().contains(mot) && !donneePlugin(it.key(), it.value()))
            restes << it.key() + u'=' + it.value();
    QVERIFY2(restes.isEmpty(), qPrintable(QStringLiteral("French left: ") + restes.join(QStringLiteral(" | "))));
}

// Every message of the program reads otherwise in English than in French, but for the few that
// are the same words in both languages.
void TstEnglish::everyMessageTranslated()
{
    const QSet<int> pareils = {};
    QStringList restes;
    for (int n : MessageTable::numbers()) {
        const QString en = DecodeTexteIni(english.value(QStringLiteral("other"), QStringLiteral("msg%1").arg(n)));
        if (en == MessageTable::defaultText(n) && !pareils.contains(n)) restes << QStringLiteral("msg%1=%2").arg(n).arg(en);
    }
    QVERIFY2(restes.isEmpty(), qPrintable(QStringLiteral("French left: ") + restes.join(QStringLiteral(" | "))));
}

// The causes of failures follow the language, and stay the same French words without one.
void TstEnglish::causesInEnglish_data()
{
    QTest::addColumn<int>("err");
    QTest::addColumn<bool>("lecture");
    QTest::addColumn<QString>("fr");
    QTest::addColumn<QString>("en");
    QTest::newRow("disk full") << ENOSPC << false << "le disque est plein" << "the disk is full";
    QTest::newRow("no right to read") << EACCES << true << "vous n'avez pas le droit de lire ce fichier"
                                      << "you are not allowed to read this file";
    QTest::newRow("no right to write") << EACCES << false << "vous n'avez pas le droit d'écrire à cet endroit"
                                       << "you are not allowed to write here";
    QTest::newRow("missing folder") << ENOENT << false << "le dossier est introuvable" << "the folder cannot be found";
    QTest::newRow("memory, lower case") << ENOMEM << false << "mémoire insuffisante" << "not enough memory";
    QTest::newRow("any other, numbered") << 9999 << false << "erreur du système n° 9999" << "system error no. 9999";
}

void TstEnglish::causesInEnglish()
{
    QFETCH(int, err);
    QFETCH(bool, lecture);
    QFETCH(QString, fr);
    QFETCH(QString, en);
    const auto acces = lecture ? CausesEchec::Acces::Lecture : CausesEchec::Acces::Ecriture;
    choisirLangue(QString());
    QCOMPARE(CausesEchec::Systeme(err, acces), fr);
    QCOMPARE(AtomicFile::writeError(QStringLiteral("/x/Films.kvl"), CausesEchec::Systeme(err, acces)),
             QStringLiteral("Impossible d'écrire « Films.kvl » : ") + fr);
    choisirLangue(QStringLiteral("English"));
    QCOMPARE(CausesEchec::Systeme(err, acces), en);
    QCOMPARE(AtomicFile::writeError(QStringLiteral("/x/Films.kvl"), CausesEchec::Systeme(err, acces)),
             QStringLiteral("Cannot write \u201cFilms.kvl\u201d: ") + en);
    QCOMPARE(CausesEchec::MemoireInsuffisanteOuverture(), QStringLiteral("Not enough memory to open this category."));
    choisirLangue(QString());
}

// No errno value, read or written, is told in French in the English interface.
void TstEnglish::noCauseLeftInFrench()
{
    QStringList restes;
    for (int err = 1; err < 200; ++err)
        for (auto acces : {CausesEchec::Acces::Lecture, CausesEchec::Acces::Ecriture}) {
            choisirLangue(QString());
            const QString fr = CausesEchec::Systeme(err, acces);
            choisirLangue(QStringLiteral("English"));
            if (CausesEchec::Systeme(err, acces) == fr) restes << QString::number(err) + u'=' + fr;
        }
    choisirLangue(QString());
    QVERIFY2(restes.isEmpty(), qPrintable(restes.join(QStringLiteral(" | "))));
}

// OK in the language dialog turns every open window, its menus, tool tips and status counts and
// the comparison window into the chosen language at once, English and back to French alike.
void TstEnglish::backToFrenchAtOnce()
{
    choisirLangue(QString());
    ChargerTraductionsQt();
    auto cadre = nouveauCadre();
    Form1 *f = cadre->nouvelleFenetreCategorie();
    frmCompare1::Afficher();
    frmCompare1 *comparaison = frmCompare1::instance();
    QVERIFY(comparaison);
    const QList<QWidget *> fenetres = {cadre.get(), f, comparaison};
    QList<Textes> francais;
    for (QWidget *w : fenetres) francais << textesVus(w);
    QCOMPARE(f->panelText(1), QStringLiteral("0 entrée(s)"));

    for (const QString &langue : {QStringLiteral("English"), QString()}) {
        frmLang dialogue;
        const auto rangees = dialogue.lstLang->findItems(langue.isEmpty() ? QStringLiteral("Français") : langue,
                                                         Qt::MatchExactly);
        QCOMPARE(rangees.size(), 1);
        dialogue.lstLang->setCurrentItem(rangees.first());
        dialogue.btOK->click();
        if (langue.isEmpty()) {
            for (int i = 0; i < fenetres.size(); ++i) QCOMPARE(textesVus(fenetres[i]), francais[i]);
        } else {
            QCOMPARE(cadre->findChild<QMenu *>(QStringLiteral("mFichier"))->title(), QStringLiteral("&File"));
            QCOMPARE(comparaison->windowTitle(), QStringLiteral("Comparison of two lists"));
        }
        QCOMPARE(f->panelText(1), langue.isEmpty() ? QStringLiteral("0 entrée(s)") : QStringLiteral("0 entries"));
    }
    delete comparaison;
    choisirLangue(QString());
}

// F1 in English opens the English guide: the French guide's pages, each one in English, whose
// links and pictures all lead somewhere.
void TstEnglish::englishGuide()
{
    const QDir fr(QStringLiteral(KVL_BIN_DIR "/AideKvl")), en(fr.filePath(QStringLiteral("en")));
    const QStringList pages = fr.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    QVERIFY(pages.size() > 5);
    QCOMPARE(en.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name), pages);
    static const QRegularExpression lien(QStringLiteral("(?:href|src)=\"([^\"#]+)"));
    for (const QString &page : pages) {
        const QString texte = QString::fromUtf8(TestFiles::readAll(en.filePath(page)));
        QVERIFY2(texte.contains(QStringLiteral("<html lang=\"en\"")), qPrintable(page));
        for (auto it = lien.globalMatch(texte); it.hasNext();) {
            const QString cible = it.next().captured(1);
            if (cible.contains(QLatin1String("://"))) continue;
            QVERIFY2(QFileInfo::exists(en.filePath(cible)), qPrintable(page + QStringLiteral(" → ") + cible));
            // Its pictures were taken of the windows in English, not those of the French guide.
            if (cible.endsWith(QLatin1String(".png")))
                QVERIFY2(TestFiles::readAll(en.filePath(cible)) != TestFiles::readAll(fr.filePath(QStringLiteral("images/") + QFileInfo(cible).fileName())),
                         qPrintable(cible));
        }
        QVERIFY2(!texte.contains(QStringLiteral("décembre")), qPrintable(page));   // an English date
    }

    // The program's own guide follows its language.
    const QString programme = env->programFolder() + QStringLiteral("AideKvl/");
    QVERIFY(QDir().mkpath(programme + QStringLiteral("en")));
    QVERIFY(QFile::copy(fr.filePath(QStringLiteral("index.html")), programme + QStringLiteral("index.html")));
    choisirLangue(QStringLiteral("English"));
    QCOMPARE(PageGuide(), programme + QStringLiteral("index.html"));   // none in English here: the French one
    QVERIFY(QFile::copy(en.filePath(QStringLiteral("index.html")), programme + QStringLiteral("en/index.html")));
    QCOMPARE(PageGuide(), programme + QStringLiteral("en/index.html"));
    choisirLangue(QString());
    QCOMPARE(PageGuide(), programme + QStringLiteral("index.html"));
}

// The lent column is read as "Lent" in English wherever it shows, and stays "Prêté" in the file:
// a category made in English saves the same bytes as one made in French. Neither name can be
// given to another column.
void TstEnglish::lentColumnUnderTheLanguagesName()
{
    auto cadre = nouveauCadre();   // the frame the new category's window opens in
    for (const QString &langue : {QStringLiteral("English"), QString()}) {
        choisirLangue(langue);
        const QString shown = langue.isEmpty() ? QStringLiteral("Prêté") : QStringLiteral("Lent");
        const int before = questions->texts(QStringLiteral("message")).size();
        Form1 *made = nullptr;
        {
            frmAddCategorie2 dialog;
            QTest::keyClicks(dialog.Text1, shown.toUpper());
            dialog.btAjouter->click();
            QCOMPARE(questions->texts(QStringLiteral("message")).mid(before), QStringList{Msg(562)});
            dialog.Text1->selectAll();
            QTest::keyClicks(dialog.Text1, QStringLiteral("Titre"));
            dialog.btAjouter->click();
            made = dialog.fenetreCreee();
        }
        QVERIFY(made);
        QAbstractItemModel *header = made->ListView1->model();
        QCOMPARE(header->headerData(1, Qt::Horizontal).toString(), shown);
        QCOMPARE(made->list()->column(2).Text, QStringLiteral("Prêté"));
        const QString path = env->newFolder() + QStringLiteral("livres.kvl");
        made->mykvl->setCheminReel(path);
        QVERIFY(SauverFormat14(made->mykvl));
        const QByteArray bytes = TestFiles::readAll(path);
        QVERIFY(bytes.contains("\r\nColum2=Pr\xEAt\xE9|"));
        QVERIFY(!bytes.contains("Lent"));

        {
            EtapeAnnulable etape(made->mykvl, TypeEtape::Ajout);
            made->list()->addEntry(0, QStringLiteral("k1"), QStringLiteral("Dune"));
            made->list()->setSubItem(1, 1, QStringLiteral("Paul - 12/03/2005"));
        }
        made->mykvl->setIndexColPrete(2);
        const QString rapport = StatPrets::Rapport(*made->mykvl, QDate(2005, 3, 12));
        QVERIFY2(rapport.contains(QStringLiteral(": ") + shown + QStringLiteral("\r\n")), qPrintable(rapport));
        QCOMPARE(Msg(221).contains(shown), true);
        made->mykvl->setIlFautSauver(false);
        made->close();
    }
    choisirLangue(QString());
}

// The program, its lower layers and the plug-ins name things through one text service: what the
// plug-ins' door, an archive's notes and the plug-in loader say follows the language chosen, and a
// translated file is found by the one rule, in the language's folder beside the French file.
void TstEnglish::oneTextService()
{
    const QString dossier = env->newFolder(QStringLiteral("textes"));
    const QString missing = dossier + QStringLiteral("absent.kvl");
    const auto notes = [&] {
        ccZip zip;
        zip.Init(missing);
        int result = 0;
        zip.Decompress(dossier, QString(), &result);
        return zip.GetZipInfo().trimmed();
    };
    QCOMPARE(notes(), QStringLiteral("impossible d'ouvrir ") + missing);
    QCOMPARE(LanguePlugin::Texte("other", "msg232", QStringLiteral("x")), QStringLiteral("x"));
    choisirLangue(QStringLiteral("English"));
    QCOMPARE(notes(), QStringLiteral("cannot open ") + missing);
    QCOMPARE(LanguePlugin::Texte("other", "msg232", QStringLiteral("x")), QStringLiteral("the disk is full"));
    QCOMPARE(Msg(693), QStringLiteral("not a plug-in"));

    const QString francais = dossier + QStringLiteral("notes.txt");
    QVERIFY(TestFiles::writeAll(francais, "fr"));
    QCOMPARE(FichierTraduit(francais), francais);
    QVERIFY(QDir().mkpath(dossier + QStringLiteral("en")));
    QVERIFY(TestFiles::writeAll(dossier + QStringLiteral("en/notes.txt"), "en"));
    QCOMPARE(FichierTraduit(francais), dossier + QStringLiteral("en/notes.txt"));
    choisirLangue(QString());
    QCOMPARE(FichierTraduit(francais), francais);
}

// Words of the desktop conventions, in each language: the file dialogs' catch-all filter, the
// picture chooser's hint, the About box's address line, the input box's title, the message
// on a shared picture, the export's types, a plug-in's undo step named for what it does, the
// wait while a category loads.
void TstEnglish::desktopWords_data()
{
    QTest::addColumn<int>("quoi");
    QTest::addColumn<QString>("francais");
    QTest::addColumn<QString>("anglais");
    QTest::newRow("file filter") << 0 << "Tous les fichiers (*)|*|Korvalo 2/1.5|*.kvl|Korvalo 1.4|*.kvl"
                                 << "All files (*)|*|Korvalo 2/1.5|*.kvl|Korvalo 1.4|*.kvl";
    QTest::newRow("picture chooser") << 1 << "Choisissez une image dans la liste de gauche"
                                     << "Choose a picture from the list on the left";
    QTest::newRow("about box") << 2 << "    Email : " << "    Email: ";
    QTest::newRow("input box title") << 3 << "Korvalo" << "Korvalo";
    QTest::newRow("shared picture") << 4 << "Cette image (a.jpg) est utilisée par 2 autres entrées, qui n'en auront plus."
                                    << "This picture (a.jpg) is used by 2 other entries, which will lose it.";
    QTest::newRow("export types")
        << 5
        << "Tous les fichiers (*)|*|Internet files with images|*.htm|Internet files without images(*.htm)|*.htm|text file "
           "(*.txt)|*.txt|CSV (séparateur virgule) (*.csv)|*.csv|CSV (séparateur point-virgule) (*.csv)|*.csv|text file "
           "(tabulation)|*.txt"
        << "All files (*)|*|Web page with pictures (*.htm)|*.htm|Web page without pictures (*.htm)|*.htm|Text file "
           "(*.txt)|*.txt|CSV (comma separated) (*.csv)|*.csv|CSV (semicolon separated) (*.csv)|*.csv|Text file, tab "
           "separated (*.txt)|*.txt";
    QTest::newRow("folder scan's step") << 6 << "analyse de dossiers" << "folder scan";
    QTest::newRow("loading") << 7 << "Chargement Veuillez patienter...." << "Loading, please wait...";
}

void TstEnglish::desktopWords()
{
    QFETCH(int, quoi);
    const auto lire = [quoi]() -> QString {
        switch (quoi) {
        case 0: return FiltreSauvegarde();
        case 1: return frmChangeImage().Frame1->title();
        case 2: {
            const QString credit = About::CreditProgramme();
            const qsizetype debut = credit.indexOf(QStringLiteral("    Email"));
            return debut < 0 ? credit : credit.mid(debut, credit.indexOf(u':', debut) - debut + 2);
        }
        case 3: return frmInputText().windowTitle();
        case 5: return FiltreExport();
        case 6: {
            EtapeCategorie etape;
            etape.type = TypeEtape::Plugin;
            etape.arguments = {QStringLiteral("Vizurerir"), QStringLiteral("Analyse de dossiers")};
            return Form1::NomEtape(etape);
        }
        case 7: {
            Form1 f(QStringLiteral("k1"));
            const auto *l = f.findChild<QLabel *>(QStringLiteral("Label1"));
            return l ? l->text() : QStringLiteral("no label");
        }
        default: return Msg(640, {QStringLiteral("a.jpg"), QStringLiteral("2")});
        }
    };
    choisirLangue(QString());
    QTEST(lire(), "francais");
    choisirLangue(QStringLiteral("English"));
    const QString anglais = lire();
    choisirLangue(QString());
    QTEST(anglais, "anglais");
}

QTEST_MAIN(TstEnglish)
#include "tst_english.moc"
