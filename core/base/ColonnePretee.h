#pragma once
// The lent column's name, and the one rule for writing a whole column at once.
//
// A category file always heads its lent column "Prêté", whatever the language, so that files stay
// the same bytes; users read it under their language's name (message 561: "Lent" in English).
// Every list, header, message or report a user reads names a column through Affiche(); nothing
// else changes a stored header. Header-only over the text service, which the plug-ins compile in.
#include "Textes.h"

#include <QString>

namespace ColonnePretee {

inline constexpr int MsgNomAffiche = 561;

// The header the file keeps for the lent column.
inline const QString &NomStocke()
{
    static const QString name = QStringLiteral("Prêté");
    return name;
}

// The lent column's name in the current language.
inline QString NomAffiche()
{
    return Texte(QStringLiteral("other"), QStringLiteral("msg%1").arg(MsgNomAffiche), NomStocke());
}

// What the user reads for a stored column header.
inline QString Affiche(const QString &header)
{
    return header == NomStocke() ? NomAffiche() : header;
}

// Whether a stored header is the lent column's.
inline bool EstPretee(const QString &header)
{
    return header == NomStocke();
}

// The name an English export gives the lent column, which every reader takes back as it.
inline const QString &NomAnglais()
{
    static const QString name = QStringLiteral("Lent");
    return name;
}

// Whether a name names the lent column, case and surrounding spaces aside: its stored name, its
// English one or its name in the current language. One rule for every road: a name the user
// gives a column (a new column, a renamed one, a split's or a copy's name) is refused, since such
// names are kept for the lent column alone; a column brought in under it (a file opened or
// imported, a conversion, a paste, a drop) is the lent column, never a second one of that name.
inline bool NomReserve(const QString &name)
{
    const QString n = name.trimmed();
    return n.compare(NomStocke(), Qt::CaseInsensitive) == 0 || n.compare(NomAnglais(), Qt::CaseInsensitive) == 0
           || n.compare(NomAffiche(), Qt::CaseInsensitive) == 0;
}

// A header read from outside, as the category keeps it: the lent column under its stored name.
inline QString TitreEntrant(const QString &header)
{
    return NomReserve(header) ? NomStocke() : header;
}

// Writing a whole column at once — a paste's or drop's mapping, an import by column names, a
// plug-in filling columns, a split or a copy of a column — may put the cells of the source column
// headed `source` into the destination column headed `destination` only when the destination is
// not the lent column or the source is itself a lent column: only lending writes loans. A lent
// column copied anywhere else becomes a plain column there.
inline bool EcritureEnBlocPermise(const QString &destination, const QString &source)
{
    return !EstPretee(destination) || EstPretee(source);
}

} // namespace ColonnePretee
