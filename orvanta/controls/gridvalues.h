#pragma once
// The wizard grid's value texts: what an edit stores for each kind of cell, and the date or
// time a picker opens at.

#include <QByteArray>
#include <QDateTime>

// Decimal digits of the text, as a number written "%d"; no digits give "0", a number past
// 32 bits stores 2147483647.
QByteArray GridDecimalText(const QByteArray& edited);
// Hexadecimal digits of the text, as a number written "%X"; none give "0", a number past
// 32 bits stores FFFFFFFF.
QByteArray GridHexText(const QByteArray& edited);
// Decimal digits of the text packed as a code, written without the leading F nibbles: "0123"
// stays "0123", an empty text stays empty.
QByteArray GridDigitsText(const QByteArray& edited);
// The text without "|".
QByteArray GridPlainText(const QByteArray& edited);

// The text a picker opens with: the cell text, or the typed digits in place of its first two
// characters.
QByteArray GridPickerText(const QByteArray& cellText, const QByteArray& typed);
// "%d.%d.%d" as day, month, year: a day outside 1 to 31 and a month outside 1 to 12 become 1,
// a year outside 2013 to 2100 becomes 2014 (a field that cannot be read counts as outside);
// the date is normalised (31.02 is 2 or 3 March), the time of day is now's.
QDateTime GridPickerDate(const QByteArray& text, const QTime& now);
// "%d:%d:%d" as hour, minute, second on the given day, normalised; a field that cannot be
// read counts as 0.
QDateTime GridPickerTime(const QByteArray& text, const QDate& today);
