#include "Conversion.h"

#include "CategoryFiles.h"
#include "CelluleSure.h"
#include "ColonnePretee.h"
#include "DemandeExport.h"
#include "Phrases.h"
#include "EcrireExport.h"
#include "EcritureClasseur.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "FeuillesClasseur.h"
#include "LectureClasseur.h"
#include "LectureCsv.h"
#include "LectureTellico.h"
#include "LectureTexte.h"
#include "ListFacade.h"
#include "MessageBoxes.h"
#include "Questions.h"
#include "TableFile.h"
#include "TablePlugin.h"
#include "modLang.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <new>
#include <unistd.h>

namespace {

// A table read by a plug-in's reader goes straight into the list, without the by-name road a
// plug-in takes: no window waits on it here.
class RemiseListe : public TableSink
{
public:
    explicit RemiseListe(KvlListModel &lv) : m_lv(lv) {}
    ~RemiseListe() override { finir(); }
    bool titres(const QStringList &titres) override
    {
        // The lent column by any of its names, as the window's imports take it.
        for (const QString &t : titres) m_lv.addColumn(0, QString(), ColonnePretee::TitreEntrant(CelluleSure(t)));
        m_lv.beginBulk();
        m_ouvert = true;
        return true;
    }
    bool ligne(const QStringList &valeurs) override { return ligneImage(valeurs, QString()); }
    bool ligneImage(const QStringList &valeurs, const QString &image) override
    {
        QStringList cellules;
        cellules.reserve(valeurs.size());
        for (const QString &v : valeurs) cellules << CelluleSure(v);
        m_lv.appendRaw(cellules, QString(), image, image.isEmpty() ? KvlIcon::None : KvlIcon::Ico);
        return true;
    }
    // What a reader learns at the end of its file goes in once the rows are in.
    bool colonne(const QString &titre) override
    {
        finir();
        m_lv.addColumn(0, QString(), ColonnePretee::TitreEntrant(CelluleSure(titre)));
        return true;
    }
    bool cellule(qint64 ligne, int colonne, const QString &valeur) override
    {
        finir();
        if (ligne < 1 || ligne > m_lv.count() || colonne < 0 || colonne >= m_lv.columnCount()) return false;
        m_lv.setCell(int(ligne), colonne, CelluleSure(valeur));
        return true;
    }
    void finir()
    {
        if (m_ouvert) m_lv.endBulk();
        m_ouvert = false;
    }

private:
    KvlListModel &m_lv;
    bool m_ouvert = false;
};

// The message the reader showed last: the opener tells its failures in a message box, which the
// command line's questions keep instead of showing.
class MessagesRetenus : public QuestionsAnnulees
{
public:
    QString dernier;
    int message(const QString &text, int kind, const QString &title) override
    {
        dernier = text;
        return QuestionsAnnulees::message(text, kind, title);
    }
    int platformMessage(const QString &text, int flags, const QString &title) override
    {
        dernier = text;
        return QuestionsAnnulees::platformMessage(text, flags, title);
    }
};

MessagesRetenus &retenus()
{
    static MessagesRetenus m;
    return m;
}

// What a reading left out without failing, said on the error output: the conversion goes on.
void signaler(const QString &path, qint64 lignesVides)
{
    if (lignesVides <= 0) return;
    QTextStream(stderr) << QCoreApplication::applicationName() << ": " << QFileInfo(path).fileName() << ": "
                        << TableMessages::LignesVides(lignesVides) << Qt::endl;
}

// The message box's lines as one line of sentences.
QString uneLigne(const QString &text)
{
    return EnPhrases(text);
}

QString lireCategorie(const QString &path, KvlClass &category, const Conversion::OptionsLecture &)
{
    setQuestions(&retenus());
    retenus().dernier.clear();
    const qint32 kind = TypeFichierCategorie(path);
    if (kind == 0) return uneLigne(Msg(50));
    category.setCheminReel(path);
    category.FileType = QString::number(kind);
    bool lu = false;
    try {
        lu = RemplirCategorie(&category, path, kind);
    } catch (const std::bad_alloc &) {
        category.ClearLV();
        SignalerMemoireInsuffisante(path);
    }
    if (lu) return QString();
    return uneLigne(retenus().dernier.isEmpty() ? Msg(50) : retenus().dernier);
}

QString lireClasseur(const QString &path, KvlClass &category, const Conversion::OptionsLecture &options)
{
    RemiseListe remise(*category.MyLV());
    MiseEnTableau table(remise);
    // Without a sheet named, the first that holds cells: a workbook whose first sheet is empty
    // (a cover, a chart's data elsewhere) still converts.
    const QString cause = LireClasseur(path, table, ChoixDeFeuille(options.feuille, options.numeroFeuille));
    remise.finir();
    if (!cause.isEmpty()) return uneLigne(cause);
    if (table.etat() == MiseEnTableau::Etat::A1Vide) return uneLigne(MessageA1Vide());
    signaler(path, table.lignesVides());
    return QString();
}

QString lireTexteTabule(const QString &path, KvlClass &category, const Conversion::OptionsLecture &)
{
    RemiseListe remise(*category.MyLV());
    const BilanTexte bilan = LireTexteTabule(path, remise);
    remise.finir();
    if (bilan.erreur.isEmpty()) signaler(path, bilan.lignesVides);
    return uneLigne(bilan.erreur);
}

QString lireCsv(const QString &path, KvlClass &category, const Conversion::OptionsLecture &options)
{
    OptionsCsv o;
    o.delimiteur = options.separateur.unicode();
    if (path.endsWith(QLatin1String(".tsv"), Qt::CaseInsensitive)) o.delimiteurParDefaut = u'\t';
    if (options.codage == QLatin1String("UTF-8")) o.encodage = EncodageCsv::Utf8;
    else if (options.codage == QLatin1String("windows-1252")) o.encodage = EncodageCsv::Windows1252;
    else if (options.codage == QLatin1String("UTF-16")) {
        // Its byte-order mark says which end comes first; little-endian without one.
        QFile f(path);
        const QByteArray debut = f.open(QIODevice::ReadOnly) ? f.read(2) : QByteArray();
        o.encodage = debut == QByteArray("\xFE\xFF", 2) ? EncodageCsv::Utf16BE : EncodageCsv::Utf16LE;
    }
    if (options.sansEntete) o.entete = EnteteCsv::Non;
    RemiseListe remise(*category.MyLV());
    const BilanCsv bilan = LireCsv(path, o, remise);
    remise.finir();
    if (bilan.erreur.isEmpty()) signaler(path, bilan.lignesVides);
    return uneLigne(bilan.erreur);
}

// A collection's pictures go into the category's working folder, as the plug-in puts them.
QString lireTellico(const QString &path, KvlClass &category, const Conversion::OptionsLecture &)
{
    RemiseListe remise(*category.MyLV());
    const QString cause = LireTellico(path, remise, category.TmpFolder());
    remise.finir();
    return uneLigne(cause);
}

QString ecrireKvl(KvlClass &category, const QString &path)
{
    category.setCheminReel(path);
    category.FileType = QStringLiteral("2");
    QString erreur;
    return SauverFormat2(&category, &erreur) ? QString() : uneLigne(erreur);
}

// How far a write has gone, for a user watching a terminal: one line rewritten in place on
// stderr, nothing in a pipe or a log (the import tells what it reads the same way).
class ProgressionTerminal
{
public:
    ProgressionTerminal() : m_actif(isatty(STDERR_FILENO)) {}
    ~ProgressionTerminal()
    {
        if (m_ecrit) std::fputc('\n', stderr);
    }
    bool operator()(qint64 faites, qint64 total)
    {
        if (!m_actif || total <= 0) return true;
        const int pourcent = int(faites * 100 / total);
        if (pourcent == m_pourcent) return true;
        m_pourcent = pourcent;
        m_ecrit = true;
        std::fprintf(stderr, "\r%s", qPrintable(Msg(621, {QString::number(faites), QString::number(total)})));
        std::fflush(stderr);
        return true;
    }

private:
    bool m_actif;
    bool m_ecrit = false;
    int m_pourcent = -1;
};

// The export's own writers, every entry and column, without numbers.
QString exporter(FormatExport format, KvlClass &category, const QString &path)
{
    DemandeExport d = DemandeExport::pourCategorie(category);
    d.numeroter = false;
    d.voirResultat = false;
    d.setChemin(path);
    ProgressionTerminal terminal;
    SuiviExport suivi;
    suivi.etape = [&terminal](qint64 faites, qint64 total) { return terminal(faites, total); };
    d.suivi = &suivi;
    QString erreur;
    return EcrireExport(format, d, &erreur) ? QString() : uneLigne(erreur);
}

QString ecrireCsv(KvlClass &category, const QString &path)
{
    return exporter(FormatExport::Csv, category, path);
}

QString ecrireTexteTab(KvlClass &category, const QString &path)
{
    return exporter(FormatExport::TexteTab, category, path);
}

// As Fichier > Exporter writes it: the page with the pictures beside it, in images/, when the
// category has any; the plain table when it has none.
QString ecrireHtml(KvlClass &category, const QString &path)
{
    const KvlListModel *lv = category.MyLV();
    bool images = false;
    for (int i = 1; lv && i <= lv->count() && !images; ++i) images = !lv->tag(i).isEmpty();
    return exporter(images ? FormatExport::HtmlAvecImages : FormatExport::HtmlSansImages, category, path);
}

// The workbook writers are the spreadsheet plug-in's, which reach the category as every
// plug-in does: by member name, through the category's facade, the entries in packed batches.
QString ecrireClasseur(QString (*ecrire)(QObject *, const QString &), KvlClass &category, const QString &path)
{
    KvlFacade *facade = FacadePourPlugins(&category);
    ProgressionTerminal terminal;
    facade->list()->setSuiviLecture([&terminal](qint64 faites, qint64 total) { return terminal(faites, total); });
    const QString cause = ecrire(facade, path);
    facade->list()->setSuiviLecture({});
    facade->list()->releaseProxies();
    return uneLigne(cause);
}

QString ecrireXlsx(KvlClass &category, const QString &path)
{
    return ecrireClasseur(EcrireClasseur, category, path);
}

QString ecrireOds(KvlClass &category, const QString &path)
{
    return ecrireClasseur(EcrireOds, category, path);
}

struct LigneLecteur
{
    const char *extension;
    Conversion::Lecteur lecteur;
};

struct LigneEcrivain
{
    const char *extension;
    Conversion::Ecrivain ecrivain;
};

// What the program opens, by extension. The category file's kind is told by its bytes, as the
// opener tells it; a workbook's too.
const LigneLecteur kLecteurs[] = {
    {"kvl", lireCategorie},
    {"xls", lireClasseur},
    {"xlsx", lireClasseur},
    {"txt", lireTexteTabule},
    {"csv", lireCsv},   // delimited text: its reader takes the options --delimiter, --encoding, --no-header
    {"tsv", lireCsv},
    {"ods", lireClasseur},   // OpenDocument
    {"tc", lireTellico},
};

const LigneEcrivain kEcrivains[] = {
    {"kvl", ecrireKvl},
    {"csv", ecrireCsv},
    {"txt", ecrireTexteTab},
    {"tsv", ecrireTexteTab},
    {"xlsx", ecrireXlsx},
    {"html", ecrireHtml},
    {"htm", ecrireHtml},
    {"ods", ecrireOds},
};

} // namespace

namespace Conversion {

Lecteur LecteurPour(const QString &extension)
{
    for (const LigneLecteur &l : kLecteurs)
        if (extension.compare(QLatin1String(l.extension), Qt::CaseInsensitive) == 0) return l.lecteur;
    return nullptr;
}

Ecrivain EcrivainPour(const QString &extension)
{
    for (const LigneEcrivain &l : kEcrivains)
        if (extension.compare(QLatin1String(l.extension), Qt::CaseInsensitive) == 0) return l.ecrivain;
    return nullptr;
}

QStringList ExtensionsLues()
{
    QStringList out;
    for (const LigneLecteur &l : kLecteurs) out << u'.' + QString::fromLatin1(l.extension);
    return out;
}

QStringList ExtensionsEcrites()
{
    QStringList out;
    for (const LigneEcrivain &l : kEcrivains) out << u'.' + QString::fromLatin1(l.extension);
    return out;
}

} // namespace Conversion
