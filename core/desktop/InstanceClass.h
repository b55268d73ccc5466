#pragma once
// Single running instance. The running instance listens on a local socket in a folder only
// the user can open; a second start finds it there, hands it its command line (the path of a
// category file) and asks it to come to the front, then ends.
//
// The hand-over is one small record per connection: "KVLI", version, kind (open a path, come
// to the front, close), the length and a UTF-8 path of at most MaxPathBytes bytes. The
// receiver accepts connections from the same user id only and only a well-formed record with an
// absolute path, acknowledges at once and acts through a queued call, so that the sender never
// waits on the receiver's dialogs. Anything else is ignored. The path is passed on as it is: a
// missing file or a folder reaches the opener, which tells the user.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;

class InstanceClass : public QObject
{
    Q_OBJECT
public:
    enum Kind : quint8 { KindOpen = 1, KindFront = 2, KindClose = 3 };
    static constexpr int MaxPathBytes = 4096;
    static constexpr int HeaderBytes = 12;

    explicit InstanceClass(QObject *parent = nullptr);
    ~InstanceClass() override;

    QString CommandLine() const { return m_commandLine; }
    void setCommandLine(const QString &text) { m_commandLine = text; }
    // What PrevInstace does itself when another instance runs: 1 hand over, bring it to the
    // front and end this process; 2 ask it to close and take its place; else nothing.
    void setActionCmd(qint32 v) { m_actionCmd = v; }
    qint32 ActionCmd() const { return m_actionCmd; }
    // The other instance's process id, 0 when none was found.
    qint32 PrevHwnd() const { return m_prevHwnd; }
    // The other instance's receiver (the same process here), 0 when none was found.
    qint32 PrevTextHwnd() const { return m_prevTextHwnd; }

    // Keeps the main window; the receiver is published by PrevInstace when no other runs.
    void InitClass(QObject *parent);
    // Stops receiving (and frees the socket when this instance published it).
    void Class_Terminate98();
    // True when another instance runs; otherwise this instance becomes the running one.
    bool PrevInstace();
    // Hands text (or the kept CommandLine) over as a path; 1 when the other instance took it.
    qint32 SendTexte(const QString &text);
    // Asks the other instance to come to the front; 1 when it acknowledged.
    qint32 SowPrev(qint32 handle);
    // Asks the other instance to close; 1 when it acknowledged.
    qint32 KillPrev(qint32 handle);

    bool isReceiving() const;

    // Receiving side: the main window installs what to do (open the path, come to the front,
    // close). The signals are raised as well.
    void setReceiveHandler(std::function<void(const QString &path)> h) { m_onReceive = std::move(h); }
    void setFrontHandler(std::function<void()> h) { m_onFront = std::move(h); }
    void setCloseHandler(std::function<void()> h) { m_onClose = std::move(h); }

    // The private folder holding the socket ($XDG_RUNTIME_DIR/korvalo2/, else a korvalo2-<uid>
    // folder in the temp folder); "" when it cannot be made private to the user.
    static QString socketFolder();
    static QString socketPath();
    static void setSocketFolderForTesting(const QString &folder);
    // The user id the receiver accepts (-1: this process's own).
    static void setAcceptedUidForTesting(qint64 uid);
    // One hand-over record.
    static QByteArray message(Kind kind, const QString &path);

signals:
    void ReceiveOutputs(const QString &text);
    void FrontRequested();
    void CloseRequested();

private:
    bool publish();
    bool send(Kind kind, const QString &path);
    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);
    void deliver(Kind kind, const QString &path);

    QString m_commandLine;
    qint32 m_actionCmd = 0;
    qint32 m_prevHwnd = 0;
    qint32 m_prevTextHwnd = 0;
    QPointer<QObject> m_parent;
    QLocalServer *m_server = nullptr;
    std::function<void(const QString &)> m_onReceive;
    std::function<void()> m_onFront;
    std::function<void()> m_onClose;
};
