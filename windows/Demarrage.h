#pragma once
// The program's start procedure: decides whether this process becomes the running instance or
// hands its command line to the one already running, brings up the main window, opens the
// first category, shows the splash window and the tip of the day, and makes sure Korvalo.ini
// exists. Each outside step is a virtual member so that tests can watch the order.
#include <QString>
#include <QStringList>

class MDIForm1;

class Demarrage
{
public:
    virtual ~Demarrage() = default;

    // Runs the start. True when this process is the running instance and goes on in the event
    // loop; false when it handed over (or could not start) and should end. A relative path on
    // the command line is taken from the current folder. The running instance removes the
    // working folders a crashed run left before it opens anything.
    bool Main(const QString &commandLine);
    MDIForm1 *fenetre() const { return m_fenetre; }

    // The command line as one path: every argument after the program's name, joined by blanks.
    static QString LigneDeCommande(const QStringList &arguments);
    // Creates Korvalo.ini in the per-user data folder with its default lines when it is missing.
    static void CreerKorvaloIni();
    static QString CheminKorvaloIni();

protected:
    virtual void associerExtension();
    virtual MDIForm1 *chargerFenetre();
    virtual void afficherFenetre(MDIForm1 *fenetre);
    virtual void afficherSplash(MDIForm1 *fenetre);
    virtual void afficherAstuce(MDIForm1 *fenetre);
    virtual bool astuceAuDemarrage();
    virtual bool ouvrir(const QString &path);
    virtual void majMenuRecent(MDIForm1 *fenetre);
    // Unloads a main window that was never shown (the process that handed over).
    virtual void dechargerFenetre(MDIForm1 *fenetre);

private:
    MDIForm1 *m_fenetre = nullptr;
};
