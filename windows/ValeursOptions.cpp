/*
 * Turns stored option strings into the options dialog's values and back. Lire reads each key with
 * its default and reduces check boxes to 0 or 1; Ecrire sends the same keys to a writer, by
 * default the options store. PoliceExemple converts the stored font keys to and from a QFont and a
 * colour packed as 0x00BBGGRR.
 */
#include "ValeursOptions.h"

#include "Helpers.h"
#include "Options.h"

namespace {

// A check box's stored state; a value that is not a number shows the box unticked.
int coche(const char *key, int defaut)
{
    // Any non-zero number ticks the box: "2" or "0.5" gives 1, "0" gives 0.
    const std::optional<double> v = decimalNumber(LireOption(QLatin1String(key), defaut));
    return v && *v != 0 ? 1 : 0;
}

QString texteBooleen(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

ValeursOptions ValeursOptions::Lire()
{
    ValeursOptions v;
    v.verifierAssociation = coche("VerrifAssociation", 1);
    // "1" means "do not show at start-up": the box shows the opposite.
    v.astucesAuDemarrage = 1 - coche("ShowTipsAtStartup", 0);
    v.ouvrirDernier = coche("OpenLastFile", 0);
    v.infobulles = coche("showInfobulles", 0);
    v.commentaires = coche("commentAtStartup", 1);
    v.avantImpression = coche("MessageImprim", 1);
    v.editionMultiple = coche("MessageEditMulti", 1);
    v.avertirDoublon = coche("AvertirDoublon", 0);
    v.sauvegardes = coche("SauvegardeLBK", 0);
    // This key is stored as text, "True" or "False", unlike the numeric box keys; isTrueOrNonZero
    // accepts either form.
    v.chaqueEnregistrement = isTrueOrNonZero(LireOption(QStringLiteral("SauvegardeLBK_1"), texteBooleen(false)));
    v.dossierTemp = DossierTemp();
    v.email = LireOption(QStringLiteral("VotreEmail"), QString());
    v.smtp = LireOption(QStringLiteral("VotreSmtp"), QString());
    return v;
}

void ValeursOptions::Ecrire(const Ecrivain &ecrire) const
{
    // An empty writer means the options store; frmOptions passes a test writer when one was set.
    const Ecrivain e = ecrire ? ecrire : Ecrivain([](const QString &k, const QVariant &v) { EcrireOption(k, v); });
    e(QStringLiteral("VerrifAssociation"), verifierAssociation);
    // Inverted back: a ticked box (1) is stored as 0, meaning the tips are shown.
    e(QStringLiteral("ShowTipsAtStartup"), 1 - astucesAuDemarrage);
    e(QStringLiteral("TempFolder"), dossierTemp);
    e(QStringLiteral("OpenLastFile"), ouvrirDernier);
    e(QStringLiteral("commentAtStartup"), commentaires);
    e(QStringLiteral("VotreEmail"), email);
    e(QStringLiteral("VotreSmtp"), smtp);
    e(QStringLiteral("MessageImprim"), avantImpression);
    e(QStringLiteral("MessageEditMulti"), editionMultiple);
    e(QStringLiteral("SauvegardeLBK"), sauvegardes);
    // Written as "True"/"False" so that Lire parses it the same way.
    e(QStringLiteral("SauvegardeLBK_1"), texteBooleen(chaqueEnregistrement));
    e(QStringLiteral("showInfobulles"), infobulles);
    e(QStringLiteral("AvertirDoublon"), avertirDoublon);
}

PoliceExemple PoliceExemple::Lire()
{
    PoliceExemple p;
    p.gras = TexteVersBool(LireOption(QStringLiteral("FontBold"), QStringLiteral("0")));
    p.italique = TexteVersBool(LireOption(QStringLiteral("FontItalic"), QStringLiteral("0")));
    p.nom = LireOption(QStringLiteral("FontName"), QStringLiteral("MS Sans Serif"));
    bool found = false;
    // The found flag tells a stored number from none.
    const double taille = leadingNumber(LireOption(QStringLiteral("FontSize"), QStringLiteral("8.25")), &found);
    // A missing number, or any size below 1 such as "0.5", falls back to 8.25.
    p.taille = found && taille >= 1.0 ? taille : 8.25;
    // Going through qint64 keeps the low 32 bits, so a stored 255 becomes 0x000000FF, pure red.
    p.couleur = quint32(qint64(leadingNumber(LireOption(QStringLiteral("FontColor"), QStringLiteral("0")))));
    return p;
}

void PoliceExemple::Ecrire() const
{
    EcrireOption(QStringLiteral("FontBold"), gras ? QStringLiteral("1") : QStringLiteral("0"));
    EcrireOption(QStringLiteral("FontItalic"), italique ? QStringLiteral("1") : QStringLiteral("0"));
    EcrireOption(QStringLiteral("FontName"), nom);
    EcrireOption(QStringLiteral("FontSize"), taille);
    EcrireOption(QStringLiteral("FontColor"), qint64(couleur));
}

QFont PoliceExemple::police() const
{
    QFont f(nom);
    f.setBold(gras);
    f.setItalic(italique);
    f.setPointSizeF(taille);
    return f;
}

QColor PoliceExemple::couleurTexte() const
{
    // Byte 0 is red, byte 1 green, byte 2 blue: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(int(couleur & 0xff), int((couleur >> 8) & 0xff), int((couleur >> 16) & 0xff));
}

void PoliceExemple::prendre(const QFont &font, const QColor &colour)
{
    gras = font.bold();
    italique = font.italic();
    nom = font.family();
    // pointSizeF is -1 for a font sized in pixels; the stored size is then kept.
    if (font.pointSizeF() > 0) taille = font.pointSizeF();
    // An invalid colour, such as one from a cancelled picker, leaves the stored colour unchanged.
    if (colour.isValid())
        couleur = quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16);
}
