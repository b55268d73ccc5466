/*
 * Reads and writes the print settings of a folder as keys of one section of print.ini, with
 * numbers parsed by Nombre and widths written by TexteNombre. Whether the columns fit the page
 * depends on AjusterPage. Its default comes from whether ColWidth1 is stored, and EcrireLargeurs
 * pins that default before adding widths. LireEmpreinte gathers the settings, the widths and a
 * hash of print.image, so that two readings can be compared.
 */
#include "ReglagesImpression.h"

#include "Helpers.h"
#include "IniFile.h"
#include "Paths.h"
#include "modLang.h"

#include <QCryptographicHash>
#include <QFile>

namespace Impression {

namespace {

// Width keys are numbered from 1: column index 0 is ColWidth1.
QString cleLargeur(int i) { return QStringLiteral("ColWidth") + QString::number(i); }

} // namespace

QString FichierIni(const QString &dossier) { return dossier + QStringLiteral("print.ini"); }
QString FichierImage(const QString &dossier) { return dossier + QStringLiteral("print.image"); }

double Nombre(const QString &texte)
{
    // Only the first comma can be a decimal separator: "12,5" is twelve and a half.
    QString t = texte;
    const qsizetype virgule = t.indexOf(u',');
    // Example: "12,5" becomes "12.5", while in "1.5,2" a point comes first, so the comma stays.
    if (virgule >= 0 && !t.left(virgule).contains(u'.')) t[virgule] = u'.';
    return leadingNumber(t);
}

QString TexteNombre(double valeur)
{
    // Two decimals, then trailing zeros and the point dropped: 12.50 gives "12.5", 3.00 gives "3",
    // and -0.001 rounds to "-0.00" and ends as "0".
    QString t = QString::number(valeur, 'f', 2);
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

Reglages LireReglages(const QString &dossier)
{
    IniFile ini(FichierIni(dossier));
    // The load result is not checked; each key is asked for with its own default.
    ini.load();
    const QString s = QLatin1String(Section);
    Reglages r;
    r.affImg = Nombre(ini.value(s, QStringLiteral("AffImg"), QStringLiteral("1")));
    r.imgDefaut = Nombre(ini.value(s, QStringLiteral("ImgDefaut"), QStringLiteral("0")));
    r.titre = ini.value(s, QStringLiteral("Titre"), QLatin1String(TitreDefaut));
    r.texte = ini.value(s, QStringLiteral("Texte"), TexteParDefaut());
    r.selOnly = Nombre(ini.value(s, QStringLiteral("SelOnly"), QStringLiteral("0")));
    bool largeurs = false;
    // Only whether ColWidth1 exists matters here, to choose AjusterPage's default: "0" when widths
    // are stored, "1" otherwise.
    ini.value(s, cleLargeur(1), QString(), &largeurs);
    r.ajusterPage = Nombre(ini.value(s, QStringLiteral("AjusterPage"), largeurs ? QStringLiteral("0") : QStringLiteral("1"))) != 0;
    return r;
}

bool EcrireOptions(const QString &dossier, bool affImg, bool imgDefaut, const QString &texte, const QString &titre)
{
    IniFile ini(FichierIni(dossier));
    // Nothing is written when the file cannot be loaded.
    if (!ini.load()) return false;
    const QString s = QLatin1String(Section);
    ini.setValue(s, QStringLiteral("AffImg"), QString::number(affImg ? 1 : 0));
    ini.setValue(s, QStringLiteral("ImgDefaut"), QString::number(imgDefaut ? 1 : 0));
    ini.setValue(s, QStringLiteral("Texte"), texte);
    ini.setValue(s, QStringLiteral("Titre"), titre);
    return ini.save();
}

bool EcrireSelOnly(const QString &dossier, int index)
{
    return EcrireIni(FichierIni(dossier), QLatin1String(Section), QStringLiteral("SelOnly"), QString::number(index));
}

bool EcrireAjusterPage(const QString &dossier, bool ajuster)
{
    return EcrireIni(FichierIni(dossier), QLatin1String(Section), QStringLiteral("AjusterPage"), QString::number(ajuster ? 1 : 0));
}

QString TexteParDefaut()
{
    return Msg(604);
}

QList<double> LireLargeurs(const QString &dossier, const QList<double> &defauts)
{
    IniFile ini(FichierIni(dossier));
    ini.load();
    QList<double> out;
    out.reserve(defauts.size());
    for (int i = 0; i < defauts.size(); ++i) {
        bool trouve = false;
        const QString v = ini.value(QLatin1String(Section), cleLargeur(i + 1), QString(), &trouve);
        out.append(trouve ? Nombre(v) : defauts.at(i));
    }
    return out;
}

bool EcrireLargeurs(const QString &dossier, const QList<double> &largeurs)
{
    IniFile ini(FichierIni(dossier));
    if (!ini.load()) return false;
    // The fit's default depends on whether widths were stored: a folder printing for the first
    // time keeps the fit on once it has widths.
    bool ajuster = false;
    ini.value(QLatin1String(Section), QStringLiteral("AjusterPage"), QString(), &ajuster);
    // Without this, writing ColWidth1 would turn the derived default from 1 to 0 and switch the
    // fit off.
    if (!ajuster) {
        bool largeursStockees = false;
        ini.value(QLatin1String(Section), cleLargeur(1), QString(), &largeursStockees);
        ini.setValue(QLatin1String(Section), QStringLiteral("AjusterPage"), largeursStockees ? QStringLiteral("0") : QStringLiteral("1"));
    }
    for (int i = 0; i < largeurs.size(); ++i)
        ini.setValue(QLatin1String(Section), cleLargeur(i + 1), TexteNombre(largeurs.at(i)));
    return ini.save();
}

QString ComposerLegende(const QString &modele, const QString &titre, const QString &nb, const QString &nomcat)
{
    QString t = modele;
    // Replacements run in order on the result, so a title holding "%nb%" gets the count put into
    // it.
    t.replace(QStringLiteral("%titre%"), titre).replace(QStringLiteral("%title%"), titre);
    t.replace(QStringLiteral("%nb%"), nb).replace(QStringLiteral("%count%"), nb);
    t.replace(QStringLiteral("%nomcat%"), nomcat).replace(QStringLiteral("%category%"), nomcat);
    return t;
}

Empreinte LireEmpreinte(const QString &dossier, const QList<double> &defautsLargeurs)
{
    Empreinte e;
    e.reglages = LireReglages(dossier);
    // Widths are compared as their stored text, so 12.5 and 12.50 match.
    for (double l : LireLargeurs(dossier, defautsLargeurs)) e.largeurs.append(TexteNombre(l));
    QFile f(FichierImage(dossier));
    // A missing print.image leaves the hash empty.
    if (f.open(QIODevice::ReadOnly)) {
        QCryptographicHash h(QCryptographicHash::Sha256);
        h.addData(&f);
        e.image = h.result();
    }
    return e;
}

} // namespace Impression
