#pragma once
// The tip of the day: a random tip from the program folder's "astuces.txt", another on request,
// and the check box that decides whether the window opens at start-up.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class QToolButton;

class frmTip : public QDialog
{
    Q_OBJECT
public:
    explicit frmTip(QWidget *parent = nullptr);

    // Program folder + "astuces.txt".
    static QString FichierAstuces();
    // What the start-up sequence asks: the tips file exists and option ShowTipsAtStartup,
    // stored inverted, is not exactly "1".
    static bool AfficherAuDemarrage();

    // The window's single instance, created when needed. Modal: shown and waited for, unless it
    // is already open (then nothing happens). Modeless: shown, or brought to the front.
    static frmTip *Afficher(bool modal, QWidget *parent = nullptr);

    // Reads the tips file and shows a random tip; false when file is empty or names no file.
    bool LoadTips(const QString &file);
    void DisplayCurrentTip();

    const QStringList &Tips() const { return m_tips; }
    int CurrentTip() const { return m_currentTip; }

    QLabel *Label1 = nullptr;
    QLabel *lblTipText = nullptr;
    QCheckBox *chkLoadTipsAtStartup = nullptr;
    QToolButton *cmdNextTip = nullptr;
    QToolButton *cmdOK = nullptr;
    QLabel *Picture1 = nullptr;

public slots:
    void cmdNextTip_Click();
    void chkLoadTipsAtStartup_Click();

private:
    void Form_Load();
    void NextTip();

    QStringList m_tips;        // 1-based through m_currentTip
    int m_currentTip = 0;
    static QPointer<frmTip> s_instance;
};
