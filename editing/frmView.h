#pragma once
// The read-only entry viewer: the first column as a title, every other column as a named block
// of text, the entry's picture; buttons move to the first, previous, next and last entry of the
// whole list. It changes nothing in the category.
#include <QDialog>
#include <QPointer>
#include <QString>

class KvlListModel;
class QLabel;
class QFrame;
class QPlainTextEdit;
class QToolButton;
class QPushButton;

class frmView : public QDialog
{
    Q_OBJECT
public:
    explicit frmView(QWidget *parent = nullptr);

    // Set by the opener before the window is shown.
    QPointer<KvlListModel> Liste;
    QString Dossier;   // the pictures' folder, ending with "/"
    int Index = 1;     // 1-based position of the entry shown

    // Shows entry Index of Liste.
    void Redraw();

    QLabel *Degrade = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Img = nullptr;
    QPlainTextEdit *Text1 = nullptr;
    QFrame *Line1 = nullptr;
    QToolButton *btFirst = nullptr;
    QToolButton *btPrec = nullptr;
    QPushButton *btAnnuler = nullptr;
    QToolButton *btNext = nullptr;
    QToolButton *btLast = nullptr;

    void btFirst_Click();
    void btPrec_Click();
    void btNext_Click();
    void btLast_Click();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int compte() const;
};
