#include "LectureTexte.h"
#include "LanguePlugin.h"
#include "TablePlugin.h"
#include "TextCodec.h"

#include <cerrno>

#include <QFile>

BilanTexte LireTexteTabule(const QString &path, TableSink &sink)
{
    BilanTexte bilan;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        bilan.erreur = TableMessages::CauseOuverture(path, errno);
        return bilan;
    }
    const QStringList lines = TextCodec::splitLines(TextCodec::decode(f.readAll()));
    if (lines.isEmpty()) {
        bilan.erreur = LanguePlugin::Texte("PlainRows", "fichierVide", QStringLiteral("le fichier est vide"));
        return bilan;
    }
    // An empty first line would make a category without a column.
    if (lines.first().isEmpty()) {
        bilan.erreur = LanguePlugin::Texte("PlainRows", "titresVides",
                                          QStringLiteral("la première ligne, qui donne les titres des colonnes, est vide"));
        return bilan;
    }
    const QStringList titres = lines.first().split(u'\t');
    if (!sink.titres(titres)) return bilan;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty()) continue;
        QStringList champs = lines.at(i).split(u'\t');
        if (champs.size() > titres.size()) {
            if (bilan.lignesCoupees++ == 0) bilan.premiereCoupee = i + 1;
            champs.resize(titres.size());
        }
        if (!sink.ligne(champs)) break;
    }
    return bilan;
}
