#pragma once
// The program's messages: every key "msg<number>" with its French default, kept in one place
// so that call sites and the recorded defaults of lang/default.ini never drift apart.
#include <QList>
#include <QString>

namespace MessageTable {

// French default of message `number`. Variant 1 is the second default of a key that two call
// sites use with different texts (msg50, msg98); other keys ignore the variant. A number that
// is not in the table gives a null string.
QString defaultText(int number, int variant = 0);
// True when the number is one of the program's messages.
bool contains(int number);
// Every message number, in increasing order.
QList<int> numbers();

} // namespace MessageTable
