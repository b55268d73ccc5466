#include "SaveWaitFrame.h"
#include "KvlClass.h"
#include "SaisieUtilisateur.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <exception>

namespace {

std::atomic<int> g_percent{-1};

// Drops the user's input while a category is written: nothing may edit or close it then.
class InputBlocker : public QObject
{
public:
    InputBlocker()
    {
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) qApp->installEventFilter(this);
    }
    ~InputBlocker() override
    {
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (!EstSaisieUtilisateur(e->type())) return false;
        e->ignore();
        return true;
    }
};

// The label of the wait frame that carries its text.
QLabel *waitLabel(KvlClass *category)
{
    auto *frame = qobject_cast<QWidget *>(category->wait());
    if (!frame) return nullptr;
    QLabel *label = nullptr;
    for (QLabel *l : frame->findChildren<QLabel *>())
        if (!l->text().isEmpty()) label = l;
    return label;
}

} // namespace

void SaveWaitFrame::install()
{
    static SaveWaitFrame instance;
    setSaveFeedback(&instance);
}

// The wait frame, centred over the category's list ("ListView1" beside it, else its parent).
void SaveWaitFrame::show(KvlClass *category)
{
    auto *frame = qobject_cast<QWidget *>(category->wait());
    if (!frame) return;
    QWidget *parent = frame->parentWidget();
    if (parent) {
        QRect area = parent->rect();
        if (auto *list = parent->findChild<QWidget *>(QStringLiteral("ListView1")))
            area = list->geometry();
        frame->move(area.left() + area.width() / 2 - frame->width() / 2,
                    area.top() + area.height() / 2 - frame->height() / 2);
    }
    frame->raise();
    frame->show();
    if (frame->isVisible()) frame->repaint();
}

void SaveWaitFrame::hide(KvlClass *category)
{
    if (auto *frame = qobject_cast<QWidget *>(category->wait())) frame->hide();
}

bool SaveWaitFrame::write(KvlClass *category, const std::function<bool()> &writer)
{
    InputBlocker block;
    QLabel *label = waitLabel(category);
    const QString base = label ? label->text() : QString();
    g_percent = -1;

    // The writer only reads the category's data; the interface thread keeps painting meanwhile
    // and runs nothing else that could change it (input is dropped, hand-overs wait).
    bool result = false;
    std::exception_ptr failure;
    QEventLoop loop;
    QThread *thread = QThread::create([&] {
        try {
            result = writer();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // The frame follows the share written at each tick; once the writer is done, the last share
    // is painted at once and the loop ends on its next turn, not a tick later.
    QTimer tick;
    int shown = -1;
    const auto update = [&] {
        const int percent = g_percent.load();
        if (!label || percent < 0 || percent == shown) return;
        shown = percent;
        label->setText(QStringLiteral("%1 %2 %").arg(base).arg(percent));
    };
    QObject::connect(&tick, &QTimer::timeout, &loop, update);
    QObject::connect(thread, &QThread::finished, &loop, [&] {
        tick.stop();
        update();
        if (label) label->repaint();
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
    }, Qt::QueuedConnection);
    tick.start(40);
    thread->start();
    loop.exec();
    thread->wait();
    delete thread;
    if (label) label->setText(base);
    if (failure) std::rethrow_exception(failure);
    return result;
}

void SaveWaitFrame::progress(double fraction)
{
    g_percent = qBound(0, int(fraction * 100), 100);
}

void SaveWaitFrame::finished()
{
    QTimer::singleShot(0, qApp, [] { ExecuterDifferes(); });
}
