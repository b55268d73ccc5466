#pragma once
// Answers the plain message boxes (QMessageBox) that code outside the question interface
// shows, such as a plug-in's own boxes: while it lives, every such box that comes up is
// recorded and closed with its first button, so a box nobody expected cannot hold a test.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

class PlainMessageBoxes
{
public:
    PlainMessageBoxes()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box->buttons().isEmpty()) return;
            texts << box->text();
            titles << box->windowTitle();
            box->buttons().first()->click();
        });
        m_timer.start();
    }
    QStringList texts;
    QStringList titles;

private:
    QTimer m_timer;
};
