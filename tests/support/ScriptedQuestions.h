#pragma once
// Scripted answers for the question interface: each question takes the next queued answer of
// its kind and is recorded, so tests can check what was asked.
#include "Questions.h"

#include <QColor>
#include <QFont>

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

class ScriptedQuestions : public Questions
{
public:
    struct Asked
    {
        QString kind;   // "message", "input", "platformMessage", "platformInput", "file", "folder", "font", "color", "url"
        QString text;
        QString title;
        int flags = 0;
    };

    ScriptedQuestions();                  // installs itself
    ~ScriptedQuestions() override;        // restores the real dialogs

    QQueue<int> messageAnswers;           // default when empty: 2 (closed)
    QQueue<QString> inputAnswers;         // default when empty: the default text
    QQueue<int> platformAnswers;          // default when empty: Cancel
    QQueue<QString> platformInputAnswers; // a null QString means "cancelled"
    QQueue<FileDialogResult> fileAnswers; // default when empty: cancelled
    QQueue<QString> folderAnswers;
    QQueue<QFont> fontAnswers;
    QQueue<QColor> colorAnswers;
    QStringList printerNames;
    QList<QUrl> openedUrls;
    QList<FileDialogRequest> fileRequests;
    QList<Asked> asked;

    int message(const QString &text, int kind, const QString &title) override;
    QString inputText(const QString &prompt, const QString &defaultText) override;
    int platformMessage(const QString &text, int flags, const QString &title) override;
    bool platformInput(const QString &prompt, const QString &title, const QString &defaultText, QString *answer,
                       bool password) override;
    FileDialogResult fileDialog(const FileDialogRequest &request) override;
    QString chooseFolder(QWidget *owner, const QString &title, const QString &initialFolder) override;
    bool chooseFont(QFont *font) override;
    bool chooseColor(QColor *color) override;
    QStringList printers() override { return printerNames; }
    bool openUrl(const QUrl &url) override;

    // Texts of the questions asked, of one kind (all kinds when empty).
    QStringList texts(const QString &kind = QString()) const;
    static FileDialogResult files(const QStringList &paths, int filterIndex = 1);
};
