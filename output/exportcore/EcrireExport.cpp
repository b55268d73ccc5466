#include "EcrireExport.h"

#include "AtomicFile.h"
#include "CausesEchec.h"
#include "DemandeExport.h"
#include "ExportHtml.h"
#include "ExportTexte.h"
#include "SortieExport.h"
#include "modLang.h"

#include <QIODevice>

QString FiltreExport()
{
    return Msg(641) + QStringLiteral("|*|Internet files with images|*.htm")
           + QStringLiteral("|Internet files without images(*.htm)|*.htm|text file (*.txt)")
           + QStringLiteral("|*.txt|") + Msg(217) + QStringLiteral("|*.csv|text file (tabulation)|*.txt");
}

bool EcrireExport(FormatExport format, const DemandeExport &demande, QString *erreur)
{
    using Codage = SortieExport::Codage;
    void (*ecrire)(const DemandeExport &, SortieExport &) = nullptr;
    switch (format) {
    case FormatExport::HtmlAvecImages: ecrire = EcrireHtmlAvecImages; break;
    case FormatExport::HtmlSansImages: ecrire = EcrireHtmlSansImages; break;
    case FormatExport::TexteEncadre: ecrire = EcrireTexteEncadre; break;
    case FormatExport::Csv: ecrire = EcrireCsv; break;
    case FormatExport::TexteTab: ecrire = EcrireTexteTab; break;
    }
    if (!ecrire || !demande.liste) return false;

    Codage codage = Codage::Html;
    if (format != FormatExport::HtmlAvecImages && format != FormatExport::HtmlSansImages) {
        // The text writers have no side effects: a dry pass tells the file's encoding.
        SortieExport sonde(nullptr, Codage::Sonde);
        ecrire(demande, sonde);
        codage = sonde.tientEnWindows1252() ? Codage::Windows1252 : Codage::Utf8;
    }
    // What the picture page puts beside the page goes again when the export fails, and a page
    // whose pictures could not be put there is not written.
    AjoutsImages ajouts;
    DemandeExport d = demande;
    d.ajouts = &ajouts;
    int erreurSysteme = 0;
    const bool ecrit = AtomicFile::write(d.chemin, [&](QIODevice &device) {
        SortieExport out(&device, codage);
        ecrire(d, out);
        const bool fini = out.finir();
        erreurSysteme = out.erreurSysteme();
        return fini && ajouts.echec.isEmpty();
    }, erreur);
    if (!ecrit) ajouts.retirer();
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
