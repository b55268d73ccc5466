#pragma once
// The comparison form of a text for finding duplicates: two texts are "the same" when they are
// equal once case, accents, spaces and punctuation are set aside. Only letters and digits stay,
// lower case (full case folding: "ß" and "ss" agree), accents and other marks dropped, ligatures
// spelt out ("œ" is "oe", "ﬁ" is "fi") and compatibility forms made plain (full-width letters,
// superscript digits). "Daft Punk", "daft-punk" and "DAFTPUNK" share one form; so do "Émile"
// and "emile".
//
// One table of the basic plane, made once on first use, gives every character's share; the
// characters beyond it are folded one by one. Safe to call from any thread.
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <string>

namespace ClefDoublon {

// Appends the comparison form of `text` to `out`; true when it added anything.
bool ajouter(QStringView text, std::u16string &out);
bool ajouter(QLatin1StringView text, std::u16string &out);

// The comparison form on its own.
QString clef(QStringView text);

// Whether two texts are the same for the duplicates rule.
bool egales(QStringView a, QStringView b);

} // namespace ClefDoublon
