#pragma once
// The print preview: an A4 sheet at two fifths with the header picture, the caption, the page
// number and the column list whose columns the user resizes to set the printed widths (a column
// resized to nothing is not printed); beside it the printer, all or the selected entries, the
// options and the two buttons. ImprimerListe fills it, shows it and reads it back.
#include "TwoStepDialog.h"

#include <QImage>
#include <QList>

class QComboBox;
class QFrame;
class QGroupBox;
class QRadioButton;
class QTreeWidget;

class frmPrint : public TwoStepDialog
{
    Q_OBJECT
public:
    // The load reads the print folder (SelOnly) and asks the platform for its printers.
    explicit frmPrint(const QString &dossierImpression, QWidget *parent = nullptr);

    QString DossierImpression;
    QString NbEntrees;
    QString Titre;
    QString NomCategorie;
    QString Texte;
    bool Modifie = false;
    // "<>" once the user chose to print.
    QString Tag;

    // The caption of NomCat from the template and the three values.
    void ActualiseNomCat();

    // The column list: widths in sheet units, kept exactly until the user resizes a column.
    void ajouterColonne(const QString &entete, double largeur);
    QList<double> largeursColonnes() const { return m_largeurs; }
    void setLargeurColonne(int index0, double largeur);

    // The picture of Icone; null for none.
    QImage imageIcone() const { return m_icone; }
    void setImageIcone(const QImage &image);

    bool selectionSeule() const;
    QString imprimante() const;

    QFrame *Feuille;
    QLabel *Icone;
    QLabel *NomCat;
    QLabel *Page;
    QTreeWidget *LV1;
    QLabel *Label3;
    QComboBox *Combo1;
    QGroupBox *Frame1;
    QRadioButton *Option1[2];
    QPushButton *btOption;
    QPushButton *Command1;
    QPushButton *Command2;

    void Command1_Click();
    void Command2_Click();
    void btOption_Click();
    void Option1_Click(int index);
    void Combo1_Click();

protected:
    void reject() override { Command2_Click(); }

private:
    void placer(QWidget *w, const QRectF &zone);
    double pixelsParUnite() const;

    QList<double> m_largeurs;
    QImage m_icone;
    bool m_placement = false;   // widths being set by the program, not the user
};

// The entry of the printer list that prints into a PDF file, in the chosen language (msg210);
// always offered.
QString ImprimantePdf();
// The printer the next print dialog preselects: the platform's default until a print chose
// another one.
QString ImprimanteCourante();
void setImprimanteCourante(const QString &nom);
