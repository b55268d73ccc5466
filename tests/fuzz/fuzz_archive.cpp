// Opening a category file: its kind recognised from its first bytes, the archive listed and
// extracted into a working folder (bare names only), its table read from memory and written
// to the folder on another thread. The extraction's room is held to a few MiB, as a nearly full
// disk would, so that no input fills the disk.
#include "CategoryFiles.h"
#include "FuzzSupport.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "TableFile.h"
#include "ccZip.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString file = [] {
        ccZip::setFreeSpaceForTesting(qint64(8) << 20);
        return Fuzz::emptyFolder(QStringLiteral("files")) + QStringLiteral("Catégorie.kvl");
    }();
    Fuzz::writeInput(file, data, size);
    const QString work = Fuzz::emptyFolder(QStringLiteral("cat1"));
    const qint32 kind = TypeFichierCategorie(file);

    ccZip zip;
    zip.Init(file);
    for (int i = 0; i <= zip.count() + 1; ++i) {
        QString name;
        zip.GetFile(i, &name);
    }
    KvlListModel lv;
    KvlClass cat;
    cat.setMyLV(&lv);
    cat.setTmpFolder(work);
    cat.setCheminReel(file);
    // A category archive is read as opening reads it, its table from memory; anything else is
    // only extracted.
    if (kind == 2) LireArchiveCategorie(&cat);
    else DecompresserCategorie(&cat);
    cat.AttendreCopieTable();
    // Entries land in the working folder as plain files, and nowhere else.
    const QDir::Filters all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    for (const QFileInfo &f : QDir(work).entryInfoList(all))
        if (f.isSymLink() || !f.isFile()) __builtin_trap();
    static const QStringList top = QDir(Fuzz::env().root()).entryList(all);
    if (QDir(Fuzz::env().root()).entryList(all) != top || QDir(file.section(u'/', 0, -2)).entryList(all).size() != 1)
        __builtin_trap();
    return 0;
}
