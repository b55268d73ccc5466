#pragma once
// Summary page of the wizard: what the walk will do; Finish starts it. Without extensions
// there is nothing to look for, and Finish stays disabled.
#include <QDialog>

class Assistant;
class QPlainTextEdit;
class QPushButton;

class frm4 : public QDialog
{
    Q_OBJECT
public:
    explicit frm4(Assistant &assistant);
    // Cancel and the close box ask the stop question, as on the first page.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Activate();

    Assistant &m_assistant;
    QPlainTextEdit *Text1;
    QPushButton *btGO;
};
