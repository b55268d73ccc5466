#include "Sauver.h"
#include "DossierDepart.h"
#include "ccZip.h"
#include "AtomicFile.h"
#include "CausesEchec.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "MessageBoxes.h"
#include "Options.h"
#include "Paths.h"
#include "Questions.h"
#include "RecentFiles.h"
#include "TableFile.h"
#include "modLang.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <exception>
#include <new>
#include <utility>

namespace {

bool g_enCours = false;
CategorieOuverte g_categorieOuverte;
SaveFeedback *g_feedback = nullptr;
QList<std::function<void()>> g_apres;

// The wait frame (or nothing, without an interface side) around the writer of the category's
// format. The interface side decides where the writer runs; it receives the archive's progress.
// The writer asks nothing: the cause of a failure comes back in `why`, for the caller to show.
bool ecrire(KvlClass *category, const QString &fileType, QString *why)
{
    const auto work = [category, fileType, why] {
        if (fileType == QLatin1String("2")) return SauverFormat2(category, why);
        return SauverFormat14(category, why);
    };
    if (!g_feedback) return work();
    setProgressionArchive([](double fraction) { g_feedback->progress(fraction); });
    struct Fin
    {
        ~Fin() { setProgressionArchive(nullptr); }
    } fin;
    return g_feedback->write(category, work);
}

// msg62, followed on its next line by the cause when there is one.
void signalerEchec(const QString &why)
{
    const QString text = Msg(62);
    AfficheMessage(why.isEmpty() ? text : text + u'\n' + why, 0, QString());
}

void afficherAttente(KvlClass *category, bool show)
{
    if (!g_feedback) return;
    if (show) g_feedback->show(category);
    else g_feedback->hide(category);
}

enum class Dialogue { Choisi, Annule };

// The save-as dialog loop; on Choisi `chosen` and `filterIndex` hold the user's choice.
Dialogue dialogueEnregistrerSous(const KvlClass *category, QString *chosen, int *filterIndex)
{
    FileDialogRequest req;
    req.mode = FileDialogRequest::Save;
    req.title = Msg(72);
    req.filter = FiltreSauvegarde();
    req.filterIndex = 2;
    req.initialDir = DossierDepart(category, QStringLiteral("SaveInitDir"));
    req.overwritePrompt = false;   // the loop asks its own question
    req.mustExist = false;
    for (;;) {
        const FileDialogResult res = questions().fileDialog(req);
        if (!res.accepted || res.files.isEmpty()) return Dialogue::Annule;
        const QString path = NomAvecExtension(res.files.first(), res.filterIndex);
        const QString folder = path.left(path.size() - NomFichier(path).size());
        EcrireOption(QStringLiteral("SaveInitDir"), folder);
        req.initialDir = folder;
        req.fileName = path;
        req.filterIndex = res.filterIndex;

        if (res.filterIndex != 2 && res.filterIndex != 3) {
            AfficheMessage(Msg(46), 0, QString());
            continue;
        }
        // Two windows on one file would overwrite each other's saves.
        if (g_categorieOuverte && g_categorieOuverte(path, category)) {
            AfficheMessage(MessageFichier(Msg(48), path), 0, QString());
            continue;
        }
        if (QFileInfo::exists(path)) {
            const int r = AfficheMessage(MessageFichier(Msg(59), path), 3, QString());
            if (r == 7) continue;
            if (r != 6) return Dialogue::Annule;
            if (EstEnLectureSeule(path)) {
                const int r2 = AfficheMessage(MessageFichier(Msg(60), path), 3, QString());
                if (r2 == 7) continue;
                if (r2 != 6) return Dialogue::Annule;
                RetirerLectureSeule(path);
            }
        }
        if (res.filterIndex == 3 && AfficheMessage(Msg(61), 4, QString()) != 6) continue;
        *chosen = path;
        *filterIndex = res.filterIndex;
        return Dialogue::Choisi;
    }
}

} // namespace

QString FiltreSauvegarde()
{
    return Msg(641) + QStringLiteral("|*|Korvalo 2/1.5|*.kvl|Korvalo 1.4|*.kvl");
}

void setCategorieOuverte(CategorieOuverte isOpen)
{
    g_categorieOuverte = std::move(isOpen);
}

QString NomAvecExtension(const QString &path, int filterIndex)
{
    if ((filterIndex == 2 || filterIndex == 3) && !NomFichier(path).contains(u'.')) return path + QStringLiteral(".kvl");
    return path;
}

bool EnregistrementEnCours()
{
    return g_enCours;
}

QString CheminSauvegarde(const QString &categoryFile)
{
    return categoryFile + QStringLiteral(".bak");
}

bool EstEnLectureSeule(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() && !(fi.permissions() & QFile::WriteOwner);
}

bool RetirerLectureSeule(const QString &path)
{
    return QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
}

bool SauvegardeDue(const KvlClass &category)
{
    if (LireOption(QStringLiteral("SauvegardeLBK"), QStringLiteral("0")) != QLatin1String("1")) return false;
    // Stored by the options dialog as the text of a Boolean.
    return isTrueOrNonZero(LireOption(QStringLiteral("SauvegardeLBK_1"), 0))
           || category.NbSauv() == QLatin1String("0");
}

bool FaireSauvegarde(KvlClass *category)
{
    if (!category || !SauvegardeDue(*category)) return false;
    category->setNbSauv(QString::number(category->NbSauv().toInt() + 1));
    if (category->CheminReel().isEmpty()) return false;
    // Through a link, the copy is of the file that holds the category and lies beside it.
    const QString source = AtomicFile::finalPath(category->CheminReel());
    // The old backup is replaced only by a complete copy.
    return AtomicFile::copy(source, CheminSauvegarde(source));
}

bool SauverCategorie(KvlClass *category, bool saveAs, bool noConfirmation)
{
    if (!category || g_enCours) return false;
    g_enCours = true;
    bool result = false;
    const QString oldPath = category->CheminReel();
    const QString oldType = category->FileType;

    QString why;
    bool ecrit = false;
    const auto run = [&] {
        if (!noConfirmation) {
            if (!category->IlFautSauver() && !saveAs) {
                result = true;
                return;
            }
            // Named in the text too: at Ctrl+Q the questions of several categories follow each other.
            const QString nom = category->filename().isEmpty() ? Msg(79) : category->filename();
            const int r = questions().platformMessage(Msg(160, {nom}), MsgBox::YesNoCancel, category->filename());
            if (r == MsgBox::No) result = true;
            if (r != MsgBox::Yes) return;
        }
        afficherAttente(category, true);

        if (EstEnLectureSeule(category->CheminReel())) {
            const int r = AfficheMessage(MessageFichier(Msg(60), category->CheminReel()), 3, QString());
            if (r == 6) RetirerLectureSeule(category->CheminReel());
            else if (r == 7) saveAs = true;
            else return;
        }

        if (category->CheminReel().isEmpty() || saveAs) {
            QString chosen;
            int index = 0;
            if (dialogueEnregistrerSous(category, &chosen, &index) == Dialogue::Annule) return;
            category->setCheminReel(chosen);
            category->FileType = index == 3 ? QStringLiteral("1") : QStringLiteral("2");
            if (!ecrire(category, category->FileType, &why)) {
                signalerEchec(why);
                return;
            }
        } else {
            FaireSauvegarde(category);
            if (category->FileType != QLatin1String("2") && category->FileType != QLatin1String("1")) {
                AfficheMessage(Msg(63), 0, QString());
                return;
            }
            if (!ecrire(category, category->FileType, &why)) {
                signalerEchec(why);
                return;
            }
        }
        ecrit = true;
        result = true;
        category->setIlFautSauver(false);
        AjouterFichierRecent(category->CheminReel());
    };
    try {
        run();
    } catch (...) {
        // A failure anywhere before the file is written ends the save as failed, said to the
        // user, with the category still marked changed. Once written, the file is saved.
        if (!ecrit) {
            result = false;
            QString cause;
            try {
                throw;
            } catch (const std::bad_alloc &) {
                cause = CausesEchec::MemoireInsuffisante();
            } catch (const std::exception &e) {
                cause = QString::fromLocal8Bit(e.what());
            } catch (...) {
            }
            try {
                signalerEchec(cause);
            } catch (...) {
            }
        }
    }

    if (!result) {
        // Nothing was written at a path the user chose here: keep the category where it was.
        if (category->CheminReel() != oldPath) category->setCheminReel(oldPath);
        category->FileType = oldType;
    }
    g_enCours = false;
    afficherAttente(category, false);
    // Commands held back during the save run now, in order of arrival.
    if (!g_apres.isEmpty()) {
        if (g_feedback) g_feedback->finished();
        else ExecuterDifferes();
    }
    return result;
}

void setSaveFeedback(SaveFeedback *feedback)
{
    g_feedback = feedback;
}

void ApresEnregistrement(std::function<void()> command)
{
    if (!command) return;
    if (g_enCours) g_apres.append(std::move(command));
    else command();
}

void ExecuterDifferes()
{
    // A command may itself start a save and be held back again: take the list as it is now.
    const QList<std::function<void()>> commands = std::exchange(g_apres, {});
    for (const auto &c : commands) ApresEnregistrement(c);
}
