// The undo history under a long random run: a category with pictures, a comment, a dependent
// column and the lent column takes a thousand changes of every kind through the operations the
// windows call (with their file effects), each one step; the list is sorted now and then between
// them, as a user looks at it. Undoing every step must give back the bytes saved before the first
// (table and every file of the working folder), redoing them the bytes saved after the last, and
// undoing and redoing the last few steps the bytes saved at each end. Under a byte budget the
// oldest steps go as the window lets them go, and undoing what stays gives the bytes saved when
// the first of them began.
#include "BlocOctets.h"
#include "ColumnOps.h"
#include "Commentaires.h"
#include "Dependants.h"
#include "EditerColonnes.h"
#include "EntreeEditee.h"
#include "EntryDeletion.h"
#include "EntryOps.h"
#include "EntryTransfer.h"
#include "FichiersImages.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "ListFacade.h"
#include "Prets.h"
#include "SaveFixtures.h"
#include "ScriptedQuestions.h"
#include "TableFile.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "TextCodec.h"
#include "TextesPreenregistres.h"

#include <QDir>
#include <QMap>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <map>
#include <memory>
#include <vector>

namespace {

// What a save of the category keeps: the table's bytes, every file of the working folder (hidden
// ones aside: the history's private folder, a save's temporaries), and beside them what the
// table does not hold, the small icons and the lent column.
struct Etat
{
    QByteArray table;
    QMap<QString, QByteArray> fichiers;
    QList<int> icones;
    int colPrete = 0;
};

// Texts of every shape the list stores: narrow, with Windows-1252 characters, wide, empty.
const QStringList kMots = {
    QStringLiteral("Abbey Road"), QStringLiteral("Été indien"), QStringLiteral("Œuvres – 1€"),
    QStringLiteral("東京"), QStringLiteral("zèbre"), QStringLiteral("Rock"), QStringLiteral("Jazz"),
    QStringLiteral("a b c"), QStringLiteral("x"), QStringLiteral("Ça va"), QStringLiteral("’quote’"),
    QStringLiteral("1999"), QStringLiteral("2024"), QStringLiteral("Miles Davis"), QStringLiteral("Björk"),
};
const QStringList kArtistes = {QStringLiteral("Miles"), QStringLiteral("Nina"), QStringLiteral("Ella"),
                               QStringLiteral("Chet")};

class Hasard
{
public:
    explicit Hasard(quint32 graine) : m_g(graine) {}
    int entre(int bas, int haut) { return bas + int(m_g.bounded(quint32(haut - bas + 1))); }   // inclusive
    bool pile(int pourcent = 50) { return int(m_g.bounded(100u)) < pourcent; }
    QString mot() { return kMots.at(entre(0, int(kMots.size()) - 1)); }
    QString texte() { return pile(10) ? QString() : mot() + (pile() ? QString() : u' ' + mot()); }

private:
    QRandomGenerator m_g;
};

} // namespace

class TstUndoRandom : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    SaveFixtures::Folders dossiers;   // working folders under the temp root
    QString dehors;                   // pictures from outside, for the picture chooser

    // A category as a window holds it: its list, its object with a working folder of pictures
    // and a comment, the lent column and a dependent column.
    struct Categorie
    {
        KvlListModel list;
        KvlClass kvl;
        QString dossier;
        std::vector<std::shared_ptr<EtapeCategorie>> etapes;
    };

    void remplir(Categorie &c, const QString &dossier, Hasard &h, int entrees)
    {
        c.dossier = dossier;
        c.kvl.setMyLV(&c.list);
        c.kvl.setTmpFolder(dossier);
        c.kvl.FileType = QStringLiteral("2");
        for (const char *nom : {"Titre", "Artiste", "Année", "Genre"})
            c.list.addColumn(0, QString(), QString::fromUtf8(nom));
        c.list.addColumn(0, QString(), NomColonnePrete());
        c.list.setColumnTag(4, QStringLiteral("Rock|Jazz"));
        c.kvl.setIndexColPrete(5);
        c.kvl.setDependantcol(2);
        for (int p = 0; p < 4; ++p)
            QVERIFY(TestFiles::writeAll(dossier + QStringLiteral("p%1.jpg").arg(p), dossier.toUtf8() + QByteArray::number(p)));
        QVERIFY(Commentaires::Ecrire(Commentaires::Fichier(dossier), QStringLiteral("Première ligne\nSeconde"), true));
        for (int i = 1; i <= entrees; ++i) {
            const QString tag = h.pile(40) ? QStringLiteral("p%1.jpg").arg(h.entre(0, 4)) : QString();
            c.list.appendRaw({h.mot(), kArtistes.at(h.entre(0, 3)), h.texte(), h.texte(),
                              h.pile(20) ? Prets::CellulePret(QStringLiteral("Léa"), QDate(2024, 5, 1)) : QString()},
                             QStringLiteral("k%1").arg(i), tag, KvlListModel::pictureIcon(dossier, tag));
        }
        // Read back as an archive's table is: the entries borrow their cells from the block.
        const QByteArray octets = TableFileBytes(c.list, c.kvl.dependantcol(), QStringLiteral("2"));
        c.kvl.ClearLV();
        auto bloc = std::make_shared<BlocOctets>(size_t(octets.size()));
        memcpy(bloc->data(), octets.constData(), size_t(octets.size()));
        bloc->used = size_t(octets.size());
        ChargerCategorie(&c.kvl, bloc);
        QCOMPARE(c.list.count(), entrees);
        QCOMPARE(c.kvl.IndexColPrete(), 5);
        // Read sorted by its first column; unsorted, the sort column in the middle, which the
        // column tools move.
        c.list.setSorted(false);
        c.list.SortKey = 2;
        connect(&c.kvl, &KvlClass::etapeTerminee, &c.kvl,
                [&c](std::shared_ptr<EtapeCategorie> e) { c.etapes.push_back(std::move(e)); });
    }

    // The saved state. In entry-number order, without the sort column, when the list may have been
    // sorted meanwhile (the order is then a view), else as the list is.
    static Etat photo(Categorie &c, bool parNumero)
    {
        Etat e;
        KvlListModel &l = c.list;
        std::vector<int> ordre;
        for (int p = 1; p <= l.count(); ++p) ordre.push_back(p);
        KvlListModel copie;
        KvlListModel *ecrite = &l;
        if (parNumero) {
            std::sort(ordre.begin(), ordre.end(), [&](int a, int b) { return l.entryId(a) < l.entryId(b); });
            for (int col = 1; col <= l.columnCount(); ++col) {
                const KvlColumn &k = l.column(col);
                copie.addColumn(0, QString(), k.Text, k.Width);
                copie.setColumnTag(col, k.Tag);
            }
            for (int p : ordre) copie.appendRaw(l.cells(p), QString(), l.tag(p), l.smallIcon(p));
            copie.GridLines = l.GridLines;
            ecrite = &copie;   // the sort column left out: the user's view once the user has sorted
        }
        e.table = TableFileBytes(*ecrite, c.kvl.dependantcol(), QStringLiteral("2"));
        for (int p : ordre) e.icones.append(int(l.smallIcon(p)));
        const QDir d(c.dossier);
        for (const QString &nom : d.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name))
            if (nom != QLatin1String("Korvalo.kvl")) e.fichiers.insert(nom, TestFiles::readAll(c.dossier + nom));
        e.colPrete = c.kvl.IndexColPrete();
        return e;
    }

    static void comparer(const Etat &vu, const Etat &attendu, const char *quand)
    {
        if (vu.table != attendu.table) {
            const QList<QByteArray> a = vu.table.split('\n'), b = attendu.table.split('\n');
            for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i)
                if (a.value(i) != b.value(i))
                    QFAIL(qPrintable(QStringLiteral("%1: table line %2 is \"%3\", expected \"%4\"")
                                         .arg(QLatin1String(quand)).arg(i + 1)
                                         .arg(TextCodec::decode(a.value(i).trimmed()), TextCodec::decode(b.value(i).trimmed()))));
        }
        QCOMPARE(vu.fichiers.keys(), attendu.fichiers.keys());
        for (auto it = attendu.fichiers.begin(); it != attendu.fichiers.end(); ++it)
            QVERIFY2(vu.fichiers.value(it.key()) == it.value(), qPrintable(QLatin1String(quand) + u' ' + it.key()));
        QVERIFY2(vu.icones == attendu.icones, quand);
        QCOMPARE(vu.colPrete, attendu.colPrete);
    }

    // ---------------------------------------------------------------- the changes

    // A picture from outside through the chooser: a new one, or one whose name the folder has
    // (replaced or copied under a new name, as the user answers). The name the entry takes.
    static QString choisirImage(Categorie &c, Hasard &h, const QString &dehors)
    {
        const QString source = dehors + QStringLiteral("p%1.jpg").arg(h.entre(0, 6));
        const bool remplacer = h.pile(), renommer = h.pile(70);
        const AjoutImage a = AjouteImage(c.dossier, source, [=](const QString &, const QString &) { return remplacer; },
                                         [=] { return renommer; });
        return a.issue == AjoutImage::Copiee || a.issue == AjoutImage::Remplacee || a.issue == AjoutImage::Renommee
                   ? a.nom
                   : QString();
    }

    static QString nomImage(Categorie &c, Hasard &h, const QString &dehors)
    {
        switch (h.entre(0, 3)) {
        case 0: return QString();
        case 1: return QStringLiteral("p%1.jpg").arg(h.entre(0, 5));   // there or not
        default: return choisirImage(c, h, dehors);
        }
    }

    static void selectionner(KvlListModel &l, Hasard &h, int combien)
    {
        l.selectAll(false);
        for (int k = 0; k < combien && l.count() > 0; ++k) l.setSelected(h.entre(1, l.count()), true);
    }

    static EntryOps::Saisie saisie(Categorie &c, Hasard &h, const QString &dehors, bool image)
    {
        EntryOps::Saisie s;
        for (int col = 1; col <= c.list.columnCount(); ++col) {
            s.valeurs.append(col == c.kvl.IndexColPrete() || h.pile(40) ? QString() : h.texte());
            s.textesPre.append(h.pile(90) ? c.list.column(col).Tag : EntreeEditee::AjouteTexte(c.list.column(col).Tag, h.mot()));
        }
        if (image) s.image = nomImage(c, h, dehors);
        return s;
    }

    QString nomColonneLibre(const KvlListModel &l, Hasard &h)
    {
        for (;;) {
            const QString nom = h.mot() + QString::number(h.entre(1, 99));
            if (!EditerColonnes::ColonneNommee(l, nom)) return nom;
        }
    }

    // A column other than the lent one, 0 when there is none.
    static int colonneOrdinaire(Categorie &c, Hasard &h)
    {
        const int n = c.list.columnCount();
        for (int essai = 0; essai < 8; ++essai) {
            const int k = h.entre(1, n);
            if (!EditerColonnes::EstColonnePrete(c.list, QString(), k)) return k;
        }
        return 0;
    }

    void changer(Categorie &c, Categorie &source, Hasard &h, ScriptedQuestions &q)
    {
        KvlListModel &l = c.list;
        const int n = l.count();
        const int cols = l.columnCount();
        switch (h.entre(0, 21)) {
        case 0: case 1: case 2: {   // the entry editor, on one entry
            if (n == 0) return;
            EtapeAnnulable etape(&c.kvl, TypeEtape::Modification);
            EntreeEditee e;
            e.Liste = &l;
            e.Dossier = c.dossier;
            e.Index = h.entre(1, n);
            QVERIFY(e.Charge());
            for (LigneEntree &r : e.Lignes) {
                if (h.pile(40)) r.valeur = h.texte();
                if (h.pile(5)) r.tag = EntreeEditee::AjouteTexte(r.tag, h.mot());
            }
            if (h.pile(40)) e.NomImage = nomImage(c, h, dehors);
            e.EnregistrerEntree();
            break;
        }
        case 3: {   // several entries edited at once
            if (n == 0) return;
            selectionner(l, h, h.entre(1, 5));
            EtapeAnnulable etape(&c.kvl, TypeEtape::Modification);
            EntryOps::AppliquerEditionMultiple(l, c.dossier, saisie(c, h, dehors, h.pile(30)));
            break;
        }
        case 4: case 5: {   // a new entry
            EtapeAnnulable etape(&c.kvl, TypeEtape::Ajout);
            EntryOps::Saisie s = saisie(c, h, dehors, h.pile(50));
            if (EntryOps::ToutesValeursVides(s.valeurs)) s.valeurs[0] = h.mot();
            EntryOps::AjouterEntreeListe(l, c.dossier, s);
            break;
        }
        case 6: case 7: {   // deletion, with the dependants and the pictures
            if (n == 0) return;
            selectionner(l, h, h.entre(1, 3));
            const std::vector<int> lignes = Dependants::Lignes(l, c.kvl.dependantcol(), h.pile(30));
            const qint16 reponse = qint16(h.entre(ReponseImage::Oui, ReponseImage::NonPourTous));
            EtapeAnnulable etape(&c.kvl, TypeEtape::Suppression);
            EntryDeletion::Supprimer(c.kvl, lignes, [&](const QString &chemin, qint16 &answer) {
                return SupprimeImage(chemin, answer, [&](const QString &) { return reponse; });
            });
            break;
        }
        case 8: case 9: {   // a paste, once or in a batch, with its pictures
            selectionner(source.list, h, h.entre(1, 4));
            const std::optional<TexteTransfert> t = LireTexteTransfert(TexteTransfertEntrees(source.list, source.dossier));
            QVERIFY(t);
            const int copies = h.pile(70) ? 1 : h.entre(2, 4);
            ImagesCollage images;
            const bool remplacer = h.pile(), renommer = h.pile();
            images.remplacer = [=](const QString &, const QString &) { return remplacer; };
            images.renommer = [=] { return renommer; };
            EtapeAnnulable etape(&c.kvl, copies > 1 ? TypeEtape::CopieParLot : TypeEtape::Collage);
            CollerTexteTransfert(&l, c.dossier, *t, MappagePropose(t->colonnes, EntetesColonnes(l)), copies, images);
            break;
        }
        case 10: {   // a drop
            selectionner(source.list, h, h.entre(1, 3));
            const std::optional<TexteTransfert> t = LireTexteTransfert(TexteTransfertEntrees(source.list, source.dossier));
            QVERIFY(t);
            EtapeAnnulable etape(&c.kvl, TypeEtape::Depot);
            DeposerTexteTransfert(&l, *t, MappagePropose(t->colonnes, EntetesColonnes(l)));
            break;
        }
        case 11: {   // a plug-in's rows, through the facade it reaches by name
            ListFacade *f = FacadePourPlugins(&c.kvl)->list();
            auto *items = qobject_cast<ListItemsFacade *>(f->ListItems());
            auto *entetes = qobject_cast<ColumnHeadersFacade *>(f->ColumnHeaders());
            c.kvl.DebutEtape(TypeEtape::Plugin, {QStringLiteral("Essai")});
            const int fois = h.entre(1, 4);
            for (int k = 0; k < fois; ++k) {
                const int m = l.count();
                if (h.pile(15) && m > 0) {
                    items->Remove(h.entre(1, m));
                } else if (h.pile(3)) {
                    items->Clear();
                } else if (h.pile(5)) {
                    // An unknown icon refuses the addition after the entry was made.
                    bool refusee = false;
                    try {
                        items->Add(QVariant(), QVariant(), h.mot(), QVariant(), QStringLiteral("inconnue"));
                    } catch (const KvlListError &) {
                        refusee = true;
                    }
                    QVERIFY(refusee);
                } else if (h.pile(5) && l.columnCount() < 9) {
                    auto *col = qobject_cast<ColumnFacade *>(entetes->Add(h.entre(1, l.columnCount() + 1), QVariant(),
                                                                          nomColonneLibre(l, h)));
                    col->setTag(h.mot());
                } else {
                    QVariant pos;
                    if (h.pile(40)) pos = h.entre(1, m + 1);
                    auto *it = qobject_cast<ListItemFacade *>(items->Add(pos, QVariant(), h.mot(), QVariant(), QStringLiteral("noico")));
                    for (int j = 1; j < l.columnCount(); ++j)
                        if (h.pile()) it->setSubItems(j, h.texte());
                    if (h.pile(30)) it->setTag(QStringLiteral("p%1.jpg").arg(h.entre(0, 5)));
                }
                if (h.pile(20) && l.count() > 0) {
                    auto *it = qobject_cast<ListItemFacade *>(items->Item(h.entre(1, l.count())));
                    it->setText(h.texte());
                    it->setSmallIcon(QStringLiteral("icoerror"));
                }
            }
            f->endHandOver();
            c.kvl.FinEtape();
            break;
        }
        case 12: {   // a picture removed from the folder by the chooser
            const QStringList images = ListeImages(c.dossier);
            if (images.isEmpty()) return;
            qint16 answer = 0;
            EtapeAnnulable etape(&c.kvl, TypeEtape::Image);
            SupprimeImage(c.dossier, images.at(h.entre(0, int(images.size()) - 1)), answer,
                          [](const QString &) { return qint16(ReponseImage::Oui); });
            break;
        }
        case 13: {   // the comment
            EtapeAnnulable etape(&c.kvl, TypeEtape::Commentaire);
            QVERIFY(Commentaires::Ecrire(Commentaires::Fichier(c.dossier), h.pile(20) ? QString() : h.texte() + u'\n' + h.mot(), true));
            break;
        }
        case 14: {   // the pre-recorded texts' editor
            QStringList tags;
            for (int col = 1; col <= cols; ++col) tags.append(l.column(col).Tag);
            const int col = h.entre(0, cols - 1);
            if (h.pile(70)) tags[col] = TextesPreenregistres::Ajouter(tags[col], h.mot());
            else if (!tags[col].isEmpty()) tags[col] = EntreeEditee::RetireTexte(TextesPreenregistres::Textes(tags[col]), 0);
            EtapeAnnulable etape(&c.kvl, TypeEtape::Preenregistres);
            for (int k = 1; k <= cols; ++k) l.setColumnTag(k, tags.at(k - 1));
            break;
        }
        case 15: {   // the column editor: add, rename, delete, move, the dependent column
            EtapeAnnulable etape(&c.kvl, TypeEtape::Colonnes);
            const int k = colonneOrdinaire(c, h);
            switch (h.entre(0, 4)) {
            case 0:
                if (cols < 9) EditerColonnes::Ajouter(c.kvl, nomColonneLibre(l, h));
                break;
            case 1:
                if (k) EditerColonnes::Renommer(c.kvl, k, nomColonneLibre(l, h));
                break;
            case 2:
                if (k && cols > 3) EditerColonnes::Supprimer(c.kvl, k);
                break;
            case 3:
                EditerColonnes::Deplacer(c.kvl, h.entre(1, cols), h.pile());
                break;
            default:
                EditerColonnes::ChoisirDependante(c.kvl, h.entre(0, cols));
                break;
            }
            break;
        }
        case 16: {   // merge two columns
            const int d = colonneOrdinaire(c, h), s = colonneOrdinaire(c, h);
            if (!d || !s || d == s || cols < 4) return;
            EtapeAnnulable etape(&c.kvl, TypeEtape::Colonnes);
            ColumnOps::FusionnerCol(c.kvl, d, s, h.pile() ? QStringLiteral(" - ") : QStringLiteral("/"));
            break;
        }
        case 17: {   // split a column
            const int k = colonneOrdinaire(c, h);
            if (!k || cols >= 9) return;
            EtapeAnnulable etape(&c.kvl, TypeEtape::Colonnes);
            ColumnOps::SeparerEn2(c.kvl, k, nomColonneLibre(l, h), QStringLiteral(" "));
            break;
        }
        case 18: {   // duplicate a column
            const int k = h.entre(1, cols);
            if (cols >= 9) return;
            EtapeAnnulable etape(&c.kvl, TypeEtape::Colonnes);
            ColumnOps::DupliquerCol(c.kvl, k, nomColonneLibre(l, h));
            break;
        }
        case 19: case 20: {   // lending
            if (n == 0) return;
            selectionner(l, h, h.entre(1, 3));
            for (int k = 0; k < 8; ++k) q.messageAnswers.enqueue(h.pile() ? 1 : 2);
            Prets::Dialogues d;
            const QString nom = h.pile() ? QStringLiteral("Léa") : QStringLiteral("Jean");
            d.emprunteur = [nom](QString *qui, QString *email) {
                *qui = nom;
                *email = QString();
                return true;
            };
            const int choix = h.entre(0, 1);
            d.dependants = [choix] { return choix; };
            EtapeAnnulable etape(&c.kvl, TypeEtape::Pret);
            Prets::PreterEntrees(c.kvl, d, env->root() + QStringLiteral("Korvalo.ini"));
            q.messageAnswers.clear();
            break;
        }
        default: {   // returning
            if (n == 0) return;
            selectionner(l, h, h.entre(1, 3));
            q.messageAnswers.enqueue(6);
            const int choix = h.entre(0, 1);
            EtapeAnnulable etape(&c.kvl, TypeEtape::Retour);
            Prets::RendreEntrees(c.kvl, [choix] { return choix; });
            q.messageAnswers.clear();
            break;
        }
        }
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        dossiers.root = env->newFolder(QStringLiteral("tmp"));
        setDossierTemp(dossiers.root);
        dehors = env->newFolder(QStringLiteral("dehors"));
        // p0..p3 share their names with the working folders' pictures, with bytes of their own.
        for (int p = 0; p < 7; ++p)
            QVERIFY(TestFiles::writeAll(dehors + QStringLiteral("p%1.jpg").arg(p), "dehors " + QByteArray::number(p)));
    }

    // The sort column names a column by its place: a step that moves, removes or adds columns
    // takes it along, and its undo takes it back, with the header's arrow and the order of the
    // entries, unless the user has sorted by another column since.
    void sortColumnFollowsItsColumn_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("trieDepuis");   // 0 no, 1 by another column, 2 the same column reversed
        QTest::addColumn<int>("cleApres");      // SortKey after the step, -1: sorting off
        QTest::newRow("sort column moved left") << 0 << 0 << 2;
        QTest::newRow("a column before it deleted") << 1 << 0 << 2;
        QTest::newRow("the sort column deleted") << 2 << 0 << -1;
        QTest::newRow("a column before it split") << 3 << 0 << 4;
        QTest::newRow("sorted by another column since") << 0 << 1 << 0;
        QTest::newRow("the same column reversed since") << 1 << 2 << 2;
    }
    void sortColumnFollowsItsColumn()
    {
        QFETCH(int, operation);
        QFETCH(int, trieDepuis);
        QFETCH(int, cleApres);
        Hasard h(7);
        Categorie c;
        remplir(c, dossiers.next(), h, 30);
        c.list.sortByColumnClick(4);   // Genre
        const auto fleches = [&] {
            QStringList out;
            for (int col = 1; col <= c.list.columnCount(); ++col) out << c.list.column(col).Icon;
            return out;
        };
        const auto trieePar = [&](int col0) {
            QStringList textes;
            for (int p = 1; p <= c.list.count(); ++p) textes << c.list.cell(p, col0);
            QStringList triees = textes;
            KvlListModel::sortTexts(triees);
            return textes == triees;
        };
        const QStringList flechesAvant = fleches();
        {
            EtapeAnnulable etape(&c.kvl, TypeEtape::Colonnes);
            switch (operation) {
            case 0: QVERIFY(EditerColonnes::Deplacer(c.kvl, 4, false)); break;
            case 1: EditerColonnes::Supprimer(c.kvl, 2); break;
            case 2: EditerColonnes::Supprimer(c.kvl, 4); break;
            default: ColumnOps::SeparerEn2(c.kvl, 1, QStringLiteral("Sous-titre"), QStringLiteral(" ")); break;
            }
        }
        QCOMPARE(c.etapes.size(), size_t(1));
        QCOMPARE(c.list.Sorted ? int(c.list.SortKey) : -1, cleApres < 0 ? -1 : trieDepuis == 1 ? 2 : cleApres);
        if (trieDepuis) c.list.sortByColumnClick(trieDepuis == 1 ? 1 : c.list.SortKey + 1);
        const QStringList flechesApres = fleches();

        c.kvl.Rejouer(*c.etapes.front(), true);
        if (trieDepuis == 2) {   // the same sort: it goes back with its column, in its new order
            QCOMPARE(int(c.list.SortKey), 3);
            QCOMPARE(fleches().indexOf(QStringLiteral("up")), 3);
            QCOMPARE(fleches().count(QString()), c.list.columnCount() - 1);
            return;
        }
        if (trieDepuis) {
            QCOMPARE(int(c.list.SortKey), 0);
            QCOMPARE(fleches().indexOf(QStringLiteral("down")), 0);
            QCOMPARE(fleches().count(QString()), c.list.columnCount() - 1);
            QVERIFY(trieePar(0));
            return;
        }
        QVERIFY(c.list.Sorted);
        QCOMPARE(int(c.list.SortKey), 3);
        QCOMPARE(fleches(), flechesAvant);
        QVERIFY(trieePar(3));

        c.kvl.Rejouer(*c.etapes.front(), false);
        QCOMPARE(c.list.Sorted ? int(c.list.SortKey) : -1, cleApres);
        QCOMPARE(fleches(), flechesApres);
    }

    // Sorted by Année, Support merged with Année (the sort column goes), then sorted by Genre:
    // undone, the sort by Année comes back with the entries that tie on it in exactly the order
    // they had, so the table saved is the same bytes.
    void undoGivesBackTheOrder()
    {
        KvlListModel list;
        KvlClass kvl;
        kvl.setMyLV(&list);
        kvl.setTmpFolder(dossiers.next());
        for (const char *nom : {"Titre", "Support", "Année", "Genre"}) list.addColumn(0, QString(), QString::fromUtf8(nom));
        const QStringList lignes = {"b|CD|1999|Rock", "a|LP|1999|Jazz", "d|CD|2001|Blues", "c|K7|1999|Blues", "e|LP|2001|Rock"};
        for (int i = 0; i < lignes.size(); ++i)
            list.appendRaw(lignes[i].split(u'|'), QStringLiteral("k%1").arg(i + 1), QString(), KvlIcon::None);
        list.sortByColumnClick(3);
        const QByteArray avant = TableFileBytes(list, 0, QStringLiteral("2"));
        std::shared_ptr<EtapeCategorie> etape;
        connect(&kvl, &KvlClass::etapeTerminee, this, [&](std::shared_ptr<EtapeCategorie> e) { etape = std::move(e); });
        {
            EtapeAnnulable pas(&kvl, TypeEtape::Fusion);
            ColumnOps::FusionnerCol(kvl, 2, 3, QStringLiteral(" "));
        }
        QVERIFY(etape);
        QVERIFY(!list.Sorted);
        const QByteArray apres = TableFileBytes(list, 0, QStringLiteral("2"));
        list.sortByColumnClick(3);   // Genre, third now: a view, after the step
        kvl.Rejouer(*etape, true);
        QCOMPARE(TableFileBytes(list, 0, QStringLiteral("2")), avant);
        kvl.Rejouer(*etape, false);
        QCOMPARE(TableFileBytes(list, 0, QStringLiteral("2")), apres);
    }

    // A column step keeps at most one column of cells: a move or an insertion nothing, a removal
    // the cells of its column; undone and done again, the table is the same bytes each time.
    void columnStepsCostOneColumn_data()
    {
        QTest::addColumn<int>("operation");
        QTest::newRow("moved") << 0;
        QTest::newRow("removed") << 1;
        QTest::newRow("inserted in the middle") << 2;
        QTest::newRow("renamed") << 3;
        QTest::newRow("split (a column inserted and filled)") << 4;
    }
    void columnStepsCostOneColumn()
    {
        QFETCH(int, operation);
        Hasard h(11);
        Categorie c;
        remplir(c, dossiers.next(), h, 3000);
        const qsizetype entrees = c.list.count();
        c.etapes.clear();
        const QByteArray avant = TableFileBytes(c.list, c.kvl.dependantcol(), QStringLiteral("2"));
        // What one column of cells costs at most: a number, an end and the cell's bytes.
        qsizetype colonne = 0;
        for (int p = 1; p <= entrees; ++p) colonne += 8 + 4 + 1 + c.list.cell(p, 1).size() * 2;
        {
            EtapeAnnulable etape(&c.kvl, TypeEtape::Colonnes);
            switch (operation) {
            case 0: QVERIFY(EditerColonnes::Deplacer(c.kvl, 1, true)); break;
            case 1: EditerColonnes::Supprimer(c.kvl, 2); break;
            case 2: c.list.addColumn(2, QString(), QStringLiteral("Note")); break;
            case 3: EditerColonnes::Renommer(c.kvl, 3, QStringLiteral("Millésime")); break;
            default: ColumnOps::SeparerEn2(c.kvl, 1, QStringLiteral("Suite"), QStringLiteral(" ")); break;
            }
        }
        QCOMPARE(c.etapes.size(), size_t(1));
        const QByteArray apres = TableFileBytes(c.list, c.kvl.dependantcol(), QStringLiteral("2"));
        QVERIFY(apres != avant);
        EtapeCategorie &e = *c.etapes.front();
        const size_t borne = operation == 1 ? size_t(colonne) + 65536 : operation == 4 ? size_t(entrees) * 200 : 65536;
        std::vector<size_t> taille{e.octets()};
        TaillesEtapes({&e}, c.list, taille);
        QVERIFY2(taille[0] <= borne, qPrintable(QStringLiteral("%1 bytes").arg(taille[0])));
        for (int tour = 0; tour < 2; ++tour) {
            c.kvl.Rejouer(e, true);
            QCOMPARE(TableFileBytes(c.list, c.kvl.dependantcol(), QStringLiteral("2")), avant);
            c.kvl.Rejouer(e, false);
            QCOMPARE(TableFileBytes(c.list, c.kvl.dependantcol(), QStringLiteral("2")), apres);
        }
    }

    // Once armed, every change of content that no journal records is told, once until the next
    // journal; views (sort, selection, keys, widths) and replays are not changes.
    void guardTellsChangesOutsideSteps_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("told");
        const char *noms[] = {"cell", "entry appended", "entry inserted", "entry removed", "entries removed", "all entries removed",
                              "column appended", "column inserted", "column removed", "column moved", "column renamed",
                              "pre-recorded texts", "picture tag", "small icon", "cells replaced"};
        for (int k = 0; k < int(std::size(noms)); ++k) QTest::newRow(noms[k]) << k << true;
        QTest::newRow("sort, selection, keys, widths") << 100 << false;
        QTest::newRow("a replay") << 101 << false;
    }
    void guardTellsChangesOutsideSteps()
    {
        QFETCH(int, change);
        QFETCH(bool, told);
        Hasard h(5);
        Categorie c;
        remplir(c, dossiers.next(), h, 20);
        KvlListModel &l = c.list;
        {
            EtapeAnnulable etape(&c.kvl, TypeEtape::Modification);
            l.setCell(1, 0, QStringLiteral("changé"));
        }
        l.armGuard(true);
        QSignalSpy dit(&l, &KvlListModel::changedOutsideStep);
        const auto faire = [&] {
            switch (change) {
            case 0: l.setCell(2, 1, QStringLiteral("autre")); break;
            case 1: l.appendRaw({QStringLiteral("x")}, QString(), QString(), KvlIcon::None); break;
            case 2: l.addEntry(1); break;
            case 3: l.removeEntry(1); break;
            case 4: l.removeEntries({true, false, true}); break;
            case 5: l.clearEntries(); break;
            case 6: l.addColumn(0, QString(), QStringLiteral("Fin")); break;
            case 7: l.addColumn(2, QString(), QStringLiteral("Milieu")); break;
            case 8: l.removeColumn(2); break;
            case 9: l.moveColumn(1, 3); break;
            case 10: l.setColumnText(1, QStringLiteral("Nom")); break;
            case 11: l.setColumnTag(1, QStringLiteral("a|b")); break;
            case 12: l.setTag(1, QStringLiteral("autre.jpg")); break;
            case 13: l.setSmallIcon(1, l.smallIcon(1) == KvlIcon::Ico ? KvlIcon::NoIco : KvlIcon::Ico); break;
            case 14: l.setCells(1, {QStringLiteral("a"), QStringLiteral("b")}); break;
            case 100:
                l.sortByColumnClick(2);
                l.selectAll(true);
                l.renumberKeys();
                l.setColumnWidth(1, 2000);
                l.setCell(1, 0, l.cell(1, 0));   // the same text again
                break;
            default: c.kvl.Rejouer(*c.etapes.back(), true); break;
            }
        };
        faire();
        QCOMPARE(dit.size(), told ? 1 : 0);
        if (change < 100) {
            faire();   // once is enough until a step begins
            QCOMPARE(dit.size(), 1);
            { EtapeAnnulable etape(&c.kvl, TypeEtape::Modification); }
            l.appendRaw({QStringLiteral("encore")}, QString(), QString(), KvlIcon::None);
            QCOMPARE(dit.size(), 2);
        }
    }

    // The oldest steps go while the others pass the budget; the newest always stays.
    void historyBudget_data()
    {
        QTest::addColumn<QList<int>>("tailles");
        QTest::addColumn<int>("budget");
        QTest::addColumn<int>("enTrop");
        QTest::newRow("within") << QList<int>{10, 20, 30} << 60 << 0;
        QTest::newRow("the oldest goes") << QList<int>{10, 20, 30} << 59 << 1;
        QTest::newRow("two go") << QList<int>{10, 20, 30} << 30 << 2;
        QTest::newRow("the newest alone past the budget stays") << QList<int>{10, 20, 300} << 30 << 2;
        QTest::newRow("none") << QList<int>{} << 0 << 0;
    }
    void historyBudget()
    {
        QFETCH(QList<int>, tailles);
        QFETCH(int, budget);
        QFETCH(int, enTrop);
        std::vector<size_t> t(tailles.begin(), tailles.end());
        QCOMPARE(EtapesEnTrop(t, size_t(budget)), enTrop);
        QCOMPARE(BudgetHistoire(0), size_t(64) << 20);
        QCOMPARE(BudgetHistoire(size_t(1) << 30), size_t(512) << 20);
    }

    // A file written in place after the step recorded it: the step's own version is a copy, so
    // the undo gives back the bytes from before.
    void keptVersionsAreCopies()
    {
        Hasard h(9);
        Categorie c;
        remplir(c, dossiers.next(), h, 5);
        const QString chemin = c.dossier + QStringLiteral("p1.jpg");
        const QByteArray avant = TestFiles::readAll(chemin);
        {
            EtapeAnnulable etape(&c.kvl, TypeEtape::Image);
            AvantChangementFichier(chemin);
            QFile f(chemin);
            QVERIFY(f.open(QIODevice::ReadWrite));   // in place: the same file, not a new one
            QVERIFY(f.write("written in place") > 0);
        }
        QCOMPARE(c.etapes.size(), size_t(1));
        c.kvl.Rejouer(*c.etapes.front(), true);
        QCOMPARE(TestFiles::readAll(chemin), avant);
        // Dropped, the step takes its kept version with it.
        c.etapes.clear();
        QVERIFY(QDir(EtapeCategorie::dossierPrive(c.dossier)).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void randomSteps_data()
    {
        QTest::addColumn<quint32>("graine");
        QTest::addColumn<bool>("tris");   // sorted between the steps: the order is a view
        QTest::addColumn<int>("budget");  // bytes the history may hold, as the window keeps it; 0: no bound
        QTest::newRow("seed 1, in list order") << 1u << false << 0;
        QTest::newRow("seed 2, sorted now and then") << 2u << true << 0;
        QTest::newRow("seed 3, sorted now and then") << 3u << true << 0;
        QTest::newRow("seed 4, in list order") << 4u << false << 0;
        // Fewer than 60 steps in the last 80 changes: the saves kept reach further back.
        QTest::newRow("seed 129, sorted now and then") << 129u << true << 0;
        // A budget of a few column steps: the oldest steps keep going, often right after a
        // column step crossed it, and what stays must still replay over what it recorded.
        QTest::newRow("seed 6, a budget of a few column steps") << 6u << false << 12000;
        QTest::newRow("seed 7, sorted, a budget of two column steps") << 7u << true << 6000;
    }

    // Undo everything, compare with the start; redo everything, compare with the end; and the
    // last k steps undone and redone, compared with the saves made then.
    void randomSteps()
    {
        QFETCH(quint32, graine);
        constexpr int changements = 1000;
        QFETCH(bool, tris);
        QFETCH(int, budget);
        Hasard h(graine);
        ScriptedQuestions q;
        Categorie c, source;
        remplir(source, dossiers.next(), h, 12);
        remplir(c, dossiers.next(), h, 40);
        c.kvl.setCheminReel(env->root() + QStringLiteral("Disques %1.kvl").arg(graine));
        source.etapes.clear();

        std::vector<std::shared_ptr<EtapeCategorie>> &etapes = c.etapes;
        size_t tombees = 0;   // the oldest steps the budget took away
        int coupes = 0;       // times it did
        // Saved after that many steps since the start: a state reached again by undoing is the
        // one saved when it was first reached, and a new change saves it anew.
        std::map<size_t, Etat> enCours;
        enCours[0] = photo(c, tris);
        const std::vector<int> partiels = {1, 7, 60};
        for (int i = 0; i < changements; ++i) {
            changer(c, source, h, q);
            if (QTest::currentTestFailed()) QFAIL(qPrintable(QStringLiteral("change %1").arg(i)));
            QVERIFY2(!c.kvl.EtapeEnCours(), qPrintable(QStringLiteral("change %1 left its step open").arg(i)));
            if (budget > 0) {
                std::vector<size_t> tailles;
                std::vector<const EtapeCategorie *> vues;
                for (const auto &e : etapes) {
                    tailles.push_back(e->octets());
                    vues.push_back(e.get());
                }
                TaillesEtapes(vues, c.list, tailles);
                const int enTrop = EtapesEnTrop(tailles, size_t(budget));
                if (enTrop > 0) ++coupes;
                etapes.erase(etapes.begin(), etapes.begin() + enTrop);
                tombees += size_t(enTrop);
            }
            if (budget > 0 || i >= changements - 150) enCours[tombees + etapes.size()] = photo(c, tris);
            if (tris && h.pile(8) && c.list.columnCount() > 0) c.list.sortByColumnClick(h.entre(1, c.list.columnCount()));
            if (h.pile(2)) QVERIFY(SauverFormat2(&c.kvl));   // not a step: the history stays whole
            // A few steps taken back, then other changes: the window drops what could be redone.
            if (i < changements - 200 && h.pile(2)) {
                for (int k = qMin(h.entre(1, 5), int(etapes.size())); k > 0; --k) {
                    c.kvl.Rejouer(*etapes.back(), true);
                    etapes.pop_back();
                }
            }
        }
        const Etat fin = photo(c, tris);
        if (budget > 0) QVERIFY2(coupes > 20, qPrintable(QStringLiteral("the budget cut %1 times").arg(coupes)));
        else QVERIFY(etapes.size() > size_t(changements) / 2);

        for (int k : partiels) {
            const size_t nb = etapes.size();
            if (size_t(k) > nb) continue;
            for (int s = 1; s <= k; ++s) c.kvl.Rejouer(*etapes[nb - size_t(s)], true);
            const auto avant = enCours.find(tombees + nb - size_t(k));
            QVERIFY(avant != enCours.end());
            comparer(photo(c, tris), avant->second, qPrintable(QStringLiteral("%1 undone").arg(k)));
            if (QTest::currentTestFailed()) return;
            for (int s = k; s >= 1; --s) c.kvl.Rejouer(*etapes[nb - size_t(s)], false);
            comparer(photo(c, tris), fin, qPrintable(QStringLiteral("%1 redone").arg(k)));
            if (QTest::currentTestFailed()) return;
        }

        for (auto e = etapes.rbegin(); e != etapes.rend(); ++e) c.kvl.Rejouer(**e, true);
        QVERIFY(enCours.count(tombees));
        comparer(photo(c, tris), enCours[tombees], "all undone");
        if (QTest::currentTestFailed()) return;
        for (auto &e : etapes) c.kvl.Rejouer(*e, false);
        comparer(photo(c, tris), fin, "all redone");
        if (QTest::currentTestFailed()) return;
        // Dropped, every step takes its kept versions with it.
        etapes.clear();
        QVERIFY(QDir(EtapeCategorie::dossierPrive(c.dossier)).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
};

QTEST_MAIN(TstUndoRandom)
#include "tst_undorandom.moc"
