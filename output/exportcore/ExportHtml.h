#pragma once
// The two HTML pages of the export: the page with pictures (one row per entry, its picture on
// the left, the chosen columns as labelled paragraphs, pictures copied into "images/" beside the
// page) and the plain table without pictures.
//
// Category data (values, headers, name, anchors) is escaped before it goes into a page, so an
// entry holding "<" or "&" shows as typed instead of breaking the page; the page's own markup is
// written as is. The picture page is Windows-1252 and declares it (what the code page cannot
// hold becomes a numeric reference); the table page declares no character set and is written in
// ASCII alone, every other character as a numeric reference.
#include <QString>
#include <QStringList>

struct DemandeExport;
class SortieExport;

// What the picture page added to the output folder during one export: the pictures it copied
// into images/, and the folder itself when the export made it. A failed export takes them away
// again, so it leaves the folder as it found it; a file that was there before is never touched.
struct AjoutsImages
{
    QString dossierCree;     // "images/" with its path, when this export made it
    QStringList fichiers;    // full paths of the pictures this export copied
    // Why images/ could not be made or a picture not copied into it: a page whose pictures
    // are not beside it is not written.
    QString echec;

    void retirer();
};

// The accented small letters as HTML entities, "œ" as "oe"; nothing else changes.
QString EntitesHtml(const QString &text);
// Every character outside ASCII as a numeric character reference ("&#233;"; a lone surrogate
// as "&#65533;"), for a page that declares no character set.
QString ReferencesAscii(const QString &text);
// "&", "<", ">" and the double quote as entities.
QString EchapperHtml(const QString &text);

// Copies the entry's picture into the pictures folder and returns the name it has there: the
// same name, or the first free "0" + name, "1" + name… when a different file already holds the
// name (an identical file is used again; no file is ever replaced). A picture missing from the
// working folder keeps its own name, and a name that is not a bare file name is never copied.
// A picture copied (not found there already) is recorded in `ajouts`; one that cannot be copied
// sets its `echec`.
QString CopierImage(const QString &workingFolder, const QString &picturesFolder, const QString &name,
                    AjoutsImages *ajouts = nullptr);

// Stops at images/ or a picture that cannot be put beside the page, the cause in
// demande.ajouts->echec (EcrireExport then drops the page).
void EcrireHtmlAvecImages(const DemandeExport &demande, SortieExport &out);
void EcrireHtmlSansImages(const DemandeExport &demande, SortieExport &out);
