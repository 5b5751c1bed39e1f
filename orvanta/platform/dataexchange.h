#pragma once
// Data exchange of number edits with the standard checks: an edit that takes digits only, and
// the exchange of its text with an unsigned member, refused with the standard message when the
// text is not a number or lies outside the member's range.

#include <QString>

#include "orvanta/platform/wintypes.h"

class CDialogEx;
class QLineEdit;

// A single-line edit that accepts decimal digits only (typed or pasted).
QLineEdit* NewDigitsEdit();

// The standard messages of a refused number.
QString PositiveIntegerMessage();
QString IntegerRangeMessage(unsigned minimum, unsigned maximum);

// save FALSE: the value into edit id as decimal. save TRUE: the edit's text into value when it
// is a number from minimum to maximum, checked in full (a long number never wraps into the
// range); otherwise the standard message, the focus on the edit, the exchange refused and the
// value unchanged. Nothing happens once the exchange has been refused.
void ExchangeUnsigned(CDialogEx* dialog, int id, bool save, unsigned& value, unsigned minimum,
                      unsigned maximum);
