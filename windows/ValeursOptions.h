#pragma once
// What the options dialog shows and stores, without its widgets: the values read from the
// options store with their defaults, the write of OK in its fixed order, and the sample font
// that the font buttons write at once.
#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>
#include <functional>

struct ValeursOptions
{
    // Check boxes: 0 unticked, 1 ticked.
    int verifierAssociation = 1;   // VerrifAssociation
    int astucesAuDemarrage = 1;    // ShowTipsAtStartup, stored inverted
    int ouvrirDernier = 0;         // OpenLastFile
    int infobulles = 0;            // showInfobulles
    int commentaires = 1;          // commentAtStartup
    int avantImpression = 1;       // MessageImprim
    int editionMultiple = 1;       // MessageEditMulti
    int avertirDoublon = 0;        // AvertirDoublon: an added entry equal to one already there
    int sauvegardes = 0;           // SauvegardeLBK
    bool chaqueEnregistrement = false;   // SauvegardeLBK_1: optDetail(0) chosen
    QString dossierTemp;           // the temp root in use, not the stored value
    QString email;                 // VotreEmail
    QString smtp;                  // VotreSmtp

    static ValeursOptions Lire();
    // Writes the keys of OK, in their fixed order, through `ecrire` (the options store
    // when none is given).
    using Ecrivain = std::function<void(const QString &key, const QVariant &value)>;
    void Ecrire(const Ecrivain &ecrire = {}) const;
};

struct PoliceExemple
{
    bool gras = false;
    bool italique = false;
    QString nom = QStringLiteral("MS Sans Serif");
    double taille = 8.25;
    quint32 couleur = 0;   // 0x00BBGGRR

    static PoliceExemple Lire();
    // Writes FontBold, FontItalic ("1"/"0"), FontName, FontSize (with "."), FontColor.
    void Ecrire() const;
    // The settings "Re Init Font" writes.
    static PoliceExemple Defaut() { return {}; }

    QFont police() const;
    QColor couleurTexte() const;
    // Takes name, size, bold and italic from a font and the colour as 0x00BBGGRR.
    void prendre(const QFont &font, const QColor &colour);
};
