#pragma once
// Clicks "Arrêter" in an import's progress window once its count tells entries read. The window
// comes up only after a delay, which a fast machine's import can outrun, so the click does not
// wait for it to be shown: the stop is asked the same way either way. (That the window comes
// up on a long import is shown with a reader that never ends.)
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

class ImportStop
{
public:
    ImportStop()
    {
        m_driver.setInterval(5);
        QObject::connect(&m_driver, &QTimer::timeout, [this] {
            if (clicked) return;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() != QLatin1String("ImportSuivi")) continue;
                auto *label = w->findChild<QLabel *>(QStringLiteral("Label1"));
                auto *stop = w->findChild<QPushButton *>(QStringLiteral("btArreter"));
                if (!label || !stop || !label->text().contains(QRegularExpression(QStringLiteral("\\n[1-9]")))) return;
                stop->click();
                clicked = true;
            }
        });
        m_driver.start();
    }
    bool clicked = false;

private:
    QTimer m_driver;
};
