/*
 * Runs a test's action on the next visible modal dialog by polling
 * QApplication::activeModalWidget() from timers. Separately, it stops the program when one modal
 * window stays in front too long. Polling starts from a zero-delay timer, so it first runs once an
 * event loop turns, such as the loop of the dialog the test opens next. The action runs once, and
 * polling then stops.
 */
#include "ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace {
void poll(std::shared_ptr<std::function<void(QWidget *)>> action, std::shared_ptr<QElapsedTimer> clock, int timeoutMs)
{
    QWidget *w = QApplication::activeModalWidget();
    if (w && w->isVisible()) {
        (*action)(w);
        return;
    }
    if (clock->elapsed() > timeoutMs) qFatal("no modal dialog appeared");
    // This retries every 10 ms. The shared action and clock are copied into each retry, so the
    // timeout counts from the onNextModal call.
    QTimer::singleShot(10, [=] { poll(action, clock, timeoutMs); });
}
} // namespace

void onNextModal(std::function<void(QWidget *)> action, int timeoutMs)
{
    auto a = std::make_shared<std::function<void(QWidget *)>>(std::move(action));
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QTimer::singleShot(0, [=] { poll(a, clock, timeoutMs); });
}

void clickOnNextModal(const QString &buttonName)
{
    onNextModal([buttonName](QWidget *w) {
        auto *b = w->findChild<QAbstractButton *>(buttonName);
        if (!b) qFatal("no button %s", qPrintable(buttonName));
        b->click();
    });
}

void watchForStrayModals()
{
    auto *timer = new QTimer(qApp);
    auto seen = std::make_shared<QPair<QPointer<QWidget>, int>>();
    QObject::connect(timer, &QTimer::timeout, [seen] {
        QWidget *w = QApplication::activeModalWidget();
        if (w && w == seen->first) {
            // Checked every 250 ms: the same window in front for more than 40 checks, about ten
            // seconds, aborts with its labels' texts.
            if (++seen->second > 40) {
                QStringList texts;
                for (auto *l : w->findChildren<QLabel *>()) texts << l->text();
                qFatal("modal window %s left unanswered: %s", qPrintable(w->objectName()),
                       qPrintable(texts.join(u'|')));
            }
        } else {
            *seen = {w, 0};
        }
    });
    timer->start(250);
}
