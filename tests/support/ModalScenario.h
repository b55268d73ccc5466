#pragma once
// Drives a run of modal windows by their names, in order (see Scenario).
#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

// Acts on the plug-in's modal windows as they come, each step waiting for the window of its
// name in front. A window acted on is not taken again until another one has been in front.
class Scenario : public QObject
{
public:
    explicit Scenario(int timeoutMs = 20000)
    {
        m_clock.start();
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this, timeoutMs] {
            tick();
            if (!m_steps.isEmpty() && m_clock.elapsed() > timeoutMs)
                qFatal("no window %s in front", qPrintable(m_steps.first().name));
        });
        m_timer.start();
    }
    Scenario &then(const QString &name, std::function<void(QWidget *)> action)
    {
        m_steps.append({name, std::move(action)});
        return *this;
    }
    bool done() const { return m_steps.isEmpty(); }

private:
    struct Step
    {
        QString name;
        std::function<void(QWidget *)> action;
    };
    void tick()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (w && !w->isVisible()) w = nullptr;
        if (w != m_handled) m_handled = nullptr;
        if (!w || m_handled || m_steps.isEmpty() || w->objectName() != m_steps.first().name) return;
        m_handled = w;
        auto action = m_steps.takeFirst().action;
        // Outside the timer, so that a window the action opens is driven as well.
        QTimer::singleShot(0, w, [w, action] { action(w); });
    }
    QList<Step> m_steps;
    QPointer<QWidget> m_handled;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

