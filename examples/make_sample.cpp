// Builds the sample collection examples/Collection.kvl with the program's own writer:
// a small CD collection with a few loans, three cover pictures and a comment.
#include "KvlClass.h"
#include "TableFile.h"
#include "TextCodec.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// One sample album: each field is a UTF-8 string.
struct Album
{
    // artiste becomes the entry's main text, and the next six fields are its sub-items in order.
    // An empty prete means not lent, and an empty image means no cover.
    const char *artiste, *album, *annee, *genre, *support, *pistes, *prete, *image;
};

// Real albums; three carry a cover, four are lent.
const Album kAlbums[] = {
    {"Jacques Brel", "La Valse à mille temps", "1959", "Chanson", "CD", "10", "", "brel.jpg"},
    {"Georges Brassens", "Le Gorille", "1952", "Chanson", "Vinyle", "8", "Martine - 03/11/2026", ""},
    {"Édith Piaf", "La Vie en rose", "1947", "Chanson", "CD", "16", "", ""},
    {"Serge Gainsbourg", "Histoire de Melody Nelson", "1971", "Pop", "CD", "7", "", "melody.jpg"},
    {"Barbara", "Le Soleil noir", "1968", "Chanson", "CD", "12", "", ""},
    {"Léo Ferré", "Amour Anarchie", "1970", "Chanson", "Vinyle", "11", "", ""},
    {"Charles Aznavour", "La Bohème", "1966", "Chanson", "CD", "12", "", ""},
    {"Françoise Hardy", "Tous les garçons et les filles", "1962", "Yéyé", "CD", "12", "Julien - 21/11/2026", ""},
    {"Alain Bashung", "Fantaisie militaire", "1998", "Rock", "CD", "12", "", ""},
    {"Noir Désir", "Tostaky", "1992", "Rock", "CD", "11", "", ""},
    {"Téléphone", "Dure limite", "1982", "Rock", "Vinyle", "10", "", ""},
    {"Daft Punk", "Discovery", "2001", "Électronique", "CD", "14", "", "discovery.jpg"},
    {"Air", "Moon Safari", "1998", "Électronique", "CD", "10", "", ""},
    {"Jean-Michel Jarre", "Oxygène", "1976", "Électronique", "Vinyle", "6", "", ""},
    {"Miles Davis", "Kind of Blue", "1959", "Jazz", "CD", "5", "Sophie - 02/12/2026", ""},
    {"John Coltrane", "A Love Supreme", "1965", "Jazz", "CD", "4", "", ""},
    {"Django Reinhardt", "Djangology", "1961", "Jazz", "CD", "12", "", ""},
    {"Stéphane Grappelli", "Stéphane Grappelli 1971", "1971", "Jazz", "CD", "9", "", ""},
    {"Dave Brubeck Quartet", "Time Out", "1959", "Jazz", "CD", "7", "", ""},
    {"Nina Simone", "Little Girl Blue", "1959", "Jazz", "Vinyle", "11", "", ""},
    {"Maurice Ravel", "Boléro - Orchestre de Paris", "1990", "Classique", "CD", "5", "", ""},
    {"Claude Debussy", "La Mer - Préludes", "1994", "Classique", "CD", "14", "", ""},
    {"Érik Satie", "Gymnopédies - Gnossiennes", "1986", "Classique", "CD", "18", "", ""},
    {"J.-S. Bach", "Variations Goldberg (Gould)", "1955", "Classique", "CD", "32", "Paul - 10/12/2026", ""},
    {"The Beatles", "Abbey Road", "1969", "Rock", "CD", "17", "", ""},
    {"Pink Floyd", "The Dark Side of the Moon", "1973", "Rock", "CD", "10", "", ""},
    {"Led Zeppelin", "Led Zeppelin IV", "1971", "Rock", "Vinyle", "8", "", ""},
    {"Bob Marley & The Wailers", "Exodus", "1977", "Reggae", "CD", "10", "", ""},
    {"Cesária Évora", "Miss Perfumado", "1992", "Morna", "CD", "10", "", ""},
    {"Manu Chao", "Clandestino", "1998", "Chanson", "CD", "16", "", ""},
    {"Zebda", "Essence ordinaire", "1998", "Rock", "CD", "14", "", ""},
    {"IAM", "L'École du micro d'argent", "1997", "Rap", "CD", "16", "", ""},
    {"MC Solaar", "Prose Combat", "1994", "Rap", "CD", "17", "", ""},
    {"Stromae", "Racine carrée", "2013", "Pop", "CD", "13", "", ""},
    {"Christine and the Queens", "Chaleur humaine", "2014", "Pop", "CD", "11", "", ""},
    {"Angèle", "Brol", "2018", "Pop", "CD", "12", "", ""},
};

// A plain cover: a colour field with two bands, enough to tell the pictures apart.
bool writeCover(const QString &path, QColor base, QColor band)
{
    QImage img(160, 160, QImage::Format_RGB32);
    img.fill(base);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    // A band disc of radius 56 is drawn at the centre of the 160-pixel square, then a darker disc
    // of radius 12 on top of it.
    p.drawEllipse(QPointF(80, 80), 56, 56);
    p.setBrush(base.darker(160));
    p.drawEllipse(QPointF(80, 80), 12, 12);
    // The painter is ended before saving so that the drawing is complete.
    p.end();
    // Saved as JPEG at quality 85; false when the save fails.
    return img.save(path, "JPG", 85);
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before QGuiApplication is built, so that painting and icons work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A wrong argument count exits with 2, distinct from the 1 returned for a failed write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample <target .kvl>\n");
        return 2;
    }
    // The temporary folder holds the pictures and comment, and QTemporaryDir removes it when main
    // returns, after the save.
    QTemporaryDir work;
    // The trailing "/" lets file names be appended directly.
    const QString folder = work.path() + u'/';

    // && short-circuits, so the first failed cover skips the remaining steps.
    bool ok = writeCover(folder + "brel.jpg", QColor(40, 40, 48), QColor(200, 180, 120))
              && writeCover(folder + "melody.jpg", QColor(120, 20, 30), QColor(230, 200, 200))
              && writeCover(folder + "discovery.jpg", QColor(20, 30, 90), QColor(240, 200, 60));
    // The comment's two lines are separated by CR LF with none at the end, the form the comment
    // file uses.
    ok = ok && TextCodec::writeText(folder + "Korvalo.txt",
                                    QStringLiteral("Ma collection de disques.\r\n"
                                                   "Les vinyles sont rangés dans le meuble du salon, "
                                                   "les CD dans la bibliothèque du bureau."));

    KvlListModel lv;
    KvlClass kvl;
    kvl.setMyLV(&lv);
    kvl.setTmpFolder(folder);
    // The target path from the command line is made absolute, decoded with the local 8-bit
    // encoding.
    kvl.setCheminReel(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    lv.GridLines = true;
    // Only Genre and Support carry pre-recorded texts, joined by "|"; the widths are the column
    // widths passed to addColumn.
    const struct { const char *name; float width; const char *tag; } cols[] = {
        {"Artiste", 2400, ""}, {"Album", 3200, ""}, {"Année", 800, ""},
        {"Genre", 1400, "Chanson|Jazz|Rock|Pop|Classique|Électronique|Rap"},
        {"Support", 1000, "CD|Vinyle|Cassette"}, {"Pistes", 800, ""}, {"Prêté", 2000, ""}};
    for (const auto &c : cols) {
        // The position addColumn returns is the one whose tag is then set.
        const int p = lv.addColumn(0, QString(), QString::fromUtf8(c.name), c.width);
        lv.setColumnTag(p, QString::fromUtf8(c.tag));
    }
    lv.setColumnIcon(1, QStringLiteral("down"));
    int n = 0;
    for (const Album &a : kAlbums) {
        ++n;
        // Entry keys follow kAlbums order: "k1", "k2" and so on.
        const int p = lv.addEntry(0, QStringLiteral("k%1").arg(n), QString::fromUtf8(a.artiste));
        const char *cells[] = {a.album, a.annee, a.genre, a.support, a.pistes, a.prete};
        // Cell j goes to sub-item j + 1, since the artist already fills the entry's main text.
        for (int j = 0; j < 6; ++j) lv.setSubItem(p, j + 1, QString::fromUtf8(cells[j]));
        lv.setTag(p, QString::fromUtf8(a.image));
        // The icon is built from the temporary folder, where the covers were just written.
        lv.setSmallIcon(p, KvlListModel::pictureIcon(folder, lv.tag(p)));
    }
    // Saving is attempted only when every earlier step succeeded.
    ok = ok && SauverFormat2(&kvl);
    if (!ok) {
        std::fprintf(stderr, "make_sample: could not write %s\n", argv[1]);
        return 1;
    }
    // n equals the number of kAlbums rows, 36.
    std::printf("wrote %s (%d entries)\n", argv[1], n);
    return 0;
}
