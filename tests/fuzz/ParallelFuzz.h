#pragma once
// The readers of XML parts (Tellico entries, a table's rows): each input is read with the part
// parsed on the reading thread in large blocks, then inflated and parsed on threads of their own
// in tiny blocks, and the two readings must hand over the same calls and give the same cause.
// Whatever the input, the titles come once and first, and no row is wider than they are.
#include "LectureClasseur.h"
#include "LectureExpat.h"
#include "RemiseCategorie.h"

#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace ParallelFuzz {

// Every call a reader makes, in order.
struct Journal : TableSink
{
    QStringList appels;
    qsizetype colonnes = -1;
    bool titres(const QStringList &t) override
    {
        if (colonnes >= 0) std::abort();   // the titles come once, before every row
        colonnes = t.size();
        appels << QStringLiteral("T:") + t.join(u'|');
        return !t.isEmpty();
    }
    bool ligne(const QStringList &v) override
    {
        if (colonnes < 0 || v.size() > colonnes) std::abort();
        appels << v.join(u'|');
        return true;
    }
    bool ligneImage(const QStringList &v, const QString &image) override
    {
        if (colonnes < 0 || v.size() > colonnes) std::abort();
        appels << v.join(u'|') + u'#' + image;
        return true;
    }
    bool colonne(const QString &titre) override
    {
        ++colonnes;
        appels << QStringLiteral("C:") + titre;
        return true;
    }
    bool cellule(qint64 ligne, int colonne, const QString &valeur) override
    {
        appels << QStringLiteral("L%1:%2:").arg(ligne).arg(colonne) + valeur;
        return true;
    }
};

// `lire` reads the input and answers its calls and its cause as one list.
template <class Lire>
void deuxFois(Lire lire)
{
    ReglerLectureXml({std::numeric_limits<qint64>::max(), 64 * 1024});
    const QStringList seul = lire();
    ReglerLectureXml({0, 61});
    const QStringList fils = lire();
    ReglerLectureXml({});
    if (seul == fils) return;
    // The first call that differs, for the report of the finding.
    qsizetype i = 0;
    while (i < seul.size() && i < fils.size() && seul[i] == fils[i]) ++i;
    std::fprintf(stderr, "call %lld of %lld/%lld differs:\n one thread: %s\n threads:    %s\n", qlonglong(i), qlonglong(seul.size()),
                 qlonglong(fils.size()), qPrintable(seul.value(i).left(300)), qPrintable(fils.value(i).left(300)));
    std::abort();
}

// The .ods reader over an archive, both ways: a failure is always told in words, and a table
// that ended was read without one.
inline void lireOds(const QByteArray &archive)
{
    deuxFois([&] {
        Journal sink;
        MiseEnTableau table(sink);
        const QString cause = LireOdsDonnees(archive, table);
        if (!cause.isEmpty() && table.etat() == MiseEnTableau::Etat::Fini) std::abort();
        return sink.appels << cause;
    });
}

} // namespace ParallelFuzz
