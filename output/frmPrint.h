#pragma once
// The print preview: an A4 sheet at two fifths with the header picture, the caption, the page
// number and the column list whose columns the user resizes to set the printed widths (a column
// resized to nothing is not printed); beside it the pages themselves as they will print (page
// count, zoom, page to page), composed by the code that prints them; then the printer, all or
// the selected entries, the fit to the page's width, the options and the two buttons.
// ImprimerListe fills it, shows it and reads it back.
#include "MiseEnPage.h"
#include "TwoStepDialog.h"

#include <QImage>
#include <QList>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QPrintPreviewWidget;
class QPrinter;
class QTimer;
class QToolButton;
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
    ~frmPrint() override;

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
    bool ajusterPage() const;
    QString imprimante() const;

    // What the pages preview lays out: the print job as the dialog stands now.
    using Composition = std::function<TravailImpression()>;
    void setComposition(Composition composition);
    // Lays the pages out again at once (a change in the dialog does it a moment later).
    void actualiserApercu();
    // The pages the preview shows, as last composed.
    const QList<PageImprimee> &pagesApercu() const { return m_pagesApercu; }

    QFrame *Feuille;
    QLabel *Icone;
    QLabel *NomCat;
    QLabel *Page;
    QTreeWidget *LV1;
    QLabel *Label3;
    QComboBox *Combo1;
    QGroupBox *Frame1;
    QRadioButton *Option1[2];
    QCheckBox *Check1;        // fit to the page's width
    QPrintPreviewWidget *Apercu;
    QToolButton *btPagePrec;
    QToolButton *btPageSuiv;
    QLabel *lblPage;
    QToolButton *btZoomMoins;
    QToolButton *btZoomPlus;
    QToolButton *btPleineLargeur;
    QToolButton *btPageEntiere;
    QPushButton *btOption;
    QPushButton *Command1;
    QPushButton *Command2;

    void Command1_Click();
    void Command2_Click();
    void btOption_Click();
    void Option1_Click(int index);
    void Combo1_Click();
    void Check1_Click();

protected:
    void reject() override { Command2_Click(); }
    // Once hidden the dialog composes nothing more, whatever change was waiting.
    void hideEvent(QHideEvent *event) override;

private:
    void placer(QWidget *w, const QRectF &zone);
    double pixelsParUnite() const;
    QWidget *construireApercu();
    void peindreApercu(QPrinter *imprimante);
    void apercuChange();
    void planifierApercu();
    void preparerApercu();

    QList<double> m_largeurs;
    Composition m_composition;
    QList<PageImprimee> m_pagesApercu;
    std::unique_ptr<QPrinter> m_imprimanteApercu;
    QString m_imprimanteMiseEnPage;   // the printer the preview's page was set up for
    bool m_apercuPrepare = false;
    QTimer *m_attente = nullptr;
    QImage m_icone;
    bool m_placement = false;   // widths being set by the program, not the user
};

// Sets the printer up for printer `nom`, A4 portrait; the PDF entry gives a PDF page without
// margins (positions are measured from the page's corner). False when `nom` is not available.
bool PreparerImprimante(QPrinter &imprimante, const QString &nom);

// The entry of the printer list that prints into a PDF file, in the chosen language (msg210);
// always offered.
QString ImprimantePdf();
// The printer the next print dialog preselects: the platform's default until a print chose
// another one.
QString ImprimanteCourante();
void setImprimanteCourante(const QString &nom);
