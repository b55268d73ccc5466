#include "LigneDeCommande.h"

#include "CategoryFiles.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "LanguePlugin.h"
#include "Options.h"
#include "modLang.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

namespace LigneDeCommande {

namespace {

// The options, with their descriptions in the user's language when the help is to be shown
// (the texts need the application's folder, which a mere reading of the line does not).
struct Jeu
{
    QCommandLineOption aide{{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}};
    QCommandLineOption convertir{QStringLiteral("convert")};
    QCommandLineOption separateur{QStringLiteral("delimiter"), QString(), QStringLiteral("c")};
    QCommandLineOption codage{QStringLiteral("encoding"), QString(), QStringLiteral("codage")};
    QCommandLineOption sansEntete{QStringLiteral("no-header")};
    QCommandLineOption feuille{QStringLiteral("sheet"), QString(), QStringLiteral("feuille")};

    explicit Jeu(QCommandLineParser &p, bool textes)
    {
        if (textes) {
            aide.setDescription(Msg(542));
            version.setDescription(Msg(543));
            convertir.setDescription(Msg(537));
            separateur.setDescription(Msg(538));
            codage.setDescription(Msg(539));
            sansEntete.setDescription(Msg(540));
            feuille.setDescription(Msg(541));
            p.setApplicationDescription(Msg(534));
            p.addPositionalArgument(QStringLiteral("fichier"), Msg(535), QStringLiteral("[fichier | --convert SOURCE CIBLE]"));
        }
        p.addOptions({aide, version, convertir, separateur, codage, sansEntete, feuille});
    }
    bool lecture(const QCommandLineParser &p) const
    {
        return p.isSet(separateur) || p.isSet(codage) || p.isSet(sansEntete) || p.isSet(feuille);
    }
};

// Whether an argument names one of the program's own options: other words starting with "-"
// (Qt's own, such as -platform, or a file's name) keep the road they always had.
bool optionDuProgramme(const QString &a)
{
    static const QStringList noms = {"-h", "--help", "-v", "--version", "--convert", "--delimiter",
                                     "--encoding", "--no-header", "--sheet"};
    const QString nom = a.section(u'=', 0, 0);
    return noms.contains(nom);
}

Demande erreur(int numero, const QStringList &valeurs)
{
    Demande d;
    d.action = Demande::Erreur;
    d.numeroErreur = numero;
    d.erreur = valeurs.join(u'\x1F');
    return d;
}

bool lireOptions(const QCommandLineParser &p, const Jeu &j, Conversion::OptionsLecture &o, Demande &faute)
{
    if (p.isSet(j.separateur)) {
        const QString v = p.value(j.separateur);
        const QString l = v.toLower();
        if (l == QLatin1String("tab") || v == QLatin1String("\\t") || v == QLatin1String("\t")) o.separateur = u'\t';
        else if (v.size() == 1 && QStringLiteral(",;|").contains(v)) o.separateur = v.at(0);
        else return faute = erreur(554, {QStringLiteral("--delimiter"), v}), false;
    }
    if (p.isSet(j.codage)) {
        const QString v = p.value(j.codage);
        const QString l = v.toLower().remove(u'-').remove(u'_');
        if (l == QLatin1String("utf8")) o.codage = QStringLiteral("UTF-8");
        else if (l == QLatin1String("utf16")) o.codage = QStringLiteral("UTF-16");
        else if (l == QLatin1String("windows1252") || l == QLatin1String("cp1252")) o.codage = QStringLiteral("windows-1252");
        else return faute = erreur(554, {QStringLiteral("--encoding"), v}), false;
    }
    o.sansEntete = p.isSet(j.sansEntete);
    if (p.isSet(j.feuille)) {
        const QString v = p.value(j.feuille);
        bool nombre = false;
        const int n = v.toInt(&nombre);
        if (nombre && n < 1) return faute = erreur(554, {QStringLiteral("--sheet"), v}), false;
        if (nombre) o.numeroFeuille = n;
        else o.feuille = v;
    }
    return true;
}

} // namespace

Demande Analyser(const QStringList &arguments)
{
    Demande d;
    const QStringList apres = arguments.mid(1);
    d.fichier = apres.join(u' ');
    const qsizetype fin = apres.indexOf(QStringLiteral("--"));
    const QStringList avant = fin < 0 ? apres : apres.mid(0, fin);
    // Without an option of the program's own, or when the line names a file after all, it is
    // the one path it has always been.
    if (std::none_of(avant.begin(), avant.end(), optionDuProgramme) || QFileInfo(d.fichier).isFile()) return d;

    QCommandLineParser p;
    const Jeu j(p, false);
    if (!p.parse(arguments)) {
        const QStringList inconnues = p.unknownOptionNames();
        if (!inconnues.isEmpty()) return erreur(556, {inconnues.first()});
        d.action = Demande::Erreur;
        d.erreur = p.errorText();
        return d;
    }
    if (p.isSet(j.aide)) d.action = Demande::Aide;
    else if (p.isSet(j.version)) d.action = Demande::Version;
    else if (p.isSet(j.convertir)) {
        const QStringList fichiers = p.positionalArguments();
        if (fichiers.size() != 2) return erreur(550, {});
        if (!lireOptions(p, j, d.options, d)) return d;
        d.action = Demande::Convertir;
        d.source = fichiers[0];
        d.cible = fichiers[1];
    } else if (j.lecture(p)) {
        return erreur(551, {});
    } else {
        d.fichier = p.positionalArguments().join(u' ');
    }
    return d;
}

namespace {

QTextStream &sortie()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream &erreurs()
{
    static QTextStream s(stderr);
    return s;
}

int echec(int statut, const QString &texte)
{
    erreurs() << QCoreApplication::applicationName() << ": " << texte << Qt::endl;
    return statut;
}

// What is under way, for a user watching a terminal; nothing in a pipe or a log.
void progression(const QString &texte)
{
    if (isatty(STDERR_FILENO)) erreurs() << texte << Qt::endl;
}

int convertir(const Demande &d)
{
    const QFileInfo source(d.source);
    if (!source.exists()) return echec(SourceIllisible, Msg(544, {d.source, Msg(546)}));
    if (!source.isFile()) return echec(SourceIllisible, Msg(544, {d.source, Msg(547)}));
    const Conversion::Lecteur lire = Conversion::LecteurPour(source.suffix());
    if (!lire) return echec(SourceIllisible, Msg(544, {d.source, Msg(548, {source.suffix()})}));
    const QString extension = QFileInfo(d.cible).suffix();
    const Conversion::Ecrivain ecrire = Conversion::EcrivainPour(extension);
    if (!ecrire) return echec(CibleImpossible, Msg(545, {d.cible, Msg(549, {extension})}));

    // The category's working folder lies in a temporary root of this process's own, so that the
    // running program's folders are never touched.
    QTemporaryDir racine;
    setDossierTemp(AjouteBackslash(racine.path()));
    KvlListModel lv;
    KvlClass categorie;
    categorie.setMyLV(&lv);
    const QString dossier = CreerDossierTemp();
    if (!racine.isValid() || dossier.isEmpty()) return echec(SourceIllisible, Msg(544, {d.source, Msg(202, {racine.path()})}));
    categorie.setTmpFolder(dossier);

    progression(Msg(552, {d.source}));
    QString cause = lire(d.source, categorie, d.options);
    if (cause.isEmpty() && categorie.ColCount() == 0) cause = Msg(555);
    if (!cause.isEmpty()) return echec(SourceIllisible, Msg(544, {d.source, cause}));

    progression(Msg(553, {d.cible, QString::number(lv.count())}));
    cause = ecrire(categorie, d.cible);
    categorie.TmpFolder();   // the working copy of the table is written before the folder goes
    if (!cause.isEmpty()) return echec(CibleImpossible, Msg(545, {d.cible, cause}));
    return 0;
}

} // namespace

int Executer(const Demande &demande)
{
    // The user's language, for the program's texts, the plug-in readers' causes and Qt's own.
    ChangeLangue(LireOption(QStringLiteral("KVLLangue"), QStringLiteral("default")));
    LanguePlugin::Choisir(FichierLangue());
    ChargerTraductionsQt();

    switch (demande.action) {
    case Demande::Aide: {
        QCommandLineParser p;
        const Jeu j(p, true);
        sortie() << p.helpText() << Qt::flush;
        return 0;
    }
    case Demande::Version:
        sortie() << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion() << Qt::endl;
        return 0;
    case Demande::Convertir: return convertir(demande);
    case Demande::Erreur: {
        const QString texte = demande.numeroErreur
                                  ? Msg(demande.numeroErreur, demande.erreur.split(u'\x1F'))
                                  : demande.erreur;
        echec(Usage, texte);
        erreurs() << Msg(557, {QCoreApplication::applicationName()}) << Qt::endl;
        return Usage;
    }
    case Demande::Fenetre: break;
    }
    return 0;
}

int SansFenetre(int &argc, char **argv, const Demande &demande)
{
    // Pictures and fonts may be touched by a writer, so Gui is there, on a platform that shows
    // nothing and needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Korvalo2"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KVL_VERSION));
    return Executer(demande);
}

} // namespace LigneDeCommande
