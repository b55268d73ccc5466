#pragma once
// The table file "Korvalo.kvl": a category's columns, entries and list settings as plain text
// (Windows-1252, or UTF-8 when a character does not fit, CR LF line ends). Version "2" lies in
// the working folder and is packed with the pictures into the archive that is the category
// file; version "1.4" is the category file itself.
#include <QByteArray>
#include <QString>

#include <memory>

class BlocOctets;
class KvlClass;
class KvlListModel;

// Writes the working folder's table, then replaces the category file (CheminReel, or the file it
// links to) by an archive of every non-hidden file of the working folder. False (the old file
// left as it was) when the category has no column or any step fails, a file of the working
// folder that cannot be read included; `error` then receives the cause, naming the file (empty
// for a category without column). Asks nothing and shows nothing: it may run off the interface
// thread.
bool SauverFormat2(KvlClass *category, QString *error = nullptr);
// Replaces the category file (or the file it links to) by the table alone, version "1.4". False
// when the category has no column or the file cannot be written (the old file is then left as it
// was), with the cause in `error`.
bool SauverFormat14(KvlClass *category, QString *error = nullptr);
// Reads the working folder's table into the category's list and fields; a refused file is
// reported to the user (msg50) and leaves an empty list. Memory is taken only for the entry
// lines present; a table that does not fit throws std::bad_alloc, the list left consistent.
void ChargerCategorie(KvlClass *category);
// The same from the table already in memory (the archive's entry inflated once): the list keeps
// the block, and its entries borrow their cells from it wherever they can.
void ChargerCategorie(KvlClass *category, std::shared_ptr<const BlocOctets> table);
// The text after the first "=", the whole line when it holds none.
QString ValeurApresEgal(const QString &line);

// A value or column name typed by the user that the table file could not keep as typed: the
// number of the message that refuses it (68 a "|", 120 a line break), 0 when it may be kept.
int RefusTexteTable(const QString &text);

// The table file's bytes for a list ("2" or "1.4" as the version). A "|" inside a value, a
// column name or a picture name is written as "¦" and a line break as a space, so that no
// field shifts; widths are whole twips.
QByteArray TableFileBytes(const KvlListModel &list, int dependantcol, const QString &version);

// Tests make the table reader throw std::bad_alloc, as when memory runs out, once it would
// reserve or hold more than this many entries (-1: no limit).
namespace KvlOpenTesting {
void setEntryLimit(qint64 entries);
}
