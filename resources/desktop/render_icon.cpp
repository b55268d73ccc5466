// Renders the program's SVG icon as a square PNG of one size, for the desktop's icon theme:
// render_icon <icon.svg> <size> <out.png>. Qt's SVG image plug-in does the drawing.
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int size = args.value(2).toInt();
    if (args.size() != 4 || size <= 0) {
        std::fprintf(stderr, "usage: render_icon <icon.svg> <size> <out.png>\n");
        return 2;
    }
    QImageReader reader(args[1]);
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "render_icon: %s: %s\n", qPrintable(args[1]), qPrintable(reader.errorString()));
        return 1;
    }
    return image.save(args[3], "PNG") ? 0 : 1;
}
