// Languages and messages: the message table, look-ups, window translation and the language dialog.
#include "MessageTable.h"
#include "TestEnv.h"
#include "modLang.h"

#include <QtTest>

class TstLang : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    void messageTable_data();
    void messageTable();

private:
    std::unique_ptr<TestEnv> m_env;
};

void TstLang::messageTable_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("text");
    QTest::newRow("first") << 1 << 0 << QStringLiteral("C'est fait !");
    QTest::newRow("line break") << 29 << 0
                                << QStringLiteral("Redimensionnez les colonnes, pour qu'elles tiennent sur une page.\r\n"
                                                  "Pour ne pas imprimer une colonne donnez lui une taille nulle");
    QTest::newRow("accents") << 103 << 0 << QStringLiteral("Sélectionnez quels textes vous voulez copier");
    QTest::newRow("msg50 kind") << 50 << 0
                                << QStringLiteral("Erreur lors de l'ouverture : le fichier n'est pas un fichier kvl correcte");
    QTest::newRow("msg50 table") << 50 << 1
                                 << QStringLiteral("Erreur lors de l'ouverture : le fichier n'est pas un fichier kvl valide");
    QTest::newRow("msg98 help") << 98 << 0 << QStringLiteral("Fichier non trouvé");
    QTest::newRow("msg98 lending") << 98 << 1 << QStringLiteral("Veuillez selectionner au moins une entree");
    QTest::newRow("variant ignored") << 4 << 1 << QStringLiteral("Veuillez entrer un nom");
    QTest::newRow("unused number") << 23 << 0 << QString();
}

void TstLang::messageTable()
{
    QFETCH(int, number);
    QFETCH(int, variant);
    QFETCH(QString, text);
    QCOMPARE(MessageTable::defaultText(number, variant), text);
    QCOMPARE(MessageTable::contains(number), !text.isNull());
}

QTEST_MAIN(TstLang)
#include "tst_lang.moc"
