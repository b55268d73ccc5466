// Languages and messages: the message table, escaping, language files and message look-up.
#include "IniFile.h"
#include "LangFixture.h"
#include "MessageTable.h"
#include "Options.h"
#include "Paths.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "TextCodec.h"
#include "LangueDepart.h"
#include "modLang.h"

#include <QtTest>

// Each private slot is a QtTest test function, and a slot ending in _data supplies the rows of the
// slot with the same name without that suffix. The rows are read there with QFETCH under the
// column names given in addColumn.
class TstMessages : public QObject, public LangFixture
{
    Q_OBJECT

private slots:
    // QtTest calls initTestCase once, before any test function.
    void initTestCase();
    // QtTest calls init before every test function and before every data row. Calling reset here
    // keeps a language file chosen, or a key recorded, by one row from changing the next.
    void init();

    void messageTable_data();
    void messageTable();
    void escaping_data();
    void escaping();
    void decodeStoredValues_data();
    void decodeStoredValues();

    void changeLangue_data();
    void changeLangue();
    void listeLangues();
    void listeLanguesWithoutFolders();
    void langueDeDepart_data();
    void langueDeDepart();
    void comptes_data();
    void comptes();

    void getMsgFallbacks_data();
    void getMsgFallbacks();
    void recordsOncePerKey();
    void twoDefaultKeys();

    void profileRead_data();
    void profileRead();
    void profileReadError();
    void profileWriteAndFreshRead();

};

void TstMessages::initTestCase()
{
    setUp();
}

void TstMessages::init()
{
    reset();
}

// ---- Message table ------------------------------------------------------------------------------

void TstMessages::messageTable_data()
{
    // The variant column chooses between two default texts that share one number (50 and 98).
    // Numbers with a single text return it whatever the variant, as the "variant ignored" row
    // shows for 4/1.
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("text");
    QTest::newRow("first") << 1 << 0 << QStringLiteral("C'est fait !");
    QTest::newRow("line break") << 29 << 0
                                << QStringLiteral("Redimensionnez les colonnes, pour qu'elles tiennent sur une page.\r\n"
                                                  "Pour ne pas imprimer une colonne donnez lui une taille nulle");
    QTest::newRow("double space kept") << 68 << 0 << QStringLiteral("Le caractere  | est interdit, veuillez l'enlever");
    QTest::newRow("last") << 103 << 0 << QStringLiteral("Sélectionnez quels textes vous voulez copier");
    QTest::newRow("msg50 kind") << 50 << 0
                                << QStringLiteral("Erreur lors de l'ouverture : le fichier n'est pas un fichier kvl correcte");
    QTest::newRow("msg50 table") << 50 << 1
                                 << QStringLiteral("Erreur lors de l'ouverture : le fichier n'est pas un fichier kvl valide");
    QTest::newRow("msg98 help") << 98 << 0 << QStringLiteral("Fichier non trouvé");
    QTest::newRow("msg98 lending") << 98 << 1 << QStringLiteral("Veuillez selectionner au moins une entree");
    QTest::newRow("variant ignored") << 4 << 1 << QStringLiteral("Veuillez entrer un nom");
    // The expected text is a null QString here, not an empty one. The test reads text.isNull() as
    // "the table has no entry for this number".
    QTest::newRow("unused number") << 23 << 0 << QString();
}

void TstMessages::messageTable()
{
    QFETCH(int, number);
    QFETCH(int, variant);
    QFETCH(QString, text);
    QCOMPARE(MessageTable::defaultText(number, variant), text);
    // For every row, contains agrees with defaultText: a non-null text means the number is
    // present.
    QCOMPARE(MessageTable::contains(number), !text.isNull());
    // Msg goes through the look-up with the table's default.
    if (!text.isNull()) QCOMPARE(Msg(number, variant), text);
}

// ---- Escaping -----------------------------------------------------------------------------------

void TstMessages::escaping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("coded");
    // Each row is checked in both directions, so every encoded form must decode back to its plain
    // text.
    QTest::newRow("plain") << QStringLiteral("abc") << QStringLiteral("abc");
    QTest::newRow("backslash") << QStringLiteral("C:\\temp") << QStringLiteral("C:\\\\temp");
    // CR is written as backslash-r and LF as backslash-f. So the two characters CR LF become the
    // four characters \r\f.
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QStringLiteral("a\\r\\fb");
    QTest::newRow("backslash r text") << QStringLiteral("x\\ry") << QStringLiteral("x\\\\ry");
    QTest::newRow("backslash f text") << QStringLiteral("\\f") << QStringLiteral("\\\\f");
    QTest::newRow("backslash then CR") << QStringLiteral("\\\r") << QStringLiteral("\\\\\\r");
    QTest::newRow("trailing backslash") << QStringLiteral("fin\\") << QStringLiteral("fin\\\\");
    // This row only compares with QCOMPARE, which treats a null QString and an empty one as equal.
    QTest::newRow("empty") << QString() << QString();
}

void TstMessages::escaping()
{
    QFETCH(QString, text);
    QFETCH(QString, coded);
    QCOMPARE(CodeTexteIni(text), coded);
    QCOMPARE(DecodeTexteIni(coded), text);
}

void TstMessages::decodeStoredValues_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // These stored forms are decode-only cases. A lone \f gives LF without a preceding \r.
    QTest::newRow("two words, \\f") << QStringLiteral("deux\\fmots") << QStringLiteral("deux\nmots");
    QTest::newRow("two backslashes") << QStringLiteral("a\\\\b") << QStringLiteral("a\\b");
    QTest::newRow("\\r\\f") << QStringLiteral("l1\\r\\fl2") << QStringLiteral("l1\r\nl2");
    // An escape other than \\, \r and \f is left as its two characters.
    QTest::newRow("other escape kept") << QStringLiteral("a\\tb") << QStringLiteral("a\\tb");
    QTest::newRow("lone trailing") << QStringLiteral("a\\") << QStringLiteral("a\\");
    // The escaped backslash is consumed first, so the following r stays a plain letter. The result
    // is the two characters backslash and r, not a CR.
    QTest::newRow("escaped backslash before r") << QStringLiteral("\\\\r") << QStringLiteral("\\r");
}

void TstMessages::decodeStoredValues()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(DecodeTexteIni(stored), shown);
}

// ---- Language files -----------------------------------------------------------------------------

void TstMessages::changeLangue_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("result");
    // In the file column, "user:" and "prog:" prefix a name in the per-user or the program lang
    // folder. "keep" means the previous file stays current, and "" means no file.
    QTest::addColumn<QString>("file");   // "user:", "prog:" + file name, "keep" or ""
    QTest::newRow("per-user file") << "English" << true << "user:English.ini";
    QTest::newRow("program file") << "Deutsch" << true << "prog:Deutsch.ini";
    QTest::newRow("in both: per-user wins") << "Italiano" << true << "user:Italiano.ini";
    QTest::newRow("missing keeps current") << "Klingon" << false << "keep";
    // An empty name returns false and also clears the current language file, unlike an unknown
    // name.
    QTest::newRow("empty name clears") << "" << false << "";
    // Lookup goes by exact file name, so "english" does not select English.ini.
    QTest::newRow("name is case-sensitive") << "english" << false << "keep";
}

void TstMessages::changeLangue()
{
    QFETCH(QString, name);
    QFETCH(bool, result);
    QFETCH(QString, file);
    writeFile(userLang() + "English.ini", {"[other]"});
    writeFile(userLang() + "Italiano.ini", {"[other]"});
    // Italiano.ini exists in both folders, so this row shows which folder ChangeLangue tries
    // first.
    writeFile(progLang() + "Italiano.ini", {"[other]"});
    writeFile(progLang() + "Deutsch.ini", {"[other]"});
    // The previous file matches none of the candidates, so the "keep" rows can tell that it was
    // left untouched.
    const QString before = QStringLiteral("/somewhere/previous.ini");
    setFichierLangue(before);

    QCOMPARE(ChangeLangue(name), result);
    QString expected = file;
    // mid(5) drops the five characters of "user:" or "prog:", leaving the file name to append to
    // that folder.
    if (file == "keep") expected = before;
    else if (file.startsWith("user:")) expected = userLang() + file.mid(5);
    else if (file.startsWith("prog:")) expected = progLang() + file.mid(5);
    QCOMPARE(FichierLangue(), expected);
}

// Until the user chooses, the desktop's language decides where a file speaks it; a choice, even
// French, holds over the desktop.
void TstMessages::langueDeDepart_data()
{
    // "default" names default.ini, the French file. A non-empty choice is written as the KVLLangue
    // option before the call.
    QTest::addColumn<QString>("choix");   // option KVLLangue, "" never chosen
    QTest::addColumn<QStringList>("bureau");   // LC_ALL, LC_MESSAGES, LANG ("" unset)
    QTest::addColumn<QString>("langue");
    QTest::newRow("English desktop") << "" << QStringList{"", "", "en_US.UTF-8"} << "English";
    QTest::newRow("LC_MESSAGES before LANG") << "" << QStringList{"", "en_GB", "fr_FR.UTF-8"} << "English";
    // LC_ALL set to French beats English in both LC_MESSAGES and LANG, so the French "default"
    // wins.
    QTest::newRow("LC_ALL before both") << "" << QStringList{"fr_FR.UTF-8", "en_GB", "en_US"} << "default";
    QTest::newRow("empty values skipped") << "" << QStringList{"", "", "en"} << "English";
    // The language part "de" leads to the file Deutsch.ini, not to a file named after the locale
    // code.
    QTest::newRow("German: a file of its own name") << "" << QStringList{"de_DE.UTF-8@euro", "", ""} << "Deutsch";
    QTest::newRow("no file for it: French") << "" << QStringList{"", "", "ja_JP.UTF-8"} << "default";
    QTest::newRow("C locale: French") << "" << QStringList{"", "", "C.UTF-8"} << "default";
    QTest::newRow("POSIX: French") << "" << QStringList{"POSIX", "", ""} << "default";
    QTest::newRow("nothing set: French") << "" << QStringList{"", "", ""} << "default";
    QTest::newRow("French chosen on an English desktop") << "default" << QStringList{"", "", "en_US.UTF-8"} << "default";
    QTest::newRow("English chosen on a French desktop") << "English" << QStringList{"", "", "fr_FR.UTF-8"} << "English";
}

void TstMessages::langueDeDepart()
{
    QFETCH(QString, choix);
    QFETCH(QStringList, bureau);
    QFETCH(QString, langue);
    Options::reopen();   // the settings file went with the last test
    // English sits only in the program folder, while Deutsch and default sit in the per-user one.
    // The rows therefore show that LangueDeDepart searches both folders.
    writeFile(progLang() + "English.ini", {"[other]"});
    writeFile(userLang() + "Deutsch.ini", {"[other]"});
    writeFile(userLang() + "default.ini", {"[other]"});
    if (!choix.isEmpty()) EcrireOption(QStringLiteral("KVLLangue"), choix);
    const char *variables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    QByteArray avant[3];
    // An empty entry unsets the variable rather than setting it to "". This way each row controls
    // all three variables regardless of the test machine's environment.
    for (int i = 0; i < 3; ++i) {
        avant[i] = qgetenv(variables[i]);
        if (bureau[i].isEmpty()) qunsetenv(variables[i]);
        else qputenv(variables[i], bureau[i].toUtf8());
    }
    const QString lue = LangueDeDepart();
    // The environment is restored before QCOMPARE. A failing comparison returns from the function,
    // and without this it would leave this row's desktop variables in place for later tests.
    for (int i = 0; i < 3; ++i) {
        if (avant[i].isNull()) qunsetenv(variables[i]);
        else qputenv(variables[i], avant[i]);
    }
    QCOMPARE(lue, langue);
}

// One rule for every count: French puts 0 and 1 in the singular, English 1 alone. The status
// bar's and the print question's French words stay those of the first version.
void TstMessages::comptes_data()
{
    // pluriel and singulier are the message numbers of the plural and singular texts. MsgNombre
    // picks one of them from n and substitutes valeurs into it.
    QTest::addColumn<bool>("anglais");
    QTest::addColumn<int>("pluriel");
    QTest::addColumn<int>("singulier");
    QTest::addColumn<int>("n");
    QTest::addColumn<QStringList>("valeurs");
    QTest::addColumn<QString>("texte");
    // "%n" marks the value slot that receives the count. "100 000" fills the other slot unchanged.
    const QStringList sur = {"%n", "100 000"};
    QTest::newRow("fr 0 shown") << false << 480 << 782 << 0 << sur << "0 entrée sur 100 000 affichée";
    QTest::newRow("fr 1 shown") << false << 480 << 782 << 1 << sur << "1 entrée sur 100 000 affichée";
    QTest::newRow("fr 2 shown") << false << 480 << 782 << 2 << sur << "2 entrées sur 100 000 affichées";
    QTest::newRow("en 0 shown") << true << 480 << 782 << 0 << sur << "0 entries of 100 000 shown";
    QTest::newRow("en 1 shown") << true << 480 << 782 << 1 << sur << "1 entry of 100 000 shown";
    QTest::newRow("en 2 shown") << true << 480 << 782 << 2 << sur << "2 entries of 100 000 shown";
    QTest::newRow("en 1 page") << true << 209 << 781 << 1 << QStringList{"%n"} << "There is 1 page to print\r\nGo on printing?";
    QTest::newRow("en 3 pages") << true << 209 << 781 << 3 << QStringList{"%n"} << "There are 3 pages to print\r\nGo on printing?";
    // For this pair the French text stays the single "page(s)" form even at n = 1, while English
    // switches between page and pages.
    QTest::newRow("fr 1 page, as first written") << false << 209 << 781 << 1 << QStringList{"%n"}
                                                 << "Il y a 1 page(s) à imprimer\r\nPoursuivre l'impression?";
    QTest::newRow("en 1 entry") << true << 94 << 780 << 1 << QStringList{"%n"} << "1 entry";
    QTest::newRow("en 0 entries") << true << 94 << 780 << 0 << QStringList{"%n"} << "0 entries";
    QTest::newRow("fr 1 entry, as first written") << false << 94 << 780 << 1 << QStringList{"%n"} << "1 entrée(s)";
    QTest::newRow("fr 1 other entry") << false << 640 << 783 << 1 << QStringList{"a.jpg", "%n"}
                                      << "Cette image (a.jpg) est utilisée par 1 autre entrée, qui n'en aura plus.";
    QTest::newRow("en 1 other entry") << true << 640 << 783 << 1 << QStringList{"a.jpg", "%n"}
                                      << "This picture (a.jpg) is used by 1 other entry, which will lose it.";
}

void TstMessages::comptes()
{
    QFETCH(bool, anglais);
    QFETCH(int, pluriel);
    QFETCH(int, singulier);
    QFETCH(int, n);
    QFETCH(QStringList, valeurs);
    QFETCH(QString, texte);
    // English is selected by pointing straight at the built English.ini. Otherwise reset leaves
    // the French defaults from the message table.
    if (anglais) setFichierLangue(QStringLiteral(KVL_BIN_DIR "/lang/English.ini"));
    // For example, with n = 2 the values {"%n", "100 000"} become {"2", "100 000"} before the
    // call.
    valeurs.replaceInStrings(QStringLiteral("%n"), QString::number(n));
    QCOMPARE(MsgNombre(pluriel, singulier, n, valeurs), texte);
}

void TstMessages::listeLangues()
{
    // The expected list puts the per-user names first, then the program folder's names not already
    // present. So Italiano appears only once.
    writeFile(userLang() + "default.ini", {"[other]"});
    writeFile(userLang() + "English.ini", {"[other]"});
    writeFile(userLang() + "Italiano.ini", {"[other]"});
    writeFile(progLang() + "Italiano.ini", {"[other]"});
    writeFile(progLang() + "Deutsch.ini", {"[other]"});
    writeFile(progLang() + "lisezmoi.txt", {"x"});
    // A file with an upper-case ".INI" extension is left out, as is a plain text file.
    writeFile(progLang() + "Archive.INI", {"x"});          // not "*.ini" on this system
    QDir().mkpath(progLang() + "dossier.ini");              // a folder is no language
    QCOMPARE(ListeLangues(), QStringList({"default", "English", "Italiano", "Deutsch"}));
}

void TstMessages::listeLanguesWithoutFolders()
{
    // With neither lang folder present, the list is empty. An existing but empty program folder
    // also gives an empty list.
    QCOMPARE(ListeLangues(), QStringList());
    QDir().mkpath(progLang());
    QCOMPARE(ListeLangues(), QStringList());
}

// ---- Message look-up ----------------------------------------------------------------------------

void TstMessages::getMsgFallbacks_data()
{
    // records tells whether the default text ends up written into the default language file.
    // recorded(key, &found) reads that file back.
    QTest::addColumn<QString>("current");     // "", "fr" (lang file), "gone" (deleted), "prog-ini"
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("records");
    QTest::newRow("no current file") << "" << "msg4" << "défaut" << true;
    // With no current language file, a value in Korvalo2.ini in the program folder is used, and
    // nothing is recorded.
    QTest::newRow("no current file, Korvalo2.ini has it") << "prog-ini" << "msg4" << "profil" << false;
    QTest::newRow("translated, escapes decoded") << "fr" << "msg1" << "deux\nmots \\ fin" << false;
    QTest::newRow("missing key") << "fr" << "msg2" << "défaut" << true;
    // An empty stored value counts as no translation. The default is returned and recorded.
    QTest::newRow("empty value") << "fr" << "msg3" << "défaut" << true;
    // Only the [other] section is searched, so msg5 in [frmX] is not found.
    QTest::newRow("key in another section") << "fr" << "msg5" << "défaut" << true;
    QTest::newRow("current file deleted") << "gone" << "msg1" << "défaut" << true;
}

void TstMessages::getMsgFallbacks()
{
    QFETCH(QString, current);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QFETCH(bool, records);
    // The per-user lang folder does not exist yet: recording creates it.
    writeFile(progLang() + "Test.ini",
              {"[other]", "msg1=deux\\fmots \\\\ fin", "msg3=", "[frmX]", "msg5=ailleurs"});
    if (current == "prog-ini")
        writeFile(m_env->programFolder() + "Korvalo2.ini", {"[other]", "msg4=profil"});
    if (current == "fr" || current == "gone") QVERIFY(ChangeLangue("Test"));
    // The file is removed after it became current. The look-up then finds nothing to read and
    // falls back to the default.
    if (current == "gone") QVERIFY(QFile::remove(progLang() + "Test.ini"));

    QCOMPARE(GetMsg(key, QStringLiteral("défaut")), expected);
    bool found = false;
    const QString stored = recorded(key, &found);
    QCOMPARE(found, records);
    // Only when a value was recorded is its text checked, and it must be the default passed to
    // GetMsg.
    if (records) QCOMPARE(stored, QStringLiteral("défaut"));
}

void TstMessages::recordsOncePerKey()
{
    // Escaped when recorded, and never rewritten once there.
    QCOMPARE(GetMsg("msg29", "ligne 1\r\nligne 2 \\"), QStringLiteral("ligne 1\r\nligne 2 \\"));
    // The recorded value is the escaped form: CR LF becomes \r\f and the trailing backslash
    // becomes \\.
    QCOMPARE(recorded("msg29"), QStringLiteral("ligne 1\\r\\fligne 2 \\\\"));
    QFile f(FichierLangueDefaut());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    // The bytes and the modification time are taken after the first recording. The later calls can
    // then be shown to leave the file as it was.
    const QDateTime stamp = QFileInfo(FichierLangueDefaut()).lastModified();

    // No language file is current, so the call's own default comes back even though msg29 is
    // already recorded with another text.
    QCOMPARE(GetMsg("msg29", "autre texte"), QStringLiteral("autre texte"));
    QCOMPARE(GetMsg("msg29", "ligne 1\r\nligne 2 \\"), QStringLiteral("ligne 1\r\nligne 2 \\"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);
    QCOMPARE(QFileInfo(FichierLangueDefaut()).lastModified(), stamp);

    // A key with an empty recorded value counts as recorded.
    writeFile(FichierLangueDefaut(), {"[other]", "msg7="});
    QCOMPARE(GetMsg("msg7", "x"), QStringLiteral("x"));
    // Since msg7 is present with an empty value, GetMsg adds nothing, and the value stays empty.
    QCOMPARE(recorded("msg7"), QString(""));
}

void TstMessages::twoDefaultKeys()
{
    // With default.ini current, each call site shows its own default, whatever was recorded first.
    QCOMPARE(Msg(98, 1), MessageTable::defaultText(98, 1));
    QVERIFY(ChangeLangue("default"));
    QCOMPARE(FichierLangue(), FichierLangueDefaut());
    // default.ini is current now, yet each variant still returns its own table text rather than
    // the single recorded msg98.
    QCOMPARE(Msg(98, 0), QStringLiteral("Fichier non trouvé"));
    QCOMPARE(Msg(98, 1), QStringLiteral("Veuillez selectionner au moins une entree"));
    QCOMPARE(Msg(50, 0), MessageTable::defaultText(50, 0));
    QCOMPARE(Msg(50, 1), MessageTable::defaultText(50, 1));
    // msg98 keeps the text recorded first at 346. msg50 keeps variant 0's text, recorded first at
    // 351.
    QCOMPARE(recorded("msg98"), QStringLiteral("Veuillez selectionner au moins une entree"));
    QCOMPARE(recorded("msg50"), MessageTable::defaultText(50, 0));

    // A real translation replaces both.
    writeFile(userLang() + "English.ini", {"[other]", "msg98=File not found"});
    QVERIFY(ChangeLangue("English"));
    // A real translation is found under msg98 and is returned for both variants alike.
    QCOMPARE(Msg(98, 0), QStringLiteral("File not found"));
    QCOMPARE(Msg(98, 1), QStringLiteral("File not found"));
}

// ---- INI helpers --------------------------------------------------------------------------------

void TstMessages::profileRead_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<QString>("section");
    QTest::addColumn<bool>("defaultFile");
    QTest::addColumn<QString>("expected");
    const QString longValue = QString(1023, u'a') + QStringLiteral("bcd");
    QTest::newRow("value") << "cle" << "d" << "S" << false << "valeur";
    // Both the key and the section match regardless of letter case.
    QTest::newRow("case-insensitive") << "CLE" << "d" << "s" << false << "valeur";
    // The value is 1026 characters long and comes back cut to its first 1023. With an empty
    // default, any other result would show.
    QTest::newRow("cut at 1023") << "long" << "" << "S" << false << QString(1023, u'a');
    QTest::newRow("missing key") << "absente" << "d" << "S" << false << "d";
    QTest::newRow("empty value") << "vide" << "d" << "S" << false << "d";
    QTest::newRow("missing section") << "cle" << "d" << "T" << false << "d";
    // An empty file name reads Korvalo2.ini in the program folder. An empty section there means
    // the [Korvalo2] section.
    QTest::newRow("default file and section") << "cle" << "d" << "" << true << "du profil";
    QTest::newRow("default file, named section") << "cle" << "d" << "S" << true << "section S";
}

void TstMessages::profileRead()
{
    QFETCH(QString, key);
    QFETCH(QString, defaultText);
    QFETCH(QString, section);
    QFETCH(bool, defaultFile);
    QFETCH(QString, expected);
    const QString file = m_env->root() + "profil.ini";
    // "cle = valeur" must read as "valeur", so spaces around "=" are not part of the key or the
    // value.
    writeFile(file, {"[S]", "cle = valeur", "long=" + QString(1023, u'a') + "bcd", "vide="});
    writeFile(m_env->programFolder() + "Korvalo2.ini", {"[Korvalo2]", "cle=du profil", "[S]", "cle=section S"});
    // ScriptedQuestions captures every message box. A successful read must show none.
    ScriptedQuestions questions;
    QCOMPARE(INIProfileRead(key, defaultText, section, defaultFile ? QString() : file), expected);
    QVERIFY(questions.asked.isEmpty());
}

void TstMessages::profileReadError()
{
    ScriptedQuestions questions;
    const QString folder = m_env->newFolder("pas-un-fichier.ini");
    // A folder cannot be read as an INI file, so the default comes back along with one message.
    QCOMPARE(INIProfileRead("cle", "d", "S", folder), QStringLiteral("d"));
    const QStringList texts = questions.texts("message");
    QCOMPARE(texts.size(), 1);
    // "ERREUR INIProfileRead " is 22 characters long. Requiring more than 22 proves that some
    // cause follows the prefix.
    QVERIFY2(texts[0].startsWith("ERREUR INIProfileRead ") && texts[0].size() > 22, qPrintable(texts[0]));
    QCOMPARE(questions.asked[0].flags, 0);
    QCOMPARE(questions.asked[0].title, QString());
}

void TstMessages::profileWriteAndFreshRead()
{
    const QString file = m_env->root() + "ecrit.ini";
    // Removing the file first makes INIProfileWrite create it from nothing.
    QFile::remove(file);
    INIProfileWrite("cle", "un", "S", file);
    QCOMPARE(INIProfileRead("cle", "", "S", file), QStringLiteral("un"));
    // Changed behind our back, same size: the next read sees it.
    writeFile(file, {"[S]", "cle=deux"});
    writeFile(file, {"[S]", "cle=tro"});
    // The read reflects the file's present content, not a value kept from the earlier write or
    // read.
    QCOMPARE(INIProfileRead("cle", "", "S", file), QStringLiteral("tro"));
    // With an empty section and file name, the value goes to the [Korvalo2] section of
    // Korvalo2.ini. LireIni reads it back independently of INIProfileRead.
    INIProfileWrite("autre", "x", "", "");
    QCOMPARE(LireIni(m_env->programFolder() + "Korvalo2.ini", "Korvalo2", "autre"), QStringLiteral("x"));
}

// QTEST_MAIN creates the application object and runs every test slot. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TstMessages)
#include "tst_messages.moc"
