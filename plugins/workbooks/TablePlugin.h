#pragma once
// What the two table plug-ins (gridbook, plainrows) have in common: the members every plug-in
// serves, the store of the last initme call, and the plug-in's own message boxes.
#include <QObject>
#include <QPointer>
#include <QString>

class TablePlugin : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name)
    Q_PROPERTY(QString Description READ Description)
    Q_PROPERTY(QString VersionMajor READ VersionMajor)
    Q_PROPERTY(QString VersionMinor READ VersionMinor)
    Q_PROPERTY(QString VersionRevision READ VersionRevision)
    Q_PROPERTY(QString AuthorUrl READ AuthorUrl)
    Q_PROPERTY(QString Author READ Author)
    Q_PROPERTY(QString EMail READ EMail)

public:
    struct Identite
    {
        const char *nom;
        const char *description;   // UTF-8, French
        const char *section;       // where the language file translates it (key "Description")
        const char *version[3];
    };
    explicit TablePlugin(const Identite &identite) : m_identite(identite) {}

    // Keeps the category for the members that follow; the handle is not used.
    Q_INVOKABLE void initme(int &DebugWindowHwnd, QObject *&aKvl);
    // The program's language file, for every text of this library from now on.
    Q_INVOKABLE void SetLanguageFile(const QString &path);

    QString Name() const { return QString::fromUtf8(m_identite.nom); }
    QString Description() const;
    QString VersionMajor() const { return QString::fromLatin1(m_identite.version[0]); }
    QString VersionMinor() const { return QString::fromLatin1(m_identite.version[1]); }
    QString VersionRevision() const { return QString::fromLatin1(m_identite.version[2]); }
    QString AuthorUrl() const;
    QString Author() const;
    QString EMail() const;

protected:
    // The category of the last initme call of this library (null once that category is gone).
    static QObject *categorie();

private:
    Identite m_identite;
};

namespace TableMessages {

// The plug-in's own plain message box (one OK button) under the program's title, its texts in
// the program's language (TexteTableaux.h). `avertissement` adds the warning icon.
void Afficher(const QString &texte, bool avertissement = false);

// "the import stopped": the cause and how many entries made it into the category, so that a
// partial import never looks complete.
QString ImportInterrompu(const QString &fichier, const QString &cause, qint64 entrees);
// "the import failed and nothing came in": for the imports that bring in all or nothing.
QString ImportAnnule(const QString &fichier, const QString &cause);
QString ExportImpossible(const QString &fichier, const QString &cause);
// What a finished import tells of the wholly blank rows it skipped between the entries.
QString LignesVides(qint64 nombre);
// The causes of the two stops that come from outside the file: the user's "Arrêter", and memory
// running out (in the program's own words for it).
QString ArretDemande();
QString Memoire();
// Why `fichier` cannot be opened for reading after a failed open whose errno was `err`.
QString CauseOuverture(const QString &fichier, int err);

} // namespace TableMessages
