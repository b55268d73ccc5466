#pragma once
// The readers whose repeated elements are read on several threads (Tellico entries, a table's
// rows): each input is read on one thread, then in small pieces on three, and the two readings
// must hand over the same calls and give the same cause.
#include "LectureClasseur.h"
#include "LectureParallele.h"
#include "RemiseCategorie.h"

#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace ParallelFuzz {

// Every call a reader makes, in order.
struct Journal : TableSink
{
    QStringList appels;
    bool titres(const QStringList &t) override
    {
        appels << QStringLiteral("T:") + t.join(u'|');
        return !t.isEmpty();
    }
    bool ligne(const QStringList &v) override
    {
        appels << v.join(u'|');
        return true;
    }
    bool ligneImage(const QStringList &v, const QString &image) override
    {
        appels << v.join(u'|') + u'#' + image;
        return true;
    }
    bool colonne(const QString &titre) override
    {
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
    ReglerLectureParallele({200, 0, 64});
    const QStringList seul = lire();
    ReglerLectureParallele({200, 3, 64});
    const QStringList plusieurs = lire();
    ReglerLectureParallele({});
    if (seul == plusieurs) return;
    // The first call that differs, for the report of the finding.
    qsizetype i = 0;
    while (i < seul.size() && i < plusieurs.size() && seul[i] == plusieurs[i]) ++i;
    std::fprintf(stderr, "call %lld of %lld/%lld differs:\n one thread: %s\n several:    %s\n", qlonglong(i), qlonglong(seul.size()),
                 qlonglong(plusieurs.size()), qPrintable(seul.value(i).left(300)), qPrintable(plusieurs.value(i).left(300)));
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
