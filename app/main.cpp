#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvalo2"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Korvalo"));
    w.resize(800, 600);
    w.show();
    return app.exec();
}
