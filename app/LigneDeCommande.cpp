#include "LigneDeCommande.h"

#include "CategoryFiles.h"
#include "CausesEchec.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "LanguePlugin.h"
#include "Options.h"
#include "LangueDepart.h"
#include "modLang.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <utility>
#include <cerrno>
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
    QCommandLineOption codage{QStringLiteral("encoding"), QString(), QStringLiteral("c")};
    QCommandLineOption sansEntete{QStringLiteral("no-header")};
    QCommandLineOption feuille{QStringLiteral("sheet"), QString(), QStringLiteral("c")};

    explicit Jeu(QCommandLineParser &p, bool textes)
    {
        // "-bogus" is one unknown option, not six letters.
        p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        if (textes) {
            aide.setDescription(Msg(542));
            version.setDescription(Msg(543));
            convertir.setDescription(Msg(537) + u' ' + Msg(777, {Conversion::ExtensionsLues().join(QStringLiteral(", "))})
                                     + u' ' + Msg(778, {Conversion::ExtensionsEcrites().join(QStringLiteral(", "))}));
            separateur.setDescription(Msg(538));
            separateur.setValueName(Msg(774));
            codage.setDescription(Msg(539));
            codage.setValueName(Msg(775));
            sansEntete.setDescription(Msg(540));
            feuille.setDescription(Msg(541));
            feuille.setValueName(Msg(776));
        }
        p.addOptions({aide, version, convertir, separateur, codage, sansEntete, feuille});
    }
    bool lecture(const QCommandLineParser &p) const
    {
        return p.isSet(separateur) || p.isSet(codage) || p.isSet(sansEntete) || p.isSet(feuille);
    }
    QList<const QCommandLineOption *> toutes() const
    {
        return {&aide, &version, &convertir, &separateur, &codage, &sansEntete, &feuille};
    }
};

// Qt's own options, which the application object takes off the line for itself: those that
// take a value, then those that stand alone. Either may be written with one dash or two.
const QStringList kQtAvecValeur = {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                                   "qwindowicon", "qwindowtitle", "session", "style", "stylesheet", "display",
                                   "geometry", "title", "name", "visual", "qmljsdebugger", "ncols", "cmap"};
const QStringList kQtSeules = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

QString nomOption(const QString &a)
{
    QString nom = a.section(u'=', 0, 0);
    while (nom.startsWith(u'-')) nom.remove(0, 1);
    return nom;
}

// The arguments without Qt's own options, up to "--", after which every word is a file's.
QStringList sansOptionsQt(const QStringList &arguments)
{
    QStringList reste = arguments.mid(0, 1);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--")) {
            reste += arguments.mid(i);
            break;
        }
        if (a.startsWith(u'-') && a.size() > 1) {
            const QString nom = nomOption(a);
            if (kQtAvecValeur.contains(nom)) {
                if (!a.contains(u'=')) ++i;
                continue;
            }
            if (kQtSeules.contains(nom)) continue;
        }
        reste << a;
    }
    return reste;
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
    QCommandLineParser p;
    const Jeu j(p, false);
    if (!p.parse(sansOptionsQt(arguments))) {
        const QStringList inconnues = p.unknownOptionNames();
        if (!inconnues.isEmpty()) return erreur(556, {inconnues.first()});
        // The parser's other faults, told in its own (untranslated) words: said in ours.
        static const QRegularExpression nomite(QStringLiteral("'([^']+)'"));
        const QString nom = nomite.match(p.errorText()).captured(1);
        if (p.errorText().startsWith(QLatin1String("Missing value"))) return erreur(794, {nom});
        if (p.errorText().startsWith(QLatin1String("Unexpected value"))) return erreur(795, {nom});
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
        // The words of a path with blanks, from a launcher that does not quote it, are one path.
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

QString usage()
{
    return Msg(770, {QCoreApplication::applicationName()});
}

// A description cut into lines of at most 79 characters, every line but the first indented.
QString couper(const QString &texte, qsizetype retrait)
{
    const qsizetype largeur = std::max<qsizetype>(79 - retrait, 30);
    QString out;
    qsizetype ligne = 0;
    for (const QString &mot : texte.split(u' ', Qt::SkipEmptyParts)) {
        if (ligne > 0 && ligne + 1 + mot.size() > largeur) {
            out += u'\n' + QString(retrait, u' ');
            ligne = 0;
        } else if (ligne > 0) {
            out += u' ';
            ++ligne;
        }
        out += mot;
        ligne += mot.size();
    }
    return out;
}

// The help, composed here rather than by Qt so that every word of it, headings and the names of
// the values included, is in the user's language.
QString aide()
{
    QCommandLineParser p;
    const Jeu j(p, true);
    QList<std::pair<QString, QString>> options;
    for (const QCommandLineOption *o : j.toutes()) {
        QStringList noms;
        for (const QString &n : o->names()) noms << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
        QString gauche = noms.join(QStringLiteral(", "));
        if (!o->valueName().isEmpty()) gauche += QStringLiteral(" <") + o->valueName() + u'>';
        options.append({gauche, o->description()});
    }
    const std::pair<QString, QString> argument{Msg(773), Msg(535)};
    qsizetype large = argument.first.size();
    for (const auto &o : std::as_const(options)) large = std::max(large, o.first.size());
    const qsizetype retrait = 2 + large + 2;
    const auto ligne = [&](const std::pair<QString, QString> &o) {
        return QStringLiteral("  ") + o.first.leftJustified(large + 2) + couper(o.second, retrait) + u'\n';
    };
    QString out = usage() + u'\n' + Msg(534) + QStringLiteral("\n\n") + Msg(771) + u'\n';
    for (const auto &o : std::as_const(options)) out += ligne(o);
    out += u'\n' + Msg(772) + u'\n' + ligne(argument);
    return out;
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

// A cause that names the file and the failure again ("Impossible d'écrire « x.csv » : …") loses
// that head: the line already says both.
QString sansRedite(const QString &cause, int numero, const QString &chemin)
{
    const QString tete = RemplirMessage(CausesEchec::Message(numero), {QFileInfo(chemin).fileName(), QString()});
    return cause.startsWith(tete, Qt::CaseInsensitive) ? cause.mid(tete.size()) : cause;
}

// Why the target cannot be written before any writer tries: its folder is missing, or the
// system refuses to write there (no right, a read-only file system), told from errno.
QString causeDossierCible(const QString &cible)
{
    const QByteArray dossier = QFile::encodeName(QFileInfo(cible).absolutePath());
    if (::access(dossier.constData(), W_OK | X_OK) != 0) return CausesEchec::Systeme(errno);
    return QString();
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
    if (const QString cause = causeDossierCible(d.cible); !cause.isEmpty()) return echec(CibleImpossible, Msg(545, {d.cible, cause}));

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
    if (!cause.isEmpty())
        return echec(SourceIllisible, Msg(544, {d.source, sansRedite(cause, CausesEchec::MsgLectureImpossible, d.source)}));

    progression(MsgNombre(553, 784, lv.count(), {d.cible, QString::number(lv.count())}));
    cause = ecrire(categorie, d.cible);
    categorie.TmpFolder();   // the working copy of the table is written before the folder goes
    if (!cause.isEmpty())
        return echec(CibleImpossible, Msg(545, {d.cible, sansRedite(cause, CausesEchec::MsgEcritureImpossible, d.cible)}));
    return 0;
}

} // namespace

int Executer(const Demande &demande)
{
    // The user's language, for the program's texts, the plug-in readers' causes and Qt's own.
    ChangeLangue(LangueDeDepart());
    LanguePlugin::Choisir(FichierLangue());
    ChargerTraductionsQt();

    switch (demande.action) {
    case Demande::Aide: sortie() << aide() << Qt::flush; return 0;
    case Demande::Version:
        sortie() << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion() << Qt::endl;
        return 0;
    case Demande::Convertir: return convertir(demande);
    case Demande::Erreur: {
        const QString texte = demande.numeroErreur
                                  ? Msg(demande.numeroErreur, demande.erreur.split(u'\x1F'))
                                  : demande.erreur;
        echec(Usage, texte);
        erreurs() << usage() << Qt::endl << Msg(557, {QCoreApplication::applicationName()}) << Qt::endl;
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
