/*
 * Runs the folder scan's wizard as a loop over four steps; each page is built on this Assistant,
 * so every page reads and writes the same shared fields. A page's result code chooses the next
 * step: Quitter leaves, Go moves on, and any other code goes back one step. After the walk and its
 * results the loop returns to the first page. m_kvl is a QPointer checked at each turn, so the
 * wizard ends when the category disappears while a page is open.
 */
#include "Assistant.h"
#include "Cadre.h"
#include "TexteViz.h"
#include "FolderWalk.h"
#include "Reglages.h"
#include "Remise.h"
#include "frm1.h"
#include "frm3.h"
#include "frm4.h"
#include "frmResultat.h"
#include "frmSearch.h"

#include <QWidget>

Assistant::Assistant(QObject *aKvl, QWidget *owner) : m_kvl(aKvl), m_owner(owner) {}

int Assistant::DemanderInterruption(QWidget *page)
{
    // Once the stop is confirmed, every later close goes through without asking.
    if (m_fermeture == ConfirmedStop) return 0;
    // Any value other than ConfirmedStop means not confirmed, so interrompu() stays false after a
    // No.
    m_fermeture = 1;
    if (!Cadre::OuiNon(page, TexteViz("msgInterrompre", QStringLiteral("Etes vous sur de vouloir interrompre la recherche?"))))
        return 1;
    m_fermeture = ConfirmedStop;
    return 0;
}

void Assistant::Executer()
{
    if (!m_kvl) return;
    // A category without columns leaves the scan nothing to fill, so the wizard stops before any
    // settings file is made.
    if (Remise::NombreColonnes(m_kvl) <= 0) {
        Cadre::Message(m_owner, TexteViz("msgSansColonne", QStringLiteral("Cette catégorie n'a aucune colonne à "
                                                                          "remplir.\r\nAjoutez-lui des colonnes "
                                                                          "avant de lancer l'analyse de dossiers.")));
        return;
    }
    // The first page's initialisation: the settings of this category, made when missing.
    m_reglages = Reglages::Chemin(Remise::DossierCategorie(m_kvl));
    // Made before it is read, so LireDepart always finds a settings file.
    Reglages::CreerSiAbsent(m_reglages);
    const Reglages::Depart depart = Reglages::LireDepart(m_reglages);
    dossierDepart = depart.dossier;
    sousDossiers = depart.sousDossiers;

    enum class Etape { Depart, Colonnes, Resume, Recherche };
    Etape etape = Etape::Depart;
    for (;;) {
        if (!m_kvl) return;   // the category went away
        switch (etape) {
        case Etape::Depart: {
            frm1 page(*this);
            // On the first page only Suivant moves on; any other result, a cancel included, ends
            // the wizard.
            if (page.exec() != Suivant) return;
            etape = Etape::Colonnes;
            break;
        }
        case Etape::Colonnes: {
            frm3 page(*this);
            const int r = page.exec();
            if (r == Quitter) return;
            // Go moves on; any other code but Quitter, such as Precedent, goes back to the start
            // page.
            etape = r == Go ? Etape::Resume : Etape::Depart;
            break;
        }
        case Etape::Resume: {
            frm4 page(*this);
            const int r = page.exec();
            if (r == Quitter) return;
            etape = r == Go ? Etape::Recherche : Etape::Colonnes;
            break;
        }
        case Etape::Recherche:
            if (!rechercher()) return;
            etape = Etape::Depart;
            break;
        }
    }
}

bool Assistant::rechercher()
{
    FolderWalk::Choix choix;
    choix.dossierDepart = dossierDepart;
    choix.sousDossiers = sousDossiers;
    choix.extensions = Reglages::ListeExtensions(Reglages::Extensions(m_reglages));
    const QStringList titres = Remise::TitresColonnes(m_kvl);
    choix.contenus = Reglages::ContenusPermis(m_reglages, titres);
    choix.nomDuCd = nomDuCd;

    FolderWalk::Resultat resultat;
    {
        // Scoped so the progress window is gone before the final message and the results window
        // appear.
        frmSearch progress(choix, m_owner);
        progress.exec();
        resultat = progress.resultat();
    }
    Cadre::Message(m_owner, FolderWalk::MessageFinal(resultat));
    // The category may have gone away during the walk.
    if (!m_kvl) return false;
    // The lines are moved into the results window; resultat is not used after this.
    frmResultat results(m_kvl, titres, choix.contenus, std::move(resultat.lignes), m_owner);
    // Escape or the window's close button ends the wizard; the two buttons start it over.
    return results.exec() != QDialog::Rejected;
}
