#pragma once
// The lending statistics window: the report of the category's loans (StatPrets), built once when
// the window opens, in a read-only text box. Its one button, Enter, Esc or the close box close it.
#include <QDialog>
#include <QPointer>

class KvlClass;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;

class frmStat : public QDialog
{
    Q_OBJECT
public:
    explicit frmStat(QWidget *parent = nullptr);

    // The category reported on; set before the window is shown.
    QPointer<KvlClass> Categorie;

    static QString CmpDate(const QString &date);

    QGroupBox *Frame1 = nullptr;
    QPlainTextEdit *Text1 = nullptr;
    QPushButton *Command1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_rempli = false;
};
