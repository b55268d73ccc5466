#pragma once
// The picture chooser of an entry: the picture files of the category's working folder with a
// preview; "Valider" takes the selected name (Enter and Escape press it), one button chooses no
// picture, one cancels, one deletes the selected file, one brings a picture in from disk.
// ChoisitImage (mImages.h) fills it, shows it and reads Resultat.
#include "TwoStepDialog.h"
#include <functional>

class QGroupBox;
class QListWidget;

class frmChangeImage : public TwoStepDialog
{
    Q_OBJECT
public:
    explicit frmChangeImage(QWidget *parent = nullptr);

    // "" nothing chosen, "#" no picture, else the chosen file name relative to Dossier.
    QString Resultat;
    // The working folder whose pictures are offered.
    QString Dossier;
    // How many other entries of the category use a picture; their count is said before a
    // deletion is asked.
    std::function<int(const QString &name)> Utilisations;
    // Called once a picture's file is deleted, for the other entries that used it to lose it.
    std::function<void(const QString &name)> Retirer;
    bool DejaFerme() const { return isClosing(); }

    QGroupBox *Frame1;
    QListWidget *List1;
    QLabel *Img;
    QPushButton *btOk;
    QPushButton *btAnnuler;
    QPushButton *btAjouter;
    QPushButton *Command1;
    QPushButton *Command2;

    // Adds a name to List1 at its place in case-insensitive order (once).
    void AjouteNom(const QString &name);

    void btOk_Click();
    void btAnnuler_Click();
    void Command1_Click();
    void Command2_Click();
    void btAjouter_Click();

protected:
    void reject() override;

private:
    void List1_Click();
};
