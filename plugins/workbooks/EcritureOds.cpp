// The `.ods` writer: the category as the first table of an OpenDocument spreadsheet. The table
// (content.xml) is written as a stream into a temporary file beside the export, then packed
// with the manifest into the archive, the "mimetype" entry first and stored uncompressed, as
// the format wants so that the kind can be read from the file's first bytes.
#include "EcritureClasseur.h"
#include "LectureClasseur.h"
#include "AtomicFile.h"
#include "CausesEchec.h"
#include "TexteTableaux.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QXmlStreamWriter>
#include <cerrno>
#include <zip.h>

namespace {

const char kMime[] = "application/vnd.oasis.opendocument.spreadsheet";
const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");

const char kManifest[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
    "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
    "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
    "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
    "</manifest:manifest>";

const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kNumber = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0");
// A number shows as many decimals as its text had (NombreDuTexte): one cell style per count.
constexpr int MaxDecimales = 15;

void ecrireStyles(QXmlStreamWriter &w)
{
    w.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
    for (int d = 0; d <= MaxDecimales; ++d) {
        w.writeStartElement(kNumber, QStringLiteral("number-style"));
        w.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("N%1").arg(d));
        w.writeEmptyElement(kNumber, QStringLiteral("number"));
        w.writeAttribute(kNumber, QStringLiteral("decimal-places"), QString::number(d));
        w.writeAttribute(kNumber, QStringLiteral("min-decimal-places"), QString::number(d));
        w.writeAttribute(kNumber, QStringLiteral("min-integer-digits"), QStringLiteral("1"));
        w.writeEndElement();
        w.writeEmptyElement(kStyle, QStringLiteral("style"));
        w.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("ce%1").arg(d));
        w.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("table-cell"));
        w.writeAttribute(kStyle, QStringLiteral("data-style-name"), QStringLiteral("N%1").arg(d));
    }
    w.writeEndElement();
}

// A paragraph's text: of a run of spaces, the first stays a space and the others go as one
// <text:s>, all of them at the paragraph's start or end; tabs and line breaks go as their
// elements (the format folds white space otherwise).
void ecrireTexte(QXmlStreamWriter &w, const QString &s)
{
    QString run;
    const auto vider = [&] {
        if (!run.isEmpty()) w.writeCharacters(std::exchange(run, QString()));
    };
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        if (c == u' ') {
            qsizetype n = 0;
            while (i + n < s.size() && s[i + n] == u' ') ++n;
            const qsizetype espace = i > 0 && i + n < s.size() ? 1 : 0;
            run += QString(espace, u' ');
            if (n > espace) {
                vider();
                w.writeEmptyElement(kText, QStringLiteral("s"));
                if (n - espace > 1) w.writeAttribute(kText, QStringLiteral("c"), QString::number(n - espace));
            }
            i += n;
            continue;
        }
        if (c == u'\t' || c == u'\n') {
            vider();
            w.writeEmptyElement(kText, c == u'\t' ? QStringLiteral("tab") : QStringLiteral("line-break"));
        } else run += c;
        ++i;
    }
    vider();
}

QString causeZip(zip_t *z)
{
    const zip_error_t *e = zip_get_error(z);
    if (zip_error_code_system(e) != 0 && zip_error_system_type(e) == ZIP_ET_SYS) return CausesEchec::Systeme(zip_error_code_system(e));
    return TexteClasseur("ods03", QStringLiteral("le classeur n'a pas pu être écrit (%1)")).arg(QString::fromLocal8Bit(zip_error_strerror(const_cast<zip_error_t *>(e))));
}

bool ajouter(zip_t *z, const char *nom, zip_source_t *src, bool stocke)
{
    if (!src) return false;
    const zip_int64_t i = zip_file_add(z, nom, src, ZIP_FL_ENC_UTF_8);
    if (i < 0) {
        zip_source_free(src);
        return false;
    }
    return !stocke || zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0) == 0;
}

} // namespace

QString EcrireOds(QObject *kvl, const QString &path)
{
    const QString final = AtomicFile::finalPath(path);
    QTemporaryFile contenu(QFileInfo(final).absolutePath() + QStringLiteral("/.contenu-XXXXXX.xml"));
    if (!contenu.open()) return CausesEchec::Systeme(errno);
    QXmlStreamWriter w(&contenu);
    w.writeStartDocument();
    w.writeNamespace(kOffice, QStringLiteral("office"));
    w.writeNamespace(kTable, QStringLiteral("table"));
    w.writeNamespace(kText, QStringLiteral("text"));
    w.writeNamespace(kStyle, QStringLiteral("style"));
    w.writeNamespace(kNumber, QStringLiteral("number"));
    w.writeStartElement(kOffice, QStringLiteral("document-content"));
    w.writeAttribute(kOffice, QStringLiteral("version"), QStringLiteral("1.2"));
    ecrireStyles(w);
    w.writeStartElement(kOffice, QStringLiteral("body"));
    w.writeStartElement(kOffice, QStringLiteral("spreadsheet"));
    w.writeStartElement(kTable, QStringLiteral("table"));
    w.writeAttribute(kTable, QStringLiteral("name"), QStringLiteral("Feuille1"));
    qint64 ligne = -1;
    const QString e = ParcourirCategorie(kvl, kMaxLignesFeuille, kMaxColonnesFeuille, [&](qint64 row, qint64, const QString &value) -> QString {
        if (row != ligne) {
            if (ligne >= 0) w.writeEndElement();
            w.writeStartElement(kTable, QStringLiteral("table-row"));
            ligne = row;
        }
        w.writeStartElement(kTable, QStringLiteral("table-cell"));
        if (!value.isEmpty()) {
            // The same rule as the .xlsx writer's: both workbooks agree on what is a number.
            const std::optional<NombreCellule> n = row > 0 ? NombreDuTexte(value) : std::nullopt;
            if (n) w.writeAttribute(kTable, QStringLiteral("style-name"), QStringLiteral("ce%1").arg(qMax<qsizetype>(0, n->format.size() - 2)));
            w.writeAttribute(kOffice, QStringLiteral("value-type"), n ? QStringLiteral("float") : QStringLiteral("string"));
            if (n) w.writeAttribute(kOffice, QStringLiteral("value"), QString(value).replace(u',', u'.'));
            w.writeStartElement(kText, QStringLiteral("p"));
            ecrireTexte(w, value);
            w.writeEndElement();
        }
        w.writeEndElement();
        return w.hasError() ? CausesEchec::Systeme(errno) : QString();
    });
    if (!e.isEmpty()) return e;
    w.writeEndDocument();
    if (w.hasError() || !contenu.flush()) return CausesEchec::Systeme(errno);

    AtomicFile::TempFile temp(final);
    if (!temp.isOpen() || !temp.closeHandle()) return temp.errorString();
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(temp.path()).constData(), ZIP_TRUNCATE, &err);
    if (!z) return TexteClasseur("cause23", QStringLiteral("le classeur ne peut pas être créé"));
    const QByteArray contenuNom = QFile::encodeName(contenu.fileName());
    const bool ok = ajouter(z, "mimetype", zip_source_buffer(z, kMime, sizeof kMime - 1, 0), true)
                    && ajouter(z, "META-INF/manifest.xml", zip_source_buffer(z, kManifest, sizeof kManifest - 1, 0), false)
                    && ajouter(z, "content.xml", zip_source_file(z, contenuNom.constData(), 0, -1), false);
    if (!ok || zip_close(z) != 0) {
        const QString why = causeZip(z);
        zip_discard(z);
        return why;
    }
    if (!temp.commit()) return temp.errorString();
    return QString();
}
