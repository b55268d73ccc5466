/*
 * Each function builds its picture dialog without a parent, loads the pictures with ChargeImage,
 * runs it modally and returns the field holding the answer. The unique_ptr destroys the dialog on
 * return. The two short SupprimeImage overloads pass DemandeSuppressionImage, without a warning,
 * as the question to the general SupprimeImage that takes a question function.
 */
#include "mImages.h"

#include "FichiersImages.h"
#include "LectureImage.h"
#include "frmChangeImage.h"
#include "frmRemplacerImg.h"
#include "frmSupprImg.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <memory>

qint16 DemandeSuppressionImage(const QString &path, const QString &avertissement)
{
    auto dlg = std::make_unique<frmSupprImg>();
    ChargeImage(dlg->Img, path);
    // The warning goes on its own line above the dialog's usual question.
    if (!avertissement.isEmpty()) dlg->Label1->setText(avertissement + QStringLiteral("\n") + dlg->Label1->text());
    dlg->exec();
    return dlg->Reponse;
}

bool SupprimeImage(const QString &path, qint16 &answer)
{
    // A lambda adapts the two-argument question to the one-argument function, leaving the warning
    // empty.
    return SupprimeImage(path, answer, [](const QString &p) { return DemandeSuppressionImage(p); });
}

bool SupprimeImage(const QString &folder, const QString &name, qint16 &answer)
{
    return SupprimeImage(folder, name, answer, [](const QString &p) { return DemandeSuppressionImage(p); });
}

bool DemandeRemplacementImage(const QString &existing, const QString &incoming)
{
    auto dlg = std::make_unique<frmRemplacerImg>();
    ChargeImage(dlg->Img[0], existing);
    ChargeImage(dlg->Img[1], incoming);
    dlg->exec();
    return dlg->Remplacer;
}

QString ChoisitImage(const QString &folder, const QString &name, const std::function<int(const QString &)> &utilisations,
                     const std::function<void(const QString &)> &retirer)
{
    auto dlg = std::make_unique<frmChangeImage>();
    dlg->Dossier = folder;
    dlg->Utilisations = utilisations;
    dlg->Retirer = retirer;
    // The dialog's name list is filled before the current picture is previewed.
    for (const QString &picture : ListeImages(folder)) dlg->AjouteNom(picture);
    const QString current = CheminImage(folder, name);
    // The preview is loaded only when the name resolves to an existing file; otherwise the box
    // stays empty.
    if (!current.isEmpty() && QFileInfo(current).isFile()) ChargeImage(dlg->Img, current);
    dlg->exec();
    return dlg->Resultat;
}

bool ChargeImage(QLabel *box, const QString &path)
{
    // The file is read at the box's current size in physical pixels.
    const QImage image = LireImage(path, box->size() * box->devicePixelRatio());
    box->setScaledContents(true);
    if (image.isNull()) {
        box->clear();
        return false;
    }
    box->setPixmap(QPixmap::fromImage(image));
    return true;
}
