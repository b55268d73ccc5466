#include "Conversion.h"

#include "CategoryFiles.h"
#include "CelluleSure.h"
#include "DemandeExport.h"
#include "EcrireExport.h"
#include "EcritureClasseur.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "LectureClasseur.h"
#include "LectureTexte.h"
#include "ListFacade.h"
#include "MessageBoxes.h"
#include "Questions.h"
#include "TableFile.h"
#include "modLang.h"

#include <QFileInfo>
#include <new>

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
        for (const QString &t : titres) m_lv.addColumn(0, QString(), CelluleSure(t));
        m_lv.beginBulk();
        m_ouvert = true;
        return true;
    }
    bool ligne(const QStringList &valeurs) override
    {
        QStringList cellules;
        cellules.reserve(valeurs.size());
        for (const QString &v : valeurs) cellules << CelluleSure(v);
        m_lv.appendRaw(cellules, QString(), QString(), KvlIcon::None);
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

// The message box's lines as one line.
QString uneLigne(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\n', u' ');
    return text.simplified();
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
    ChoixFeuille choix;
    choix.nom = options.feuille;
    choix.numero = options.numeroFeuille;
    choix.premiereNonVide = options.feuille.isEmpty() && options.numeroFeuille == 0;
    const QString cause = LireClasseur(path, table, choix);
    remise.finir();
    if (!cause.isEmpty()) return uneLigne(cause);
    if (table.etat() == MiseEnTableau::Etat::A1Vide) return uneLigne(MessageA1Vide());
    return QString();
}

QString lireTexteTabule(const QString &path, KvlClass &category, const Conversion::OptionsLecture &)
{
    RemiseListe remise(*category.MyLV());
    const BilanTexte bilan = LireTexteTabule(path, remise);
    remise.finir();
    return uneLigne(bilan.erreur);
}

QString ecrireKvl(KvlClass &category, const QString &path)
{
    category.setCheminReel(path);
    category.FileType = QStringLiteral("2");
    QString erreur;
    return SauverFormat2(&category, &erreur) ? QString() : uneLigne(erreur);
}

// The export's own writers, every entry and column, without numbers.
QString exporter(FormatExport format, KvlClass &category, const QString &path)
{
    DemandeExport d = DemandeExport::pourCategorie(category);
    d.numeroter = false;
    d.voirResultat = false;
    d.setChemin(path);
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

QString ecrireHtml(KvlClass &category, const QString &path)
{
    return exporter(FormatExport::HtmlSansImages, category, path);
}

QString ecrireXlsx(KvlClass &category, const QString &path)
{
    // The workbook writer is the spreadsheet plug-in's, which reaches the category as every
    // plug-in does: by member name, through the category's facade.
    KvlFacade *facade = FacadePourPlugins(&category);
    const QString cause = EcrireClasseur(facade, path);
    facade->list()->releaseProxies();
    return uneLigne(cause);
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
    {"csv", nullptr},   // delimited text: its reader takes the options --delimiter, --encoding, --no-header
    {"tsv", nullptr},
    {"ods", nullptr},   // OpenDocument: the sheet options, as for a workbook
    {"tc", nullptr},    // Tellico
};

const LigneEcrivain kEcrivains[] = {
    {"kvl", ecrireKvl},
    {"csv", ecrireCsv},
    {"txt", ecrireTexteTab},
    {"xlsx", ecrireXlsx},
    {"html", ecrireHtml},
    {"htm", ecrireHtml},
    {"ods", nullptr},   // OpenDocument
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

} // namespace Conversion
