#pragma once
// The program's own message box: a text and up to three buttons "Oui", "Non", "Annuler" whose
// places and result codes depend on the kind. A new box is made for every message.
#include "TwoStepDialog.h"

class QLabel;
class QPushButton;

class frmMsg : public TwoStepDialog
{
    Q_OBJECT
public:
    explicit frmMsg(QWidget *parent = nullptr);

    QLabel *Label1;
    QPushButton *btYes;
    QPushButton *btNo;
    QPushButton *btCancel;

    // The result each button gives, and the result (2 until a button is pressed).
    qint32 CodeOui = 0;
    qint32 CodeNon = 0;
    qint32 CodeAnnuler = 0;
    qint32 Reponse = 2;

    // Hides, moves and codes the buttons for a kind: 0 "OK" alone (1); 1 "OK" 1 and
    // "Annuler" 2; 4 "Oui" 6 and "Non" 7; any other kind "Oui" 6, "Non" 7 and "Annuler" 2.
    void PrepareKind(int kind);

    // Grows the box to show the whole text: wider first, then taller, within the screen. A text
    // that fits the label keeps the design layout; buttons keep their places relative to the
    // box's centre and bottom.
    void AjusterAuTexte();

    // The text's lines as the box shows them.
    QStringList LignesAffichees() const;

    // Makes a box, shows it modally and returns the code of the pressed button (2 when closed).
    static int Afficher(const QString &text, int kind, const QString &title, QWidget *parent = nullptr);

protected:
    // Escape presses the cancel button when the kind shows it.
    void reject() override;

private:
    void btYes_Click();
    void btNo_Click();
    void btCancel_Click();
};
