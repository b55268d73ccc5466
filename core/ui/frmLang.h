#pragma once
// The language dialog: lists the languages, previews the chosen one on itself, and on OK stores
// it (option KVLLangue) and has the main window translate every loaded window. Closing it in any
// way puts back the language file that was current when it opened, or the one chosen by OK.
// Its first row, "Français", is the built-in texts (stored as "default", the recording file of
// the French defaults, which translates nothing).
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class frmLang : public QDialog
{
    Q_OBJECT

public:
    explicit frmLang(QWidget *parent = nullptr);

    QListWidget *lstLang = nullptr;
    QPushButton *btOK = nullptr;
    QPushButton *btAnnuler = nullptr;
    QLabel *Label1 = nullptr;

    void done(int result) override;

private slots:
    void lstLang_Click();
    void btOK_Click();
    void btAnnuler_Click();

private:
    QString selectedName() const;
    // Makes the selected row's language current (no file for "Français").
    void choisirLangue();

    QString m_ancienFichierLangue;
};

// Shows the language dialog modally; it is destroyed when closed.
void frmLangShow(QWidget *parent = nullptr);
