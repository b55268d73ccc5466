#pragma once
// Drives the program's modal dialogs in tests: the action runs on the next modal dialog as soon
// as it is shown (QApplication::activeModalWidget()), from the dialog's own event loop.
#include <QString>
#include <functional>

class QWidget;

void onNextModal(std::function<void(QWidget *)> action, int timeoutMs = 5000);
// Clicks the child button with that objectName on the next modal dialog.
void clickOnNextModal(const QString &buttonName);
// A modal window left unanswered for ten seconds would hang the run: it names the window and
// its texts, and stops the test program.
void watchForStrayModals();
