// Starts like the program does: look for a running instance; hand the command line over and
// end, or become the running instance and report on stdout what it is asked to do.
//   kvl_instance_helper start [path]      the start-up road
//   kvl_instance_helper action1 [path]    the same, done by PrevInstace itself (ActionCmd 1)
//   kvl_instance_helper takeover          close the running instance and take its place
//   kvl_instance_helper asuser <uid> <socket> <path>   as root: send a path as another user
#include "InstanceClass.h"

#include <QApplication>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

static void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

static int sendAsUser(uid_t uid, const QString &socket, const QString &path)
{
    if (setgid(uid) != 0 || setuid(uid) != 0) return 5;
    QLocalSocket s;
    s.connectToServer(socket);
    if (!s.waitForConnected(2000)) {
        say(QStringLiteral("NOCONNECT"));
        return 0;
    }
    s.write(InstanceClass::message(InstanceClass::KindOpen, path));
    s.waitForBytesWritten(2000);
    s.waitForReadyRead(3000);
    say(QStringLiteral("REPLY ") + QString::fromLatin1(s.readAll()));
    return 0;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == QLatin1String("asuser")) return sendAsUser(uid_t(args.value(1).toUInt()), args.value(2), args.value(3));

    InstanceClass instance;
    instance.InitClass(nullptr);
    if (mode == QLatin1String("action1")) {
        instance.setActionCmd(1);
        instance.setCommandLine(args.value(1));
        if (instance.PrevInstace()) {
            say(QStringLiteral("NOT-ENDED"));
            return 4;
        }
    } else if (mode == QLatin1String("takeover")) {
        // ActionCmd 2: the running instance is asked to close and this one takes its place.
        instance.setActionCmd(2);
        if (!instance.PrevInstace()) return 4;
        say(instance.isReceiving() ? QStringLiteral("TOOK-OVER") : QStringLiteral("NOT-RECEIVING"));
        return 0;
    } else if (instance.PrevInstace()) {
        const int sent = instance.SendTexte(args.value(1));
        const int front = instance.SowPrev(0);
        instance.Class_Terminate98();
        int shown = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible()) ++shown;
        say(QStringLiteral("HANDED %1 %2 WINDOWS %3").arg(sent).arg(front).arg(shown));
        return 0;
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Korvalo"));
    window.show();
    instance.setReceiveHandler([](const QString &path) { say(QStringLiteral("OPEN ") + path); });
    instance.setFrontHandler([&window] {
        window.raise();
        say(QStringLiteral("FRONT"));
    });
    instance.setCloseHandler([] { QCoreApplication::quit(); });
    // The test ends this instance by closing its input.
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char buf[64];
        if (::read(0, buf, sizeof buf) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    say(instance.isReceiving() ? QStringLiteral("RUNNING") : QStringLiteral("NOT-RECEIVING"));
    return app.exec();
}
