#include "LectureTexte.h"
#include "LanguePlugin.h"
#include "TablePlugin.h"
#include "TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <QFile>

BilanTexte LireTexteTabule(const QString &path, TableSink &sink)
{
    BilanTexte bilan;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        bilan.erreur = TableMessages::CauseOuverture(path, errno);
        return bilan;
    }
    // "Unicode text" as spreadsheet programs save it is UTF-16 with its byte-order mark.
    const QStringList lines = TextCodec::splitLines(TextCodec::decodeByMark(f.readAll()));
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
    qint64 vides = 0;   // blank lines met since the last entry
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // A line of nothing but tabs is as blank as an empty one; those between entries are
        // counted, those after the last one end the file.
        if (std::all_of(lines.at(i).cbegin(), lines.at(i).cend(), [](QChar c) { return c == u'\t'; })) {
            ++vides;
            continue;
        }
        bilan.lignesVides += std::exchange(vides, 0);
        QStringList champs = lines.at(i).split(u'\t');
        if (champs.size() > titres.size()) {
            if (bilan.lignesCoupees++ == 0) bilan.premiereCoupee = i + 1;
            champs.resize(titres.size());
        }
        if (!sink.ligne(champs)) break;
    }
    return bilan;
}
