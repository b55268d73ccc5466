/*
 * Builds the save dialog's type list, derives a type's extension from it, and writes one export:
 * EcrireExport picks the writer for the format, runs it into an atomically replaced file through
 * SortieExport, and on failure removes what the picture page added and puts the cause in *erreur.
 */
#include "EcrireExport.h"

#include "AtomicFile.h"
#include "CausesEchec.h"
#include "DemandeExport.h"
#include "ExportHtml.h"
#include "ExportTexte.h"
#include "Helpers.h"
#include "SortieExport.h"
#include "modLang.h"

#include <QIODevice>

QString FiltreExport()
{
    // Pair 1 has the pattern "*", which gives no extension; pairs 2 to 7 line up with
    // FormatExport's values.
    return Msg(641) + u'|' + QStringLiteral("*|") + Msg(790) + QStringLiteral("|*.htm|") + Msg(791)
           + QStringLiteral("|*.htm|") + Msg(792) + QStringLiteral("|*.txt|") + Msg(217) + QStringLiteral("|*.csv|") + Msg(601)
           + QStringLiteral("|*.csv|") + Msg(793) + QStringLiteral("|*.txt");
}

QString ExtensionDuType(const QString &filtre, int index)
{
    const QStringList parts = filtre.split(u'|');
    // Type index i's pattern sits at 2i - 1: index 3 reads parts[5], "*.htm", and gives "htm".
    const qsizetype motif = 2 * qsizetype(index) - 1;
    if (index < 1 || motif >= parts.size()) return QString();
    // Only the text before the first ";" counts; "*.*" leaves "*" and gives "".
    const QString premier = parts.at(motif).section(u';', 0, 0).trimmed();
    const QString extension = premier.startsWith(QLatin1String("*.")) ? premier.mid(2) : QString();
    return extension.contains(u'*') || extension.contains(u'?') ? QString() : extension;
}

QString AvecExtension(const QString &path, const QString &extension)
{
    // Only a dot in the file-name part counts, so a dot in a folder name still gets the extension
    // added.
    if (extension.isEmpty() || NomFichier(path).contains(u'.')) return path;
    return path + u'.' + extension;
}

namespace {

bool arrete(const DemandeExport &d)
{
    return d.suivi && d.suivi->arrete();
}

} // namespace

bool EcrireExport(FormatExport format, const DemandeExport &demande, QString *erreur)
{
    using Codage = SortieExport::Codage;
    void (*ecrire)(const DemandeExport &, SortieExport &) = nullptr;
    switch (format) {
    case FormatExport::HtmlAvecImages: ecrire = EcrireHtmlAvecImages; break;
    case FormatExport::HtmlSansImages: ecrire = EcrireHtmlSansImages; break;
    case FormatExport::TexteEncadre: ecrire = EcrireTexteEncadre; break;
    case FormatExport::Csv: ecrire = EcrireCsv; break;
    case FormatExport::CsvPointVirgule: ecrire = EcrireCsvPointVirgule; break;
    case FormatExport::TexteTab: ecrire = EcrireTexteTab; break;
    }
    // A format outside the switch leaves no writer: false, and *erreur is left as it was.
    if (!ecrire || !demande.liste) return false;

    const bool html = format == FormatExport::HtmlAvecImages || format == FormatExport::HtmlSansImages;
    const bool csv = format == FormatExport::Csv || format == FormatExport::CsvPointVirgule;
    // Pages get Codage::Html, CSV files Codage::Utf8AvecMarque, the two text formats plain Utf8.
    const Codage codage = html ? Codage::Html : csv ? Codage::Utf8AvecMarque : Codage::Utf8;
    // What the picture page puts beside the page goes again when the export fails, and a page
    // whose pictures could not be put there is not written.
    AjoutsImages ajouts;
    // A copy carries the ajouts pointer, so the caller's request is left untouched.
    DemandeExport d = demande;
    d.ajouts = &ajouts;
    int erreurSysteme = 0;
    const bool ecrit = AtomicFile::write(d.chemin, [&](QIODevice &device) {
        SortieExport out(&device, codage);
        ecrire(d, out);
        const bool fini = out.finir();
        erreurSysteme = out.erreurSysteme();
        // False here keeps the old file: an unfinished output, a picture that failed, or a stop.
        return fini && ajouts.echec.isEmpty() && !arrete(d);
    }, erreur);
    if (!ecrit) ajouts.retirer();
    // Stopped by the user: nothing is left, and there is nothing to tell.
    if (arrete(d)) {
        if (erreur) erreur->clear();
        return false;
    }
    if (!ajouts.echec.isEmpty()) {
        if (erreur) *erreur = ajouts.echec;
        return false;
    }
    // A write that stopped half-way says why (a full disk, a file too large), not only that it
    // stopped.
    if (!ecrit && erreurSysteme != 0 && erreur)
        *erreur = AtomicFile::writeError(AtomicFile::finalPath(demande.chemin),
                                         CausesEchec::Message(CausesEchec::MsgEcritureInterrompue) + QStringLiteral(" : ")
                                             + CausesEchec::Systeme(erreurSysteme));
    return ecrit;
}
