#include "mImages.h"

#include "FichiersImages.h"
#include "frmChangeImage.h"
#include "frmRemplacerImg.h"
#include "frmSupprImg.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <memory>

qint16 DemandeSuppressionImage(const QString &path)
{
    auto dlg = std::make_unique<frmSupprImg>();
    ChargeImage(dlg->Img, path);
    dlg->exec();
    return dlg->Reponse;
}

bool SupprimeImage(const QString &path, qint16 &answer)
{
    return SupprimeImage(path, answer, DemandeSuppressionImage);
}

bool SupprimeImage(const QString &folder, const QString &name, qint16 &answer)
{
    return SupprimeImage(folder, name, answer, DemandeSuppressionImage);
}

bool DemandeRemplacementImage(const QString &existing, const QString &incoming)
{
    auto dlg = std::make_unique<frmRemplacerImg>();
    ChargeImage(dlg->Img[0], existing);
    ChargeImage(dlg->Img[1], incoming);
    dlg->exec();
    return dlg->Remplacer;
}

QString ChoisitImage(const QString &folder, const QString &name)
{
    auto dlg = std::make_unique<frmChangeImage>();
    dlg->Dossier = folder;
    for (const QString &picture : ListeImages(folder)) dlg->AjouteNom(picture);
    const QString current = CheminImage(folder, name);
    if (!current.isEmpty() && QFileInfo(current).isFile()) ChargeImage(dlg->Img, current);
    dlg->exec();
    return dlg->Resultat;
}

QImage LireImage(const QString &path, const QSize &boite)
{
    // Only plain files: opening a pipe would wait for a writer.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return QImage();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize taille = reader.size();   // from the header, without decoding the picture
    if (taille.isValid() && boite.width() > 0 && boite.height() > 0
        && (taille.width() > boite.width() || taille.height() > boite.height()))
        reader.setScaledSize(boite);
    return reader.read();
}

int RefusImageImportee(const QString &source)
{
    const QFileInfo fi(source);
    if (!fi.exists()) return 0;
    if (!fi.isFile()) return 122;
    QImageReader reader(source);
    reader.setDecideFormatFromContent(true);
    return reader.canRead() ? 0 : 121;
}

bool ChargeImage(QLabel *box, const QString &path)
{
    const QImage image = LireImage(path, box->size() * box->devicePixelRatio());
    box->setScaledContents(true);
    if (image.isNull()) {
        box->clear();
        return false;
    }
    box->setPixmap(QPixmap::fromImage(image));
    return true;
}
