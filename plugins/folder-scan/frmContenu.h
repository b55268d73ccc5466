#pragma once
// The content chooser of one column: one of the content kinds, or nothing chosen (the marker
// "(#-_-#)" in Resultat, which leaves the row as it was).
#include <QDialog>
#include <QString>

class QComboBox;

class frmContenu : public QDialog
{
    Q_OBJECT
public:
    frmContenu(const QString &columnTitle, QWidget *parent);
    QString Resultat;

private:
    void btGO_Click();
    QComboBox *Combo1;
};
