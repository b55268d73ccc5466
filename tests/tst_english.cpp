// The English language file shipped beside the program: it holds a text for every key the
// program looks up (each window's captions, texts and tool tips, and every message), nothing
// else, and keeps the language files' own encoding rules.
#include "About.h"
#include "Form1.h"
#include "IniFile.h"
#include "MDIForm1.h"
#include "MessageTable.h"
#include "Options.h"
#include "Paths.h"
#include "PluginHost.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "TextCodec.h"
#include "WindowTranslator.h"
#include "frmLang.h"
#include "frmMsg.h"
#include "frmTip.h"
#include "modLang.h"

#include <QDir>
#include <QMenu>
#include <QSet>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

QString englishFile() { return QStringLiteral(KVL_BIN_DIR "/lang/English.ini"); }

// Texts that are data, not the program's words: a language file must not replace them, also when
// the language changes while the window is open. "window/key", a final "*" standing for any
// index suffix.
const QStringList kData = {
    // the user's own: a separator, a folder, an address
    QStringLiteral("frmFusionner/Separateur_T"), QStringLiteral("frmSeparerEn2/Separateur_T"),
    QStringLiteral("frmOptions/txtTempFolder_T"), QStringLiteral("frmOptions/txtVotreEmail_T"),
    QStringLiteral("frmOptions/txtVotreSmtp_T"),
    // a category window's caption is its file name, its first two panels count its entries
    QStringLiteral("Form1/Caption"), QStringLiteral("Form1/Panel1_C"), QStringLiteral("Form1/Panel2_C"),
    // plug-in names
    QStringLiteral("Form1/mPlugins_C*"), QStringLiteral("MDIForm1/mPlugins_C*"),
    // the caller's title, the tip read from the tips file, the program's credit line
    QStringLiteral("frmMsg/Caption"), QStringLiteral("frmTip/lblTipText_C"), QStringLiteral("About/Label3_C"),
};

bool isData(const QString &section, const QString &key)
{
    const QString k = section + u'/' + key;
    for (const QString &d : kData)
        if (d.endsWith(u'*') ? k.startsWith(d.chopped(1)) : k == d) return true;
    return false;
}

// Sections that are no window.
const QStringList kOtherSections = {QStringLiteral("other"), QStringLiteral("Traducteur")};

QString keyList(const QSet<QString> &keys)
{
    QStringList l(keys.begin(), keys.end());
    l.sort();
    return l.join(u' ');
}

} // namespace

class TstEnglish : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScriptedQuestions> questions;
    std::unique_ptr<MDIForm1> frame;
    IniFile english{englishFile()};

    // Every window that translates itself when it loads, made as it loads. A new window adds
    // itself here, and its texts to the English file.
    using Factory = std::function<std::unique_ptr<QWidget>()>;
    QList<QPair<QString, Factory>> windows()
    {
        return {
            {QStringLiteral("MDIForm1"), [] { return std::make_unique<MDIForm1>(); }},
            {QStringLiteral("Form1"), [this] { return std::unique_ptr<QWidget>(new Form1(frame.get())); }},
            {QStringLiteral("frmLang"), [] { return std::make_unique<frmLang>(); }},
            {QStringLiteral("frmMsg"), [] { return std::make_unique<frmMsg>(); }},
            {QStringLiteral("About"), [] { return std::make_unique<About>(); }},
            {QStringLiteral("frmTip"), [] { return std::make_unique<frmTip>(); }},
        };
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        questions = std::make_unique<ScriptedQuestions>();
        setDossierPluginsForTesting(env->newFolder(QStringLiteral("noplugins")));
        // The tip of the day reads its tips as it loads.
        QVERIFY(QFile::copy(QStringLiteral(KVL_BIN_DIR "/astuces.txt"), env->programFolder() + QStringLiteral("astuces.txt")));
        QVERIFY2(QFileInfo(englishFile()).isFile(), "the build copies lang/English.ini beside the program");
        QVERIFY(english.load());
        setFichierLangue(QString());   // the windows are made with their built-in texts
        frame = std::make_unique<MDIForm1>();
    }
    void cleanupTestCase()
    {
        frame.reset();
        questions.reset();
    }

    void windowKeys_data();
    void windowKeys();
    void everyMessage();
    void noOtherSection();
    void fileEncoding();
    void appliedAtLoad();
};

void TstEnglish::windowKeys_data()
{
    QTest::addColumn<int>("row");
    const auto list = windows();
    for (int i = 0; i < list.size(); ++i) QTest::newRow(qPrintable(list[i].first)) << i;
}

// The file's keys for a window are exactly the keys the window looks up, each with a text,
// less the texts that are data.
void TstEnglish::windowKeys()
{
    QFETCH(int, row);
    const auto entry = windows().at(row);
    std::unique_ptr<QWidget> w = entry.second();
    const QString section = w->objectName();
    QCOMPARE(section, entry.first);

    QSet<QString> wanted;
    for (const QString &k : ClesLangue(w.get()))
        if (!isData(section, k)) wanted.insert(k);
    QSet<QString> present;
    for (const QString &k : english.keys(section)) present.insert(k);

    const QSet<QString> missing = wanted - present, extra = present - wanted;
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing in [%1]: %2").arg(section, keyList(missing))));
    QVERIFY2(extra.isEmpty(), qPrintable(QStringLiteral("not looked up in [%1]: %2").arg(section, keyList(extra))));
    for (const QString &k : present) QVERIFY2(!english.value(section, k).isEmpty(), qPrintable(section + u'/' + k));
}

void TstEnglish::everyMessage()
{
    QSet<QString> wanted;
    for (int n : MessageTable::numbers()) wanted.insert(QStringLiteral("msg%1").arg(n));
    QSet<QString> present;
    for (const QString &k : english.keys(QStringLiteral("other"))) present.insert(k);
    QCOMPARE(keyList(present), keyList(wanted));
    for (const QString &k : present) QVERIFY2(!english.value(QStringLiteral("other"), k).isEmpty(), qPrintable(k));
    // A message with a line break keeps it, escaped.
    QCOMPARE(DecodeTexteIni(english.value(QStringLiteral("other"), QStringLiteral("msg29"))).count(QStringLiteral("\r\n")), 1);
}

void TstEnglish::noOtherSection()
{
    QStringList known = kOtherSections;
    for (const auto &w : windows()) known.append(w.first);
    for (const QString &s : english.sections()) QVERIFY2(known.contains(s), qPrintable(s));
    QVERIFY(!english.value(QStringLiteral("Traducteur"), QStringLiteral("Nom")).isEmpty());
}

// Windows-1252 with CR LF line ends, and every value in the escaped form CodeTexteIni writes.
void TstEnglish::fileEncoding()
{
    const QByteArray bytes = TestFiles::readAll(englishFile());
    QVERIFY(!TextCodec::isUtf8(bytes));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(TextCodec::encode(TextCodec::joinLines(english.lines())), bytes);
    for (const QString &s : english.sections())
        for (const QString &k : english.keys(s)) {
            const QString v = english.value(s, k);
            QVERIFY2(CodeTexteIni(DecodeTexteIni(v)) == v, qPrintable(s + u'/' + k + u'=' + v));
        }
}

// Chosen as the program's language, the file turns the main window and the messages into English.
void TstEnglish::appliedAtLoad()
{
    QDir().mkpath(env->programFolder() + QStringLiteral("lang"));
    QFile::remove(env->programFolder() + QStringLiteral("lang/English.ini"));
    QVERIFY(QFile::copy(englishFile(), env->programFolder() + QStringLiteral("lang/English.ini")));
    EcrireOption(QStringLiteral("KVLLangue"), QStringLiteral("English"));
    MDIForm1 w;
    QCOMPARE(QFileInfo(FichierLangue()).fileName(), QStringLiteral("English.ini"));
    QCOMPARE(w.findChild<QMenu *>(QStringLiteral("mFichier"))->title(), QStringLiteral("&File"));
    QCOMPARE(Msg(71), QStringLiteral("Open a Category"));
    frmMsg box;
    QCOMPARE(box.btYes->text(), QStringLiteral("Yes"));
    setFichierLangue(QString());
}

QTEST_MAIN(TstEnglish)
#include "tst_english.moc"
