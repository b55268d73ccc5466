#include "CategoryFiles.h"
#include "AtomicFile.h"
#include "BlocOctets.h"
#include "CausesEchec.h"
#include "Environment.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "MessageBoxes.h"
#include "Paths.h"
#include "TableFile.h"
#include "TableFileOctets.h"
#include "ccZip.h"
#include "modLang.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <future>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

qint32 TypeFichierCategorie(const QString &path)
{
    // Opened without waiting and read only when it is a regular file: a pipe or a device given
    // as a path must not hold the program.
    QByteArray head(13, '\0');
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    ssize_t got = -1;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = ::read(fd, head.data(), size_t(head.size()));
    if (fd >= 0) ::close(fd);
    if (got < 0) {
        AfficheMessage(QStringLiteral("trap"), 0, QString());
        return 0;
    }
    head.truncate(got);
    // The table reader skips a UTF-8 byte-order mark; so does the recognition.
    if (head.startsWith("\xEF\xBB\xBF")) head.remove(0, 3);
    if (head.startsWith("[FileInfo]")) return 1;
    if (!head.startsWith(QByteArrayLiteral("PK\x03\x04"))) return 0;
    ccZip zip;
    zip.Init(path);
    for (int i = 1; i <= zip.count(); ++i) {
        QString name;
        zip.GetFile(i, &name);
        if (name == u"Korvalo.kvl") return 2;
    }
    return 0;
}

namespace {

bool extraire(KvlClass *category, ccZip &zip)
{
    zip.Init(category->CheminReel());
    zip.setEntryLimit(TableFileOctets::nomTable(), TailleMaxTable);
    ccZip::setPasswordRefused(false);
    int result = 0;
    zip.Decompress(category->DossierTravailSansAttendre(), QString(), &result);
    if (result < 2) return true;
    AfficheMessage(Msg(52), 0, QString());
    category->ClearLV();
    return false;
}

std::function<void()> g_beforeWorkingCopy;

// The working copy of a table read from memory, told to the category from the writing thread.
QString ecrireCopieTable(KvlClass *category, const QString &folder, const BlocOctets &table,
                         const std::function<void()> &hold)
{
    QString erreur;
    try {
        if (hold) hold();
        erreur = EcrireEntreeGardee(folder, TableFileOctets::nomTable(), table);
    } catch (...) {
        erreur = CausesEchec::MemoireInsuffisante();
    }
    emit category->copieTableTerminee(erreur);
    return erreur;
}

} // namespace

namespace KvlOpenTesting {
void setBeforeWorkingCopy(std::function<void()> hold) { g_beforeWorkingCopy = std::move(hold); }
} // namespace KvlOpenTesting

bool DecompresserCategorie(KvlClass *category)
{
    ccZip zip;
    return extraire(category, zip);
}

bool LireArchiveCategorie(KvlClass *category)
{
    ccZip zip;
    zip.setKeptInMemory(TableFileOctets::nomTable());
    if (!extraire(category, zip)) return false;
    const std::shared_ptr<const BlocOctets> table = zip.takeKept();
    ChargerCategorie(category, table);
    // A refused table leaves no column: nothing stays open, nothing is to be written.
    if (!table || category->ColCount() == 0) return category->ColCount() > 0;
    const QString folder = category->DossierTravailSansAttendre();
    try {
        // The future keeps its function while the category lives: the table is let go once
        // written, so that the list alone decides how long it stays (a column tool leaves it).
        category->setCopieTable(std::async(std::launch::async, [category, folder, tableau = table, hold = g_beforeWorkingCopy]() mutable {
                                    const QString erreur = ecrireCopieTable(category, folder, *tableau, hold);
                                    tableau.reset();
                                    return erreur;
                                }).share());
    } catch (const std::system_error &) {
        // No thread to be had: written now.
        ecrireCopieTable(category, folder, *table, g_beforeWorkingCopy);
    }
    return true;
}

QString CreerDossierTemp()
{
    const QString root = DossierTemp();
    if (root.isEmpty()) return QString();
    if (!QFileInfo(root).isDir() && !Paths::makePrivateFolder(root)) return QString();
    const QString base = AjouteBackslash(root) + QStringLiteral("cat");
    const QFileDevice::Permissions privateAccess = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                   | QFileDevice::ExeOwner;
    // mkdir fails on an existing folder, so two windows never share a number. Random draws
    // first; when they keep hitting used numbers, every number is tried once, so the search
    // always ends.
    auto tryNumber = [&](int n) -> QString {
        const QString path = base + QString::number(n);
        if (QFileInfo::exists(path)) return QString();
        if (!QDir().mkdir(path, privateAccess)) return QString();
        return path + u'/';
    };
    for (int draw = 0; draw < 500; ++draw) {
        const int n = qBound(1, int(std::floor(500.0 * environment().random() + 1.0)), 500);
        const QString made = tryNumber(n);
        if (!made.isEmpty()) return made;
    }
    for (int n = 1; n <= 500; ++n) {
        const QString made = tryNumber(n);
        if (!made.isEmpty()) return made;
    }
    return QString();
}

void ViderDossiersRestants()
{
    const QString root = DossierTemp();
    if (root.isEmpty()) return;
    const QFileInfoList found = QDir(root).entryInfoList({QStringLiteral("cat*")},
                                                         QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &fi : found) {
        // A temp root chosen in the options may be shared: another user's folders stay.
        struct stat st;
        if (::lstat(QFile::encodeName(fi.absoluteFilePath()).constData(), &st) != 0) continue;
        if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        ViderDossier(fi.absoluteFilePath(), true);   // refuses anything but cat<n> under the root
    }
}

void SignalerMemoireInsuffisante(const QString &file)
{
    AfficheMessage(Msg(47) + QStringLiteral("\r\n") + file + QStringLiteral("\r\n")
                       + CausesEchec::MemoireInsuffisanteOuverture(),
                   0, QString());
}

bool RemplirCategorie(KvlClass *kvl, const QString &file, qint32 kind)
{
    // What a save of this file killed mid-way left beside it goes now; a running save's stays.
    AtomicFile::removeStaleLeftovers(AtomicFile::finalPath(file));
    if (kind == 2) {
        // A failure to write the working copy, which goes on after the window is shown, is told then.
        QObject::connect(kvl, &KvlClass::copieTableTerminee, kvl, [](const QString &erreur) {
            if (!erreur.isEmpty()) AfficheMessage(erreur, 0, QString());
        });
        if (!LireArchiveCategorie(kvl)) return false;
    } else {
        if (QFileInfo(file).size() > TailleMaxTable) {
            SignalerMemoireInsuffisante(file);
            return false;
        }
        const QString table = kvl->TmpFolder() + QStringLiteral("Korvalo.kvl");
        QFile::remove(table);
        if (!QFile::copy(file, table)) {
            AfficheMessage(Msg(47) + QStringLiteral("\r\n") + file, 0, QString());
            return false;
        }
        ChargerCategorie(kvl);
    }
    // A refused table leaves no column (a read one has at least "Prêté"): the reader has said
    // why; keeping the window would make that file the category's path.
    return kvl->ColCount() > 0;
}
