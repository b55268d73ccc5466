/*
 * Answers the program's questions in tests. While an instance lives it is the installed handler:
 * each question is appended to asked with its kind and texts, and the answer comes from the
 * matching queue in order. When a queue is empty, a fixed fallback is returned at once, so an
 * unscripted question does not wait.
 */
#include "ScriptedQuestions.h"

ScriptedQuestions::ScriptedQuestions()
{
    // The object is installed on construction and cleared again in the destructor, so the
    // scripting lasts exactly as long as the object.
    setQuestions(this);
}

ScriptedQuestions::~ScriptedQuestions()
{
    setQuestions(nullptr);
}

int ScriptedQuestions::message(const QString &text, int kind, const QString &title)
{
    asked.append({QStringLiteral("message"), text, title, kind});
    // With no scripted answer, a message returns 2.
    return messageAnswers.isEmpty() ? 2 : messageAnswers.dequeue();
}

QString ScriptedQuestions::inputText(const QString &prompt, const QString &defaultText)
{
    asked.append({QStringLiteral("input"), prompt, QString(), 0});
    return inputAnswers.isEmpty() ? defaultText : inputAnswers.dequeue();
}

int ScriptedQuestions::platformMessage(const QString &text, int flags, const QString &title)
{
    asked.append({QStringLiteral("platformMessage"), text, title, flags});
    return platformAnswers.isEmpty() ? int(MsgBox::Cancel) : platformAnswers.dequeue();
}

bool ScriptedQuestions::platformInput(const QString &prompt, const QString &title, const QString &, QString *answer,
                                      bool)
{
    asked.append({QStringLiteral("platformInput"), prompt, title, 0});
    if (platformInputAnswers.isEmpty()) return false;
    const QString a = platformInputAnswers.dequeue();
    // A null string queued among the answers counts as a refusal, the same as an empty queue, and
    // leaves *answer untouched.
    if (a.isNull()) return false;
    if (answer) *answer = a;
    return true;
}

FileDialogResult ScriptedQuestions::fileDialog(const FileDialogRequest &request)
{
    asked.append({QStringLiteral("file"), request.title, request.filter, request.filterIndex});
    fileRequests.append(request);
    return fileAnswers.isEmpty() ? FileDialogResult() : fileAnswers.dequeue();
}

QString ScriptedQuestions::chooseFolder(QWidget *, const QString &title, const QString &initialFolder)
{
    asked.append({QStringLiteral("folder"), title, initialFolder, 0});
    return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
}

bool ScriptedQuestions::chooseFont(QFont *font)
{
    asked.append({QStringLiteral("font"), QString(), QString(), 0});
    // Without a scripted font, the caller's font is left as it was and false is returned.
    if (fontAnswers.isEmpty()) return false;
    *font = fontAnswers.dequeue();
    return true;
}

bool ScriptedQuestions::chooseColor(QColor *color)
{
    asked.append({QStringLiteral("color"), QString(), QString(), 0});
    if (colorAnswers.isEmpty()) return false;
    *color = colorAnswers.dequeue();
    return true;
}

bool ScriptedQuestions::openUrl(const QUrl &url)
{
    asked.append({QStringLiteral("url"), url.toString(), QString(), 0});
    openedUrls.append(url);
    // No URL is opened: each is only recorded, and the call reports success.
    return true;
}

QStringList ScriptedQuestions::texts(const QString &kind) const
{
    QStringList out;
    // An empty kind returns the texts of every question asked, in order.
    for (const Asked &a : asked)
        if (kind.isEmpty() || a.kind == kind) out.append(a.text);
    return out;
}

FileDialogResult ScriptedQuestions::files(const QStringList &paths, int filterIndex)
{
    FileDialogResult r;
    // An empty path list gives a cancelled dialog.
    r.accepted = !paths.isEmpty();
    r.files = paths;
    r.filterIndex = filterIndex;
    return r;
}
