#pragma once
// What the `.xls` reader throws inside itself when the bytes cannot be what they claim; the
// entry points catch it and hand its cause to the user.
#include <QString>
#include "TexteTableaux.h"

struct XlsErreur
{
    QString cause;
};

// A damaged workbook: "le classeur Excel est endommagé : <detail>".
[[noreturn]] inline void endommage(const QString &detail)
{
    throw XlsErreur{TexteClasseur("cause46", QStringLiteral("le classeur Excel est endommagé : %1")).arg(detail)};
}
