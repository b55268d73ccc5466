#pragma once
// Second page of the wizard: the content of every column of the category, and the extensions of
// the files that count. Its settings are written whenever it closes, whatever closes it.
#include <QDialog>

class Assistant;
class QLineEdit;
class QTreeWidget;

class frm3 : public QDialog
{
    Q_OBJECT
public:
    explicit frm3(Assistant &assistant);
    void done(int r) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Colonne_Edit();
    void btGO_Click();

    Assistant &m_assistant;
    QTreeWidget *Colonne;
    QLineEdit *Text1;
};
