#include "CategoryFiles.h"
#include "Environment.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "MessageBoxes.h"
#include "Paths.h"
#include "ccZip.h"
#include "modLang.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

qint32 TypeFichierCategorie(const QString &path)
{
    QFile f(path);
    if (QFileInfo(path).isDir() || !f.open(QIODevice::ReadOnly)) {
        AfficheMessage(QStringLiteral("trap"), 0, QString());
        return 0;
    }
    const QByteArray head = f.read(10);
    f.close();
    if (head == "[FileInfo]") return 1;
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

bool DecompresserCategorie(KvlClass *category)
{
    ccZip zip;
    zip.Init(category->CheminReel());
    ccZip::setPasswordRefused(false);
    int result = 0;
    zip.Decompress(category->TmpFolder(), QString(), &result);
    if (result < 2) return true;
    AfficheMessage(Msg(52), 0, QString());
    category->ClearLV();
    return false;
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
