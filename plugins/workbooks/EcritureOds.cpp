// The .ods writer: the category as the first table of an OpenDocument spreadsheet. The table
// (content.xml) is made as a stream and deflated on every core as it goes (ArchiveClasseur),
// then packed with the manifest into the archive, the "mimetype" entry first and stored
// uncompressed, as the format wants so that the kind can be read from the file's first bytes.
#include "EcritureClasseur.h"
#include "ArchiveClasseur.h"
#include "EcritureXml.h"
#include "LectureClasseur.h"

namespace {

const char kMime[] = "application/vnd.oasis.opendocument.spreadsheet";

const char kManifest[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
    "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
    "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
    "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
    "</manifest:manifest>";

// The content's start: the namespaces, and for each count of decimals d a number style N<d>
// and the cell style ce<d> that shows it.
QByteArray debut()
{
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                   "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                   "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                   "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                   "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                   "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" office:version=\"1.2\">"
                   "<office:automatic-styles>";
    for (int d = 0; d <= EcritureXml::MaxDecimales; ++d) {
        const QByteArray n = QByteArray::number(d);
        x += "<number:number-style style:name=\"N" + n + "\"><number:number number:decimal-places=\"" + n +
             "\" number:min-decimal-places=\"" + n + "\" number:min-integer-digits=\"1\"/></number:number-style>"
             "<style:style style:name=\"ce" + n + "\" style:family=\"table-cell\" style:data-style-name=\"N" + n + "\"/>";
    }
    x += "</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=\"Feuille1\">";
    return x;
}

} // namespace

QString EcrireOds(QObject *kvl, const QString &path)
{
    ArchiveClasseur archive(path);
    archive.ajouter("mimetype", QByteArray(kMime), true);
    archive.ajouter("META-INF/manifest.xml", QByteArray(kManifest));
    archive.commencer("content.xml");
    if (!archive.erreur().isEmpty()) return archive.erreur();
    QByteArray &x = archive.flux();
    x += debut();
    const auto ligne = [](qint64 row, const LigneClasseur &l, QByteArray &x) -> QString {
        x += "<table:table-row>";
        for (qsizetype c = 0; c < l.nombre(); ++c) {
            const QStringView v = l.cellule(c);
            if (v.isEmpty()) {
                x += "<table:table-cell/>";
                continue;
            }
            // The same rule as the .xlsx writer's: both workbooks agree on what is a number.
            const std::optional<NombreCellule> n = row > 0 && EcritureXml::PeutEtreNombre(v) ? NombreDuTexte(v) : std::nullopt;
            if (n) {
                x += "<table:table-cell table:style-name=\"ce";
                x += QByteArray::number(EcritureXml::Decimales(*n));
                x += "\" office:value-type=\"float\" office:value=\"";
                for (const QChar ch : v) x += ch == u',' ? '.' : char(ch.unicode());
                x += "\"><text:p>";
            } else {
                x += "<table:table-cell office:value-type=\"string\"><text:p>";
            }
            EcritureXml::TexteOds(x, v);
            x += "</text:p></table:table-cell>";
        }
        x += "</table:table-row>";
        return QString();
    };
    const QString e = ParcourirLignes(kvl, kMaxLignesFeuille, kMaxColonnesFeuille, ligne,
                                      [&archive](QByteArray &octets) { return archive.prendre(octets); });
    if (!e.isEmpty()) return e;
    x += "</table:table></office:spreadsheet></office:body></office:document-content>";
    if (!archive.terminer()) return archive.erreur();
    return archive.fermer();
}
