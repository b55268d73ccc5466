#include "modImprimerLV.h"
#include "ColonnePretee.h"

#include "FichierSortie.h"
#include "KvlListModel.h"
#include "KvlRoutines.h"
#include "MessageBoxes.h"
#include "MiseEnPage.h"
#include "Questions.h"
#include "ReglagesImpression.h"
#include "Twips.h"
#include "frmPrint.h"
#include "modLang.h"

#include "CausesEchec.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QWidget>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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
    d.title = ImprimantePdf();
    d.filter = QStringLiteral("PDF|*.pdf");
    d.fileName = titre.isEmpty() ? QString() : QFileInfo(titre).completeBaseName() + QStringLiteral(".pdf");
    const FileDialogResult r = DemanderFichierSortie(d, [](int) { return QStringLiteral("pdf"); });
    return r.accepted ? r.files.first() : QString();
}

// Sets up the chosen printer for A4 in millimetres; false (reported) when it is not available.
bool preparer(QPrinter &imprimante, const QString &nom, const QString &titre)
{
    imprimante.setDocName(titre);
    if (nom == ImprimantePdf()) {
        const QString f = fichierPdf(titre);
        if (f.isEmpty()) return false;
        PreparerImprimante(imprimante, nom);
        imprimante.setOutputFileName(f);
        return true;
    }
    if (!PreparerImprimante(imprimante, nom)) {
        signalerEchec(Msg(205, {nom}));
        return false;
    }
    return true;
}

// Why the PDF file cannot be written, naming it; "" when it can. Tried as the printer will open
// it, before anything is composed or asked; a file this made is taken away again, one that was
// there is left as it was.
QString causePdf(const QString &fichier)
{
    const QByteArray chemin = QFile::encodeName(fichier);
    errno = 0;
    const int fd = ::open(chemin.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    int err = errno;
    if (fd >= 0) {
        ::close(fd);
        ::unlink(chemin.constData());
        return QString();
    }
    if (err == EEXIST) {
        const int existant = ::open(chemin.constData(), O_WRONLY | O_CLOEXEC);
        err = errno;
        if (existant >= 0) {
            ::close(existant);
            return QString();
        }
    }
    // The whole path: the folder may be what is wrong.
    return CausesEchec::Message(CausesEchec::MsgEcritureImpossible)
        .arg(QDir::toNativeSeparators(fichier), CausesEchec::Systeme(err != 0 ? err : EACCES));
}

// The print job as the dialog stands: the columns at their widths, the entries, the caption
// with the whole list's count, the picture when AffImg says so (the options window may have
// changed it while the dialog was open).
TravailImpression travailDe(const frmPrint &dlg, const KvlListModel *liste, const QString &police)
{
    TravailImpression travail;
    travail.legende = Impression::ComposerLegende(dlg.Texte, dlg.Titre, QString::number(liste->count()), dlg.NomCategorie);
    if (Impression::LireReglages(dlg.DossierImpression).affImg == 1) travail.image = dlg.imageIcone();
    const QList<double> largeurs = dlg.largeursColonnes();
    for (int c = 1; c <= liste->columnCount(); ++c) travail.colonnes.append({ColonnePretee::Affiche(liste->column(c).Text), largeurs.value(c - 1)});
    travail.liste = liste;
    travail.selectionSeule = dlg.selectionSeule();
    travail.policeListe = police;
    travail.ajusterPage = dlg.ajusterPage();
    return travail;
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
    for (int c = 1; c <= liste->columnCount(); ++c) dlg.ajouterColonne(ColonnePretee::Affiche(liste->column(c).Text), largeurs.at(c - 1));

    // The pages' preview is composed by the code that prints them.
    dlg.setComposition([&] { return travailDe(dlg, liste, affichage.police); });
    dlg.exec();

    // The widths and the fit are stored whatever the user chose.
    Impression::EcrireLargeurs(dossier, dlg.largeursColonnes());
    Impression::EcrireAjusterPage(dossier, dlg.ajusterPage());
    const bool modifie = !(Impression::LireEmpreinte(dossier, defauts) == avant);
    if (dlg.Tag != QLatin1String("<>")) return modifie;

    dlg.NbEntrees = QString::number(liste->count());
    dlg.ActualiseNomCat();

    const QString nom = dlg.imprimante();
    setImprimanteCourante(nom);
    QPrinter imprimante(QPrinter::HighResolution);
    if (!preparer(imprimante, nom, titre)) return modifie;

    if (!imprimante.outputFileName().isEmpty()) {
        if (const QString cause = causePdf(imprimante.outputFileName()); !cause.isEmpty()) {
            AfficheMessage(cause, 0, QString());
            return modifie;
        }
    }
    const QList<PageImprimee> pages = ComposerPages(travailDe(dlg, liste, affichage.police), MesurePeripherique(&imprimante));
    if (AfficheMessage(QuestionNombrePages(int(pages.size())), 4, QString()) != 6) return modifie;
    QString erreur;
    if (!PeindrePages(pages, &imprimante, &erreur)) signalerEchec(erreur);
    return modifie;
}

void InstallerImpression()
{
    Routines().ImprimerListe = &ImprimerListe;
}
