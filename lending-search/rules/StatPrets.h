#pragma once
// The lending statistics of a category as one text: a heading, the totals, then for each borrower
// (in the order first met) the number of entries lent and the oldest and newest loan dates.
#include <QDate>
#include <QString>

class KvlClass;

namespace StatPrets {

// A day/month/year date as a text that sorts in date order: year, month and day, the day and the
// month padded to two digits (12/03/2005 and 12/3/2005 give 20050312). "" for a text of fewer
// than three "/"-separated parts: such a date orders nothing.
QString CmpDate(const QString &date);

// The report, each line ended by CR LF, its labels in the current language. Every lent entry
// counts, whatever its text or dependent value; a lent cell is split at " - " into the borrower's name and the loan date. A lent or dependent column that
// names no column counts as none. `aujourdhui` is the date the heading shows.
QString Rapport(const KvlClass &category, const QDate &aujourdhui);

} // namespace StatPrets
