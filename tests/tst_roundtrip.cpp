// Whatever Korvalo writes, it reads back whole. A category built to be hard (an empty first cell
// in the first entry, empty cells at a row's end, codes with leading zeros, "1,000", "9,99",
// "12,50" and "12.50", a date, 20 digits, accents, a character outside the Basic Multilingual Plane, a 10 000-character
// cell, a "¦", lent entries and a picture) goes out in every format the program both writes and
// reads, by the writers and readers of the command line's conversion, and comes back column by
// column and cell by cell, the lent column found again. Pictures come back through .kvl alone.
// In both languages, each with its own decimal mark (a French user's "9,99" is a number, an
// English user's is a text): the lent column goes out under "Prêté" or "Lent" and comes back as
// itself, and every number comes back as typed.
//
// LibreOffice reads the .xlsx and .ods made here too, and shows every cell as written (a number
// by its value, with its own decimal mark). Its readings of these files are recorded under
// tests/fixtures/roundtrip/ (CI has no LibreOffice); where it is installed it reads this run's
// files, and KVL_UPDATE_GOLDEN=1 records them again.
#include "CategoryFiles.h"
#include "ColonnePretee.h"
#include "Conversion.h"
#include "DemandeExport.h"
#include "EcrireExport.h"
#include "EcritureClasseur.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "TableFile.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "Textes.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

const QString kEnregistrees = QStringLiteral(KVL_FIXTURES "/roundtrip/");
const QString kPicture = QStringLiteral("dune.png");

// The hard category's cells, row 0 the titles, the entries in the order a category file sorts
// them; the picture goes with the last entry.
QList<QStringList> tableDifficile()
{
    const QString longue = QString(10000, u'x').replace(0, 6, QStringLiteral("début ")) + QStringLiteral(" fin");
    return {
        {"Titre", "Code", "Tirage", "Prix", "Poids", "Parution", "Remarque", "Prêté"},
        {"", "007", "1,000", "9,99", "12,50", "25/12/2024", "", ""},
        {"Dune", "0", "1,234,567", "12,5", "12.50", "01/02/2024", QStringLiteral("a¦b"), "Ann - 01/02/2024"},
        {QStringLiteral("Élan \U0001D11E ¦ été"), "12345678901234567890", "1.000", "-3", "0.5", "", longue,
         "Paul Martin - 15/12/2026"},
    };
}

// A category with a list and a working folder of its own, as the conversion makes one.
struct Categorie
{
    KvlListModel lv;
    KvlClass kvl;
    explicit Categorie(const QString &dossier)
    {
        kvl.setMyLV(&lv);
        kvl.setTmpFolder(dossier);
    }
};

QList<QStringList> cellules(const KvlListModel &lv)
{
    QList<QStringList> out;
    QStringList titres;
    for (int c = 1; c <= lv.columnCount(); ++c) titres << lv.column(c).Text;
    out << titres;
    for (int n = 1; n <= lv.count(); ++n) {
        QStringList ligne;
        for (int c = 0; c < lv.columnCount(); ++c) ligne << lv.cell(n, c);
        out << ligne;
    }
    return out;
}

// The first difference between two tables, naming the row, the column and both texts; "" when
// none. Cells beyond a row's end are empty.
QString difference(const QList<QStringList> &attendu, const QList<QStringList> &lu,
                   const std::function<bool(const QString &, const QString &)> &pareil)
{
    if (lu.size() != attendu.size())
        return QStringLiteral("%1 rows read, %2 written").arg(lu.size()).arg(attendu.size());
    for (qsizetype r = 0; r < attendu.size(); ++r) {
        const qsizetype colonnes = qMax(attendu[r].size(), lu[r].size());
        for (qsizetype c = 0; c < colonnes; ++c) {
            const QString a = attendu[r].value(c), l = lu[r].value(c);
            if (!pareil(a, l))
                return QStringLiteral("row %1, column %2 (%3): written \"%4\", read \"%5\"")
                    .arg(r)
                    .arg(c + 1)
                    .arg(attendu[0].value(c), a.left(60), l.left(60));
        }
    }
    return QString();
}

// LibreOffice's CSV as it writes it (commas, double quotes, UTF-8), cut into cells.
QList<QStringList> lireCsvSimple(const QString &texte)
{
    QList<QStringList> out;
    QStringList ligne;
    QString champ;
    bool cite = false;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar ch = texte[i];
        if (cite) {
            if (ch == u'"' && i + 1 < texte.size() && texte[i + 1] == u'"') champ += texte[++i];
            else if (ch == u'"') cite = false;
            else champ += ch;
        } else if (ch == u'"') cite = true;
        else if (ch == u',') ligne << std::exchange(champ, QString());
        else if (ch == u'\n') {
            ligne << std::exchange(champ, QString());
            out << std::exchange(ligne, QStringList());
        } else if (ch != u'\r') champ += ch;
    }
    if (!champ.isEmpty() || !ligne.isEmpty()) out << (ligne << champ);
    return out;
}

// LibreOffice shows a number by its value, with the decimal mark of its own locale.
bool memeValeur(const QString &ecrit, const QString &montre)
{
    if (ecrit == montre) return true;
    const std::optional<NombreCellule> n = NombreDuTexte(ecrit);
    bool ok = false;
    return n && montre.toDouble(&ok) == n->valeur && ok;
}

} // namespace

class TstRoundTrip : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    QString lent;   // the lent column's name in the language of the row

private slots:
    void initTestCase();
    void cleanup();
    void everyFormatReadsBackWhole_data();
    void everyFormatReadsBackWhole();
    void libreOfficeShowsEveryCell_data();
    void libreOfficeShowsEveryCell();

private:
    QString englishFile() const { return QStringLiteral(KVL_BIN_DIR "/lang/English.ini"); }
    // The language and the locale a user of it runs: a workbook's number is shown back with the
    // locale's decimal mark.
    void choisirLangue(const QString &langue)
    {
        const bool anglais = langue == QLatin1String("English");
        ChoisirLangue(anglais ? englishFile() : QString());
        QLocale::setDefault(anglais ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale(QLocale::French, QLocale::France));
        lent = ColonnePretee::NomAffiche();
    }
    // The hard category, its picture in its working folder.
    std::unique_ptr<Categorie> fabriquer()
    {
        auto c = std::make_unique<Categorie>(CreerDossierTemp());
        const QList<QStringList> t = tableDifficile();
        for (const QString &titre : t[0]) c->lv.addColumn(0, QString(), titre);
        for (qsizetype r = 1; r < t.size(); ++r) {
            const int pos = c->lv.addEntry(0, QString(), t[r][0]);
            for (qsizetype k = 1; k < t[r].size(); ++k) c->lv.setSubItem(pos, int(k), t[r][k]);
        }
        QImage image(12, 18, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(c->kvl.TmpFolder() + kPicture);
        c->lv.setTag(c->lv.count(), kPicture);
        c->lv.setSmallIcon(c->lv.count(), QStringLiteral("ico"));
        c->kvl.setIndexColPrete(ColonnePrete(c->lv));
        return c;
    }
    QString ecrire(const QString &format, Categorie &c, const QString &fichier)
    {
        QString erreur;
        if (format == QLatin1String("kvl 1.4")) {
            c.kvl.setCheminReel(fichier);
            c.kvl.FileType = QStringLiteral("1");
            return SauverFormat14(&c.kvl, &erreur) ? QString() : erreur;
        }
        if (format == QLatin1String("csv ;")) {
            DemandeExport d = DemandeExport::pourCategorie(c.kvl);
            d.numeroter = false;
            d.voirResultat = false;
            d.setChemin(fichier);
            return EcrireExport(FormatExport::CsvPointVirgule, d, &erreur) ? QString() : erreur;
        }
        const Conversion::Ecrivain e = Conversion::EcrivainPour(QFileInfo(fichier).suffix());
        return e ? e(c.kvl, fichier) : QStringLiteral("no writer");
    }
    static QString extension(const QString &format) { return format.section(u' ', 0, 0); }
};

void TstRoundTrip::initTestCase()
{
    env = std::make_unique<TestEnv>();
    setDossierTemp(env->newFolder("temp"));
    QVERIFY2(QFileInfo(englishFile()).isFile(), "the build copies lang/English.ini beside the program");
}

void TstRoundTrip::cleanup() { choisirLangue(QStringLiteral("Français")); }

void TstRoundTrip::everyFormatReadsBackWhole_data()
{
    QTest::addColumn<QString>("langue");
    QTest::addColumn<QString>("format");
    for (const char *langue : {"Français", "English"})
        for (const char *format : {"kvl 2", "kvl 1.4", "csv ,", "csv ;", "txt", "xlsx", "ods"})
            QTest::addRow("%s, %s", format, langue) << QString::fromUtf8(langue) << QString::fromLatin1(format);
}

void TstRoundTrip::everyFormatReadsBackWhole()
{
    QFETCH(QString, langue);
    QFETCH(QString, format);
    choisirLangue(langue);
    const std::unique_ptr<Categorie> ecrite = fabriquer();
    const QString fichier = env->newFolder() + QStringLiteral("difficile.") + extension(format);
    const QString erreur = ecrire(format, *ecrite, fichier);
    QVERIFY2(erreur.isEmpty(), qPrintable(format + QStringLiteral(": ") + erreur));

    Categorie lue(CreerDossierTemp());
    const Conversion::Lecteur lire = Conversion::LecteurPour(QFileInfo(fichier).suffix());
    QVERIFY(lire);
    const QString cause = lire(fichier, lue.kvl, Conversion::OptionsLecture{});
    QVERIFY2(cause.isEmpty(), qPrintable(format + QStringLiteral(": ") + cause));

    const QString ecart = difference(cellules(ecrite->lv), cellules(lue.lv), [](const QString &a, const QString &b) { return a == b; });
    QVERIFY2(ecart.isEmpty(), qPrintable(format + QStringLiteral(", ") + langue + QStringLiteral(": ") + ecart));
    // The lent column is found where it was, by its stored name.
    QCOMPARE(ColonnePrete(lue.lv), ColonnePrete(ecrite->lv));
    // A category file keeps the picture's name; the archive of version 2 the picture too, whereas
    // version 1.4 is the table alone.
    if (!format.startsWith(QLatin1String("kvl"))) return;
    const int n = lue.lv.count();
    QCOMPARE(lue.lv.tag(n), kPicture);
    if (format == QLatin1String("kvl 2"))
        QCOMPARE(TestFiles::readAll(lue.kvl.TmpFolder() + kPicture), TestFiles::readAll(ecrite->kvl.TmpFolder() + kPicture));
}

void TstRoundTrip::libreOfficeShowsEveryCell_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("xlsx") << "xlsx";
    QTest::newRow("ods") << "ods";
}

// The workbooks Korvalo writes, as LibreOffice shows them: each cell as written, a number by its
// value. In English, as the recorded readings were made, so the lent column is "Lent" there and
// "12.50" the number LibreOffice (in English too) shows as typed.
void TstRoundTrip::libreOfficeShowsEveryCell()
{
    QFETCH(QString, format);
    choisirLangue(QStringLiteral("English"));
    const std::unique_ptr<Categorie> ecrite = fabriquer();
    const QString dossier = env->newFolder();
    const QString fichier = dossier + QStringLiteral("difficile.") + format;
    QVERIFY(ecrire(format, *ecrite, fichier).isEmpty());
    QList<QStringList> attendu = cellules(ecrite->lv);
    attendu[0].replaceInStrings(QRegularExpression(QStringLiteral("^Prêté$")), lent);

    const QString enregistree = kEnregistrees + format + QStringLiteral(".libreoffice.csv");
    QByteArray lu = TestFiles::readAll(enregistree);
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (!soffice.isEmpty()) {
        QProcess lo;
        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        pe.insert(QStringLiteral("HOME"), dossier);
        lo.setProcessEnvironment(pe);
        lo.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                           QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true"),
                           QStringLiteral("--outdir"), dossier + QStringLiteral("lo"), fichier});
        QVERIFY(lo.waitForFinished(180000));
        lu = TestFiles::readAll(dossier + QStringLiteral("lo/difficile.csv"));
        QVERIFY2(!lu.isEmpty(), lo.readAllStandardError().constData());
        if (qEnvironmentVariableIsSet("KVL_UPDATE_GOLDEN")) QVERIFY(TestFiles::writeAll(enregistree, lu));
    } else
        qInfo("LibreOffice is not installed: its recorded reading of the same workbook is compared");
    const QString ecart = difference(attendu, lireCsvSimple(QString::fromUtf8(lu)), memeValeur);
    QVERIFY2(ecart.isEmpty(), qPrintable(format + QStringLiteral(": ") + ecart));
}

QTEST_MAIN(TstRoundTrip)
#include "tst_roundtrip.moc"
