#include "modImprimerLV.h"

#include "KvlListModel.h"
#include "KvlRoutines.h"
#include "MessageBoxes.h"
#include "MiseEnPage.h"
#include "Questions.h"
#include "ReglagesImpression.h"
#include "Twips.h"
#include "frmPrint.h"
#include "modLang.h"

#include <QApplication>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QWidget>

namespace {

// The printed list as its view shows it: width (twips) and font. A list shown nowhere is as
// wide as its columns.
struct VueListe
{
    double largeur = 0;
    QString police;
};

VueListe vueDe(const KvlListModel *liste, const QWidget *vue)
{
    if (vue && vue->width() > 0) return {Twips::fromPixelsX(vue->width(), vue), vue->font().family()};
    VueListe colonnes{0, QApplication::font().family()};
    for (int c = 1; c <= liste->columnCount(); ++c) colonnes.largeur += std::max(0.0f, liste->column(c).Width);
    return colonnes;
}

void signalerEchec(const QString &raison)
{
    AfficheMessage(Msg(204, {raison}), 0, QString());
}

// The PDF file to print into; "" when the user cancelled.
QString fichierPdf(const QString &titre)
{
    FileDialogRequest d;
    d.mode = FileDialogRequest::Save;
    d.title = ImprimantePdf();
    d.filter = QStringLiteral("PDF|*.pdf");
    d.fileName = titre.isEmpty() ? QString() : QFileInfo(titre).completeBaseName() + QStringLiteral(".pdf");
    d.mustExist = false;
    for (;;) {
        const FileDialogResult r = questions().fileDialog(d);
        if (!r.accepted || r.files.isEmpty()) return QString();
        QString f = r.files.first();
        if (!QFileInfo(f).suffix().isEmpty()) return f;   // the dialog asked before replacing it
        // The dialog checked the name as typed: the file named once ".pdf" is added is asked
        // about here (No chooses again, Cancel prints nothing).
        f += QStringLiteral(".pdf");
        if (!QFileInfo::exists(f)) return f;
        const int reponse = AfficheMessage(MessageFichier(Msg(59), f), 3, QString());
        if (reponse == 6) return f;
        if (reponse != 7) return QString();
        d.fileName = f;
    }
}

// Sets up the chosen printer for A4 in millimetres; false (reported) when it is not available.
bool preparer(QPrinter &imprimante, const QString &nom, const QString &titre)
{
    imprimante.setDocName(titre);
    if (nom == ImprimantePdf()) {
        const QString f = fichierPdf(titre);
        if (f.isEmpty()) return false;
        imprimante.setOutputFormat(QPrinter::PdfFormat);
        imprimante.setOutputFileName(f);
        // Positions are measured from the page's corner: a PDF page has no unprintable border.
        imprimante.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                                             QPageLayout::Millimeter));
        return true;
    }
    imprimante.setPrinterName(nom);
    if (!imprimante.isValid()) {
        signalerEchec(Msg(205, {nom}));
        return false;
    }
    imprimante.setPageSize(QPageSize(QPageSize::A4));
    imprimante.setPageOrientation(QPageLayout::Portrait);
    return true;
}

} // namespace

bool ImprimerListe(KvlListModel *liste, const QWidget *vue, const QString &dossier, const QString &titre)
{
    if (!liste) return false;
    frmPrint dlg(dossier, QApplication::activeWindow());

    // The header picture of the preview: none, print.image or the built-in one.
    const Impression::Reglages reglages = Impression::LireReglages(dossier);
    if (reglages.affImg == 0 && reglages.imgDefaut == 0) {
        dlg.setImageIcone(QImage());
    } else if (reglages.affImg == 1 && reglages.imgDefaut == 0) {
        const QImage image(Impression::FichierImage(dossier));
        if (!image.isNull()) dlg.setImageIcone(image);
    }
    dlg.Titre = reglages.titre;
    dlg.Texte = reglages.texte;
    dlg.NbEntrees = QStringLiteral("##");
    dlg.NomCategorie = titre;
    dlg.ActualiseNomCat();

    // The widths of the list's window scaled to the column list, unless stored.
    const VueListe affichage = vueDe(liste, vue);
    const double rapport = affichage.largeur > 0 ? Feuille::LV1.width() / affichage.largeur : 0;
    QList<double> defauts;
    for (int c = 1; c <= liste->columnCount(); ++c) defauts.append(liste->column(c).Width * rapport);
    const Impression::Empreinte avant = Impression::LireEmpreinte(dossier, defauts);
    const QList<double> largeurs = Impression::LireLargeurs(dossier, defauts);
    for (int c = 1; c <= liste->columnCount(); ++c) dlg.ajouterColonne(liste->column(c).Text, largeurs.at(c - 1));

    dlg.exec();

    // The widths are stored whatever the user chose.
    Impression::EcrireLargeurs(dossier, dlg.largeursColonnes());
    const bool modifie = !(Impression::LireEmpreinte(dossier, defauts) == avant);
    if (dlg.Tag != QLatin1String("<>")) return modifie;

    dlg.NbEntrees = QString::number(liste->count());
    dlg.ActualiseNomCat();

    const QString nom = dlg.imprimante();
    setImprimanteCourante(nom);
    QPrinter imprimante(QPrinter::HighResolution);
    if (!preparer(imprimante, nom, titre)) return modifie;

    TravailImpression travail;
    travail.legende = dlg.NomCat->text();
    // The options window may have changed AffImg while the preview was open.
    if (Impression::LireReglages(dossier).affImg == 1) travail.image = dlg.imageIcone();
    const QList<double> imprimees = dlg.largeursColonnes();
    for (int c = 1; c <= liste->columnCount(); ++c) travail.colonnes.append({liste->column(c).Text, imprimees.at(c - 1)});
    travail.liste = liste;
    travail.selectionSeule = dlg.selectionSeule();
    travail.policeListe = affichage.police;

    const QList<PageImprimee> pages = ComposerPages(travail, MesurePeripherique(&imprimante));
    if (AfficheMessage(QuestionNombrePages(int(pages.size())), 4, QString()) != 6) return modifie;
    QString erreur;
    if (!PeindrePages(pages, &imprimante, &erreur)) signalerEchec(erreur);
    return modifie;
}

void InstallerImpression()
{
    Routines().ImprimerListe = &ImprimerListe;
}
