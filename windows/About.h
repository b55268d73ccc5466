#pragma once
// The About box: the program's credit and the translator's credit; a click on either credit
// opens a new e-mail to the address it shows.
#include <QDialog>
#include <QPixmap>
#include <QString>
#include <QUrl>

class QLabel;
class QPushButton;

class About : public QDialog
{
    Q_OBJECT
public:
    explicit About(QWidget *parent = nullptr);

    // Shows the box modally; its captions are rebuilt at each opening.
    static void Afficher(QWidget *parent = nullptr);

    // The credit texts as built at load (element 0 the program, 1 the translator).
    static QString CreditProgramme();
    // The program's picture, also shown by the splash window.
    static QPixmap ImageProgramme(int size);
    static QString BuildLine();
    // The mail address a credit label opens (its Tag).
    QString Tag(int index) const;
    // The address as a mailto: URL; the address is percent-encoded, so no part of it can add
    // headers, a query or a second recipient.
    static QUrl MailtoUrl(const QString &address);

    QLabel *Label3[2] = {nullptr, nullptr};
    QPushButton *Command1 = nullptr;
    QLabel *Picture1 = nullptr;
    QLabel *Picture2 = nullptr;
    QLabel *Image1 = nullptr;

public slots:
    void Label3_Click(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    QString m_tag[2];
};
