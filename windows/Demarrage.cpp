#include "Demarrage.h"
#include "CategoryFiles.h"
#include "FileAssociation.h"
#include "Helpers.h"
#include "InstanceClass.h"
#include "Commandes.h"
#include "MDIForm1.h"
#include "Options.h"
#include "Ouvrir.h"
#include "Paths.h"
#include "RecentFiles.h"
#include "RecentFilesMenu.h"
#include "TextCodec.h"
#include "modLang.h"
#include "frmPresent2.h"
#include "frmTip.h"

#include <QFileInfo>

QString Demarrage::LigneDeCommande(const QStringList &arguments)
{
    return arguments.mid(1).join(u' ');
}

QString Demarrage::CheminKorvaloIni()
{
    return Paths::korvaloIni();
}

void Demarrage::CreerKorvaloIni()
{
    const QString path = CheminKorvaloIni();
    if (QFileInfo::exists(path)) return;
    const QStringList lines = {
        QStringLiteral("[FileInfo]"), QStringLiteral("Type=KVL INI FILE"), QStringLiteral("Version=2.1"), QString(),
        QStringLiteral("[Preter]"), QStringLiteral("count=0"), QString(), QStringLiteral("[Internet]"),
        QStringLiteral("  #Parametre du proxy? mettre Use proxy à 0 (pas de proxy) ou 1 (proxy)"),
        QStringLiteral("UseProxy=0"), QStringLiteral("HostProxy="), QStringLiteral("PortProxy=")};
    TextCodec::writeLines(path, lines);   // failures are silent: readers then meet no file
}

bool Demarrage::Main(const QString &ligne)
{
    // Kept absolute: the recent files and the running instance must find it from any folder.
    const QString commandLine = CheminAbsolu(ligne);
    if (decimalNumber(LireOption(QStringLiteral("VerrifAssociation"), 1)) == 1) associerExtension();

    m_fenetre = chargerFenetre();
    // The main window's load chose the language: Qt's own dialogs and menus speak it too.
    ChargerTraductionsQt();
    bool running = true;
    InstanceClass *instance = m_fenetre ? m_fenetre->My_Instance : nullptr;
    if (instance && instance->PrevInstace()) {
        if (!commandLine.isEmpty()) instance->SendTexte(commandLine);
        instance->SowPrev(0);
        instance->Class_Terminate98();
        dechargerFenetre(m_fenetre);
        m_fenetre = nullptr;
        running = false;
    } else if (m_fenetre) {
        // Only the one running instance may take every working folder for a leftover; without
        // a published receiver another instance may be running.
        if (instance && instance->isReceiving()) ViderDossiersRestants();
        afficherFenetre(m_fenetre);
        if (commandLine.isEmpty()) {
            afficherSplash(m_fenetre);
            if (isTrueOrNonZero(LireOption(QStringLiteral("OpenLastFile"), 0))) {
                // An empty slot means no recent file: there is nothing to open or report.
                const QString last = LireOption(QStringLiteral("FRecent1"), QString());
                if (!last.isEmpty()) ouvrir(last);
                majMenuRecent(m_fenetre);
            }
            if (astuceAuDemarrage()) afficherAstuce(m_fenetre);
        } else {
            ouvrir(commandLine);
            majMenuRecent(m_fenetre);
        }
    } else {
        running = false;
    }
    CreerKorvaloIni();
    return running;
}

void Demarrage::associerExtension()
{
    AssocierExtension();
}

MDIForm1 *Demarrage::chargerFenetre()
{
    InstallerFenetres();
    return new MDIForm1();
}

void Demarrage::afficherFenetre(MDIForm1 *fenetre)
{
    fenetre->show();
}

void Demarrage::afficherSplash(MDIForm1 *fenetre)
{
    frmPresent2::Afficher(fenetre);
}

void Demarrage::afficherAstuce(MDIForm1 *)
{
    // Not a child of the main window: it stays open on its own, as a separate window.
    frmTip::Afficher(false, nullptr);
}

bool Demarrage::astuceAuDemarrage()
{
    return frmTip::AfficherAuDemarrage();
}

bool Demarrage::ouvrir(const QString &path)
{
    return OuvrirFichier(path, 2, true);
}

void Demarrage::majMenuRecent(MDIForm1 *fenetre)
{
    MajMenuRecent(fenetre);
}

void Demarrage::dechargerFenetre(MDIForm1 *fenetre)
{
    delete fenetre;
}
