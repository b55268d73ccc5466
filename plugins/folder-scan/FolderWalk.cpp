#include "FolderWalk.h"
#include "TexteViz.h"

#include "CelluleSure.h"
#include "Helpers.h"
#include "MediaInfo.h"
#include "Reglages.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace FolderWalk {

void Progression::setDossier(const QString &folder)
{
    QMutexLocker lock(&m_mutex);
    m_dossier = folder;
}

QString Progression::dossier() const
{
    QMutexLocker lock(&m_mutex);
    return m_dossier;
}

namespace {

// The content kinds, in the chooser's order (Reglages::TypesContenu).
enum class Kind {
    Vide, NomFichier, Date, Extension, Chemin, NomDuCd, Taille, Titre, Artiste, Album, Annee, Commentaires,
    DureeMp3, AviResolution, AviFps, AviFrames, AviDuree
};

Kind kindOf(const QString &text)
{
    // Compared exactly; an unknown or empty kind leaves the cell empty.
    const qsizetype i = Reglages::TypesContenu().indexOf(text);
    return i < 0 ? Kind::Vide : Kind(i);
}

// How the user's locale writes a file's date and time: short date, time with seconds.
QString FormatDate(const QLocale &locale)
{
    // The locale's long time without its time zone: the date as a file list shows it.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(zone);
    return locale.dateFormat(QLocale::ShortFormat) + u' ' + timeFormat;
}

bool isTag(Kind k) { return k >= Kind::Titre && k <= Kind::Commentaires; }
bool isAvi(Kind k) { return k >= Kind::AviResolution && k <= Kind::AviDuree; }

// What the columns ask of each file, worked out once per walk.
struct Plan
{
    std::vector<Kind> kinds;
    bool tag = false, avi = false;
    bool reads = false;   // some cell needs the file itself (its path)
    QString dateFormat;
    Plan(const QStringList &contenus, const QLocale &locale)
    {
        for (const QString &c : contenus) {
            const Kind k = kindOf(c);
            kinds.push_back(k);
            tag = tag || isTag(k);
            avi = avi || isAvi(k);
            reads = reads || isTag(k) || isAvi(k)
                    || k == Kind::Date || k == Kind::Taille || k == Kind::DureeMp3;
            if (k == Kind::Date) dateFormat = FormatDate(locale);
        }
    }
};

QStringList cells(const Choix &choix, const Plan &plan, const QString &name, const QString &ext,
                  const QString &folder)
{
    const QString path = plan.reads ? folder + name : QString();
    std::optional<MediaInfo::ChampsTag> tag;
    if (plan.tag) tag = MediaInfo::LireChampsMp3(path);
    std::optional<MediaInfo::AviInfo> avi;
    if (plan.avi && ext == QLatin1String("avi")) avi = MediaInfo::LireInfoAvi(path);
    std::optional<QFileInfo> info;
    auto fileInfo = [&]() -> const QFileInfo & {
        if (!info) info.emplace(path);
        return *info;
    };

    QStringList out;
    out.reserve(qsizetype(plan.kinds.size()));
    for (const Kind k : plan.kinds) {
        QString t;
        switch (k) {
        case Kind::Vide: break;
        case Kind::NomDuCd: t = choix.nomDuCd; break;
        case Kind::NomFichier:
            // A name without "." is its own extension: it keeps its whole name.
            t = name.size() > ext.size() ? name.left(name.size() - ext.size() - 1) : name;
            break;
        case Kind::Date: t = choix.locale.toString(fileInfo().lastModified(), plan.dateFormat); break;
        case Kind::Chemin: t = folder; break;
        case Kind::Taille: t = MediaInfo::TexteTaille(fileInfo().size(), choix.locale); break;
        case Kind::Extension: t = ext; break;
        case Kind::Titre:
        case Kind::Artiste:
        case Kind::Album:
        case Kind::Annee:
        case Kind::Commentaires:
            t = tag ? (*tag)[size_t(int(k) - int(Kind::Titre))] : QStringLiteral("* ") + name;
            break;
        case Kind::DureeMp3:
            if (ext == QLatin1String("mp3")) t = MediaInfo::DureeMp3(path);
            break;
        case Kind::AviResolution: if (avi) t = MediaInfo::AviResolution(*avi); break;
        case Kind::AviFps: if (avi) t = MediaInfo::AviFps(*avi, choix.locale); break;
        case Kind::AviFrames: if (avi) t = MediaInfo::AviTotalFrames(*avi); break;
        case Kind::AviDuree: if (avi) t = MediaInfo::AviDuree(*avi); break;
        }
        out.append(CelluleSure(std::move(t)));
    }
    return out;
}

// Tells whether a file's extension is one of those asked for, from the name's bytes as the
// folder lists them: most files are not asked for, and need not be decoded to know it.
class ExtensionFilter
{
public:
    explicit ExtensionFilter(const QStringList &extensions) : m_words(extensions.cbegin(), extensions.cend())
    {
        for (const QString &e : extensions) {
            m_bytes.append(QFile::encodeName(e));
            m_ascii = m_ascii && std::all_of(e.cbegin(), e.cend(), [](QChar c) { return c.unicode() < 0x80; });
        }
    }
    bool matches(const char *name) const
    {
        // Letter case beyond ASCII needs the decoded name.
        if (!m_ascii) return m_words.contains(Extension(QFile::decodeName(name)));
        const char *dot = std::strrchr(name, '.');
        const char *ext = dot ? dot + 1 : name;
        const size_t n = std::strlen(ext);
        for (const QByteArray &w : m_bytes)
            if (size_t(w.size()) == n && qstrnicmp(ext, w.constData(), uint(n)) == 0) return true;
        return false;
    }

private:
    QSet<QString> m_words;
    QList<QByteArray> m_bytes;
    bool m_ascii = true;
};

QString withSlash(const QString &folder)
{
    return AjouteBackslash(folder);
}

} // namespace

QString eXtension(const QString &name)
{
    return Extension(name);
}

QStringList Cellules(const Choix &choix, const QString &name, const QString &ext, const QString &folder)
{
    return cells(choix, Plan(choix.contenus, choix.locale), name, ext, folder);
}

Resultat Parcourir(const Choix &choix, Progression *progression)
{
    QElapsedTimer clock;
    clock.start();
    Resultat r;
    const Plan plan(choix.contenus, choix.locale);
    const ExtensionFilter wanted(choix.extensions);

    // Folders are queued as they are met; a folder reached twice (a bind mount looping back)
    // is read once.
    QStringList queue{withSlash(choix.dossierDepart)};
    QSet<std::pair<dev_t, ino_t>> seen;
    for (qsizetype q = 0; q < queue.size(); ++q) {
        if (progression && progression->interrompre.load()) {
            r.interrompu = true;
            break;
        }
        const QString folder = queue.at(q);
        if (progression) progression->setDossier(folder);
        ++r.dossiers;
        DIR *dir = opendir(QFile::encodeName(folder).constData());
        if (!dir) continue;   // gone since it was queued, or unreadable: nothing in it
        struct stat st;
        if (fstat(dirfd(dir), &st) == 0) {
            const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
            if (seen.contains(id)) {
                closedir(dir);
                continue;
            }
            seen.insert(id);
        }
        while (const dirent *e = readdir(dir)) {
            // Hidden entries ("." first), "." and ".." are not part of the listing.
            if (e->d_name[0] == '.') continue;
            unsigned char type = e->d_type;
            struct stat s;
            if (type == DT_UNKNOWN) {
                if (fstatat(dirfd(dir), e->d_name, &s, AT_SYMLINK_NOFOLLOW) != 0) continue;
                type = S_ISLNK(s.st_mode) ? DT_LNK : S_ISDIR(s.st_mode) ? DT_DIR : S_ISREG(s.st_mode) ? DT_REG : DT_UNKNOWN;
            }
            // A link counts as the file it names; a link to a folder is not followed.
            if (type == DT_LNK) type = fstatat(dirfd(dir), e->d_name, &s, 0) == 0 && S_ISREG(s.st_mode) ? DT_REG : DT_UNKNOWN;
            if (type == DT_DIR) {
                if (choix.sousDossiers) queue.append(folder + QFile::decodeName(e->d_name) + u'/');
            } else if (type == DT_REG) {
                ++r.fichiers;
                if (progression) progression->fichiers.store(r.fichiers, std::memory_order_relaxed);
                if (!wanted.matches(e->d_name)) continue;
                const QString name = QFile::decodeName(e->d_name);
                r.lignes.append(cells(choix, plan, name, eXtension(name), folder));
            }
            // Devices, pipes and sockets are no files to list (nor to open).
        }
        closedir(dir);
    }
    r.secondes = double(clock.nsecsElapsed()) / 1e9;
    return r;
}

QString MessageFinal(const Resultat &r, const QLocale &locale)
{
    const QString seconds = QString::number(r.secondes, 'f', 3).replace(u'.', locale.decimalPoint());
    return TexteViz("msgTerminee",
                    QStringLiteral("Analyse de dossiers terminée: \r\n%1 fichiers annalysés dans %2 dossiers\r\nen %3s"))
        .arg(r.fichiers)
        .arg(r.dossiers)
        .arg(seconds);
}

} // namespace FolderWalk
