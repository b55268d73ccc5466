#pragma once
// Texts compared as a reader compares them: case and accents aside. "Élégie", "elegie" and
// "ÉLÉGIE" fold to the same text; ligatures open up ("cœur" → "coeur", "Straße" → "strasse"),
// compatibility forms take their plain form ("ﬁ" → "fi", "²" → "2"), and control characters
// become spaces. Everything else (spaces, punctuation, digits) stays as it is, so the filter and
// the duplicates search apply their own rules on top of the same fold.
#include <QString>
#include <QStringView>
#include <string>

// The folded form of a text.
QString ReplierTexte(QStringView texte);

// Appends the folded form of a text as UTF-8 to out: the form the filter's index keeps and
// compares bytes of. A Latin-1 text folds through a table, one byte at a time.
void AjouterReplie(QStringView texte, std::string &out);
void AjouterReplie(QLatin1StringView texte, std::string &out);
