#pragma once
// Every question to the user goes through this one interface: the program's own message and
// input boxes, the platform message and input boxes, file, folder, font and colour dialogs,
// the printer list and opening a file or address in another program. Tests install scripted
// answers (see tests/support/ScriptedQuestions.h), so every flow runs headless.
#include <QString>
#include <QStringList>
#include <QUrl>

class QColor;
class QFont;
class QWidget;

// Platform message box buttons and results, as the Windows message box numbers them.
namespace MsgBox {
enum Buttons { OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum Icon { Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum Result { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
} // namespace MsgBox

struct FileDialogRequest
{
    enum Mode { Open, Save };
    Mode mode = Open;
    QString title;
    QString filter;          // "desc|pattern|desc|pattern…" as the program writes its filters
    int filterIndex = 1;     // 1-based
    QString initialDir;
    QString fileName;
    bool multiSelect = false;
    bool overwritePrompt = true;
    bool mustExist = true;
};

struct FileDialogResult
{
    bool accepted = false;
    QStringList files;       // full paths
    int filterIndex = 1;     // 1-based position of the chosen filter
};

class Questions
{
public:
    virtual ~Questions() = default;

    // The program's own message box (frmMsg): see AfficheMessage for kinds and results.
    virtual int message(const QString &text, int kind, const QString &title) = 0;
    // The program's own input box (frmInputText): the typed text, or the default when cancelled.
    virtual QString inputText(const QString &prompt, const QString &defaultText) = 0;
    // The platform message box: buttons + icon flags as MsgBox; returns a MsgBox::Result.
    virtual int platformMessage(const QString &text, int flags, const QString &title) = 0;
    // The platform input box: false when cancelled.
    virtual bool platformInput(const QString &prompt, const QString &title, const QString &defaultText,
                               QString *answer, bool password = false) = 0;
    virtual FileDialogResult fileDialog(const FileDialogRequest &request) = 0;
    // A folder, or "" when cancelled.
    virtual QString chooseFolder(QWidget *owner, const QString &title, const QString &initialFolder) = 0;
    virtual bool chooseFont(QFont *font) = 0;
    virtual bool chooseColor(QColor *color) = 0;
    virtual QStringList printers() = 0;
    // Opens a file or address with the desktop's program for it.
    virtual bool openUrl(const QUrl &url) = 0;
};

// Without an interface side (a data-layer test, a tool, the command line) every question is
// answered as if the user had cancelled it.
class QuestionsAnnulees : public Questions
{
public:
    int message(const QString &text, int kind, const QString &title) override;
    QString inputText(const QString &, const QString &defaultText) override { return defaultText; }
    int platformMessage(const QString &text, int flags, const QString &title) override;
    bool platformInput(const QString &, const QString &, const QString &, QString *, bool) override { return false; }
    FileDialogResult fileDialog(const FileDialogRequest &) override { return {}; }
    QString chooseFolder(QWidget *, const QString &, const QString &) override { return QString(); }
    bool chooseFont(QFont *) override { return false; }
    bool chooseColor(QColor *) override { return false; }
    QStringList printers() override { return {}; }
    bool openUrl(const QUrl &) override { return false; }
};

// The installed interface: a test's own when it installed one, else the interface side's real
// dialogs (installRealQuestions), else answers that cancel every question.
Questions &questions();
// Installs q (not owned); nullptr restores the real dialogs.
void setQuestions(Questions *q);
// The interface side's real dialogs (not owned).
void setDefaultQuestions(Questions *q);

// Maps "desc|pattern|desc|pattern" to Qt name filters ("desc (pattern)"), patterns split at ";";
// a description that ends with its own pattern is kept as it is.
// Each filter's text is unique ("desc [2] (pattern)" for the second of two equal ones), so its
// position is found again from the text the dialog reports.
QStringList nameFiltersFromPairs(const QString &filter);
