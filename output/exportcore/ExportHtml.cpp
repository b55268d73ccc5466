#include "ExportHtml.h"

#include "modLang.h"
#include "CausesEchec.h"
#include "DemandeExport.h"
#include "EncodageExport.h"
#include "ExportTexte.h"
#include "Helpers.h"
#include "SortieExport.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

#include <cerrno>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The letter index of both pages, on the line that opens the table.
QString indexLettres(const QString &table)
{
    QString s = QStringLiteral("<br/>- ");
    for (char16_t l = u'A'; l <= u'Z'; ++l) {
        const QString letter(QChar{l});
        s += QStringLiteral("<a href=\"#") + letter + QStringLiteral("\">") + letter + QStringLiteral("</a> - ");
    }
    return s + table;
}

// The entry's first character (a whole character, surrogate pairs included), for its anchor.
QString premierCaractere(const QString &text)
{
    if (text.isEmpty()) return QString();
    return text.left(text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1);
}

// Text of the page's own making in its bytes: Windows-1252, a reference for what it cannot hold.
QByteArray octetsHtml(const QString &text)
{
    return TextCodec::encodeWindows1252(SortieExport::referencesNumeriques(text));
}

// The picture's size in its 150 by 200 box, its proportions kept: the box itself when the
// picture cannot be read (missing, or not a picture).
QString tailleImage(const QString &workingFolder, const QString &name)
{
    constexpr int kLargeur = 150, kHauteur = 200;
    QSize taille;
    if (!workingFolder.isEmpty() && isBareFileName(name)) {
        QImageReader lecteur(workingFolder + name);
        taille = lecteur.size();
        // A picture turned by its orientation tag shows turned in the browser.
        if (lecteur.transformation() & QImageIOHandler::TransformationRotate90) taille.transpose();
    }
    int w = kLargeur, h = kHauteur;
    if (taille.width() > 0 && taille.height() > 0) {
        if (qint64(taille.width()) * kHauteur >= qint64(taille.height()) * kLargeur) {
            h = qMax(1, int((qint64(taille.height()) * kLargeur + taille.width() / 2) / taille.width()));
        } else {
            w = qMax(1, int((qint64(taille.width()) * kHauteur + taille.height() / 2) / taille.height()));
        }
    }
    return QStringLiteral("width=\"%1\" height=\"%2\"").arg(w).arg(h);
}

bool memesOctets(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    constexpr qint64 kPart = 1 << 16;
    for (;;) {
        const QByteArray pa = fa.read(kPart), pb = fb.read(kPart);
        if (pa != pb) return false;
        if (pa.isEmpty()) return fa.atEnd() && fb.atEnd();
    }
}

// A name taken in the folder: a file, a folder or a link (even one that leads nowhere).
bool occupe(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

// Copies source into a new file target, never over one that is there; a partial copy is
// removed. 0, or the errno of the failure with whether it was the reading side.
int copierNeuf(const QString &source, const QString &target, CausesEchec::Acces *cote)
{
    *cote = CausesEchec::Acces::Lecture;
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return errno;
    const QByteArray t = QFile::encodeName(target);
    const int out = ::open(t.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        *cote = CausesEchec::Acces::Ecriture;
        return err;
    }
    int err = 0;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errno;
            break;
        }
        if (n == 0) break;
        for (ssize_t done = 0; done < n && err == 0;) {
            const ssize_t w = ::write(out, buf + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) err = w < 0 ? errno : EIO;
            else done += w;
        }
        if (err != 0) {
            *cote = CausesEchec::Acces::Ecriture;
            break;
        }
    }
    ::close(in);
    if (::close(out) != 0 && err == 0) {
        err = errno;
        *cote = CausesEchec::Acces::Ecriture;
    }
    if (err != 0) ::unlink(t.constData());
    return err;
}

QString echecCopie(const QString &name, int err, CausesEchec::Acces cote)
{
    return Msg(690, {name, CausesEchec::Systeme(err, cote)});
}

// The pictures folder beside the page, made when it is not there; false (with the cause in
// ajouts->echec) when it cannot be.
bool preparerDossierImages(const QString &images, AjoutsImages *ajouts)
{
    if (QFileInfo(images).isDir()) return true;
    if (::mkdir(QFile::encodeName(images.chopped(1)).constData(), 0777) == 0) {
        if (ajouts) ajouts->dossierCree = images;
        return true;
    }
    // A file or a link of that name is in the way, or the folder may not be written into.
    const int err = errno;
    if (ajouts)
        ajouts->echec = Msg(691, {CausesEchec::Systeme(err == ENOTDIR ? EEXIST : err)});
    return false;
}

} // namespace

QString EntitesHtml(const QString &text)
{
    static const struct
    {
        char16_t c;
        const char *by;
    } rules[] = {{u'à', "&agrave;"}, {u'â', "&acirc;"}, {u'ç', "&ccedil;"}, {u'é', "&eacute;"},
                 {u'è', "&egrave;"}, {u'ê', "&ecirc;"}, {u'ë', "&euml;"},   {u'î', "&icirc;"},
                 {u'ï', "&iuml;"},   {u'ô', "&ocirc;"}, {u'ù', "&ugrave;"}, {u'œ', "oe"}};
    QString s = text;
    for (const auto &r : rules) s.replace(QChar{r.c}, QLatin1String(r.by));
    return s;
}

QString ReferencesAscii(const QString &text)
{
    // What Windows-1252 cannot hold (surrogate pairs included) first; what is left outside
    // ASCII is then one 16-bit character each.
    const QString sure = SortieExport::referencesNumeriques(text);
    QString out;
    out.reserve(sure.size());
    for (const QChar c : sure) {
        if (c.unicode() < 0x80) out.append(c);
        else out += QStringLiteral("&#%1;").arg(uint(c.unicode()));
    }
    return out;
}

QString EchapperHtml(const QString &text)
{
    QString s = text;
    s.replace(u'&', QLatin1String("&amp;"));
    s.replace(u'<', QLatin1String("&lt;"));
    s.replace(u'>', QLatin1String("&gt;"));
    s.replace(u'"', QLatin1String("&quot;"));
    return s;
}

void AjoutsImages::retirer()
{
    for (const QString &f : std::as_const(fichiers)) QFile::remove(f);
    fichiers.clear();
    // Only an empty folder goes: whatever else appeared in it meanwhile stays.
    if (!dossierCree.isEmpty()) QDir().rmdir(dossierCree);
    dossierCree.clear();
}

QString CopierImage(const QString &workingFolder, const QString &picturesFolder, const QString &name,
                    AjoutsImages *ajouts)
{
    if (workingFolder.isEmpty() || !isBareFileName(name)) return name;
    const QString source = workingFolder + name;
    if (!QFileInfo(source).isFile()) return name;
    for (int n = -1;; ++n) {
        const QString candidate = n < 0 ? name : QString::number(n) + name;
        const QString target = picturesFolder + candidate;
        if (!occupe(target)) {
            CausesEchec::Acces cote;
            const int err = copierNeuf(source, target, &cote);
            // A name taken meanwhile is tried again; any other failure leaves the page without it.
            if (err == EEXIST) continue;
            if (err != 0) {
                if (ajouts && ajouts->echec.isEmpty()) ajouts->echec = echecCopie(name, err, cote);
                return name;
            }
            if (ajouts) ajouts->fichiers.append(target);
            return candidate;
        }
        if (QFileInfo(target).isFile() && memesOctets(source, target)) return candidate;
    }
}

void EcrireHtmlAvecImages(const DemandeExport &d, SortieExport &out)
{
    const auto E = [](const QString &x) { return EntitesHtml(x); };
    const QString nom = EchapperHtml(d.nom);
    const QString m = QString::number(d.total());
    const QString images = d.dossier + QStringLiteral("images/");
    if (!preparerDossierImages(images, d.ajouts)) return;

    out.ligne(QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\""));
    out.ligne(QStringLiteral(" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"));
    out.ligne(QStringLiteral("<html>"));
    out.ligne(QStringLiteral("<head>"));
    out.ligne(QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html; charset=windows-1252\" />"));
    out.ligne(QStringLiteral("<title>") + E(nom + QStringLiteral(" : ") + m) + QStringLiteral("</title>"));
    for (const char *l : {"<style type=\"text/css\">", "<!--", "u{color:#ff1f1f;}", "table {border:2px solid #003399}",
                          "td{border:0;border-bottom:1px solid #003399;padding:2px;}",
                          "th{border:0;border-bottom:2px solid #003399;padding:2px;background:#C1D6FF}", "p{margin:0}",
                          "-->", "</style>", "</head>"})
        out.ligne(QLatin1String(l));
    out.ligne(QStringLiteral(
        "<body bgcolor=\"#FFFFFF\" text=\"#000000\" link=\"#000080\" vlink=\"#800080\" alink=\"#FF0000\">"));
    out.ligne(QStringLiteral("<div align=\"center\"><u><b>") + E(nom + QStringLiteral("</b> : ") + m)
              + QStringLiteral(" </u>"));
    out.ligne(indexLettres(QStringLiteral(" <table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"0\">")));
    out.ligne(QStringLiteral("  <tr>"));
    out.ligne(QStringLiteral("   <th align=\"left\" valign=\"top\">Images</th>"));
    out.ligne(QStringLiteral("   <th>&nbsp;</th>"));
    out.ligne(QStringLiteral("  </tr>"));

    // What every entry repeats is encoded once: the fixed lines, and each chosen column's
    // label before its value.
    const QByteArray numero = octetsHtml(QStringLiteral("<p><u>") + E(EchapperHtml(EnteteNumero())));
    std::vector<QByteArray> etiquettes(size_t(d.nombreColonnes()) + 1);
    for (int k : d.colonnesChoisies())
        etiquettes[size_t(k)] = octetsHtml(QStringLiteral("<p><u>") + E(EchapperHtml(d.entete(k)) + QStringLiteral(": </u> ")));
    const QList<int> lignes = d.lignes();
    const qint64 total = lignes.size();
    // The pictures of a round's lines are copied here, in order, before the lines are encoded
    // on every core: each line's picture cell, "" for a line without one.
    std::vector<QByteArray> cellulesImage;
    qsizetype premiere = 0;
    const auto copier = [&](qsizetype debut, qsizetype fin) {
        premiere = debut;
        cellulesImage.assign(size_t(fin - debut), QByteArray());
        for (qsizetype k = debut; k < fin; ++k) {
            const QString image = d.image(lignes.at(k));
            if (image.isEmpty()) continue;
            const QString copie = CopierImage(d.dossierTravail, images, image, d.ajouts);
            if (d.ajouts && !d.ajouts->echec.isEmpty()) return false;   // the page is not kept
            // Percent-encoded, the name stays one path segment inside images/ whatever it holds.
            cellulesImage[size_t(k - debut)] =
                octetsHtml(QStringLiteral("<img src=\"images/") + E(QString::fromLatin1(QUrl::toPercentEncoding(copie)))
                           + QStringLiteral("\" ") + tailleImage(d.dossierTravail, image) + QStringLiteral(" alt=\"\"/></td>"));
        }
        return true;
    };
    const bool ecrites = out.lignes(
        lignes,
        [&](QByteArray &c, int i, qsizetype k) {
            c.append("  <tr>\r\n   <td width=\"17%\" align=\"left\" valign=\"top\"><a name=\"");
            EncodageExport::html1252(c, QStringView(premierCaractere(d.valeur(i, 1))));
            c.append("\"><a/>\r\n");
            const QByteArray &image = cellulesImage[size_t(k - premiere)];
            if (!image.isEmpty()) {
                c.append(image);
                c.append("\r\n");
            } else {
                c.append("&nbsp;</td>");
            }
            c.append("   <td><div align=\"left\">\r\n");
            if (d.numeroter) {
                c.append(numero);
                c.append(QByteArray::number(i));
                c.append("</u><br/></p>\r\n");
            }
            d.cellules(i, [&](int col, auto v) {
                c.append(etiquettes[size_t(col)]);
                EncodageExport::html1252(c, v);
                // The first column's paragraph runs on into the next line.
                c.append(col == 1 ? "</p>" : "</p>\r\n");
            });
            c.append("  </div></td></tr>");
        },
        [&](qint64 faites) { return d.avancer(faites, total); }, copier);
    if (!ecrites) return;

    out.ligne(QStringLiteral(" </table>"));
    out.ligne(QStringLiteral("<br/>"));
    out.ligne(QStringLiteral("<hr width=\"75%\"/>"));
    out.ligne(QStringLiteral("<p align=\"center\"><a href=\"") + EchapperHtml(d.siteWeb)
              + QStringLiteral("\">Korvalo</a></p>"));
    out.ligne(QStringLiteral("</body>"));
    out.ligne(QStringLiteral("</html>"));
}

void EcrireHtmlSansImages(const DemandeExport &d, SortieExport &out)
{
    // This page declares no character set, so it is written in ASCII alone: whatever program
    // reads it, in whatever encoding it guesses, shows "é" and "€" as they were.
    const auto ligne = [&out](const QString &text) { out.ligne(ReferencesAscii(text)); };
    const QString m = QString::number(d.total());
    ligne(QStringLiteral("<HTML>"));
    ligne(QStringLiteral(
        "<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#000080\" VLINK=\"#800080\" ALINK=\"#FF0000\">"));
    ligne(QStringLiteral("<DIV ALIGN=Center><U><B>") + EchapperHtml(d.nom) + QStringLiteral("</B> : ") + m
              + QStringLiteral(" </U>"));
    ligne(indexLettres(QStringLiteral(" <TABLE BORDER=1 cellspacing=0 cellpadding=0>")));
    ligne(QStringLiteral("  <TR>"));
    if (d.numeroter) ligne(QStringLiteral("   <TD><B>") + EchapperHtml(EnteteNumero()) + QStringLiteral("</B></TD>"));
    const QList<int> colonnes = d.colonnesChoisies();
    for (int k : colonnes)
        ligne(QStringLiteral("   <TD><B>") + EchapperHtml(d.entete(k)) + QStringLiteral("</B></TD>"));
    ligne(QStringLiteral("  </TR>"));

    const QList<int> lignes = d.lignes();
    const qint64 total = lignes.size();
    const bool ecrites = out.lignes(
        lignes,
        [&d](QByteArray &b, int i, qsizetype) {
            b.append("  <TR><a name=\"");
            EncodageExport::htmlAscii(b, QStringView(premierCaractere(d.valeur(i, 1))));
            b.append("\">\r\n");
            if (d.numeroter) {
                b.append("   <TD>");
                b.append(QByteArray::number(i));
                b.append("</TD>\r\n");
            }
            d.cellules(i, [&](int k, auto v) {
                b.append("   <TD>");
                EncodageExport::htmlAscii(b, v);
                // Every cell but the first ends with a hard space, so an empty cell keeps its border.
                b.append(k == 1 ? "</TD>\r\n" : "&nbsp;</TD>\r\n");
            });
            b.append("  </TR>");
        },
        [&](qint64 faites) { return d.avancer(faites, total); });
    if (!ecrites) return;

    ligne(QStringLiteral(" </TABLE>"));
    ligne(QStringLiteral("<br/>"));
    ligne(QStringLiteral("<HR width=75%>"));
    ligne(QStringLiteral("</HTML>"));
}
