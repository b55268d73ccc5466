// The spreadsheet plug-in gridbook as the user meets its failures: a file it cannot open or
// read says why in French with the entries imported so far, and a workbook that cannot be
// written names the cause (a full disk), never the library's English text.
#include "FullDisk.h"
#include "KvlClass.h"
#include "PlainMessageBoxes.h"
#include "PluginHost.h"
#include "TablePluginTests.h"
#include "TestFiles.h"

#include <QRandomGenerator>
#include <QtTest>

class TstTableImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_roads = std::make_unique<TablePluginRoads>(); }
    void cleanupTestCase() { m_roads.reset(); }
    void openFailures_data();
    void openFailures();
    void exportToFullDisk();

private:
    struct Category
    {
        KvlClass kvl;
        KvlListModel lv;
        Category() { kvl.setMyLV(&lv); }
    };
    std::unique_ptr<TablePluginRoads> m_roads;
};

void TstTableImport::openFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");   // empty: no file
    QTest::addColumn<QString>("cause");
    QTest::newRow("missing") << "absent.xlsx" << QByteArray() << "le fichier est introuvable";
    QTest::newRow("not a workbook") << "texte.xls" << QByteArray("Titre\tAuteur\r\n")
                                    << "le fichier n'est pas un classeur Excel";
}

void TstTableImport::openFailures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, cause);
    const QString file = m_roads->files + name;
    if (!bytes.isEmpty()) QVERIFY(TestFiles::writeAll(file, bytes));
    Category c;
    PlainMessageBoxes boxes;
    QVERIFY(OuvrirAvecPlugin(QStringLiteral("gridbook"), 0, &c.kvl, file));
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts[0].startsWith(QStringLiteral("L'importation de %1 s'est arrêtée : %2").arg(name, cause)),
             qPrintable(boxes.texts[0]));
    QVERIFY(boxes.texts[0].endsWith(QStringLiteral("\n0 entrée importée avant l'arrêt.")));
    QCOMPARE(c.lv.count(), 0);
    QVERIFY(!c.kvl.IlFautSauver());
    QCOMPARE(m_roads->messages(), QStringList());
}

// The workbook is written beside the target and fails when the disk fills up: the old file
// stays and the cause is said in words.
void TstTableImport::exportToFullDisk()
{
    Category c;
    c.lv.addColumn(0, QString(), QStringLiteral("Titre"));
    c.lv.addColumn(0, QString(), QStringLiteral("Texte"));
    // Text that does not compress away: the archive needs more room than the disk has left.
    QRandomGenerator random(7);
    for (int n = 1; n <= 400; ++n) {
        QString noise;
        for (int i = 0; i < 1000; ++i) noise += QChar(u'a' + random.bounded(26));
        c.lv.setSubItem(c.lv.addEntry(0, QString(), QString::number(n)), 1, noise);
    }
    const QString folder = m_roads->env->newFolder(QStringLiteral("plein"));
    const QString file = folder + QStringLiteral("sortie.xlsx");
    QVERIFY(TestFiles::writeAll(file, "ancien"));
    PlainMessageBoxes boxes;
    {
        FullDisk disk(folder);
        QVERIFY(TestFiles::writeAll(file, "ancien"));
        QVERIFY(disk.fill(32 * 1024));
        ExporterAvecPlugin(QStringLiteral("gridbook"), &c.kvl, file);
        const QString cause = disk.mounted() ? "le disque est plein" : "le fichier dépasse la taille permise";
        disk.release();
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts[0].startsWith(QStringLiteral("L'exportation vers sortie.xlsx a échoué : ")), qPrintable(boxes.texts[0]));
        QVERIFY2(boxes.texts[0].contains(cause), qPrintable(boxes.texts[0]));
        QCOMPARE(TestFiles::readAll(file), QByteArray("ancien"));
    }
    QCOMPARE(m_roads->messages(), QStringList());
}

QTEST_MAIN(TstTableImport)
#include "tst_tableimport.moc"
