#pragma once
// The compound document (OLE2 structured storage) that holds an `.xls` workbook: a header, a
// file allocation table spread over sectors (found through the header and the DIFAT chain),
// a directory, and a mini stream for the small streams. Read from bytes in memory; every
// sector index, chain and length is checked against the file, so that what is read never
// exceeds the file's own size and a damaged file ends with a cause, never a crash.
#include <QByteArray>
#include <QString>

namespace Cfb {

// Puts in `stream` the workbook stream ("Workbook", or "Book" for Excel 5/95) of the compound
// document `file`. Returns "" or the cause of the failure in words for the user.
QString fluxClasseur(const QByteArray &file, QByteArray *stream);

} // namespace Cfb
