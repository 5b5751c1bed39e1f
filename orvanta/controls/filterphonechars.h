#pragma once
// Telephone numbers typed into the editors keep only the characters a dialler understands.

#include <QString>

// Removes, in place, every character other than the digits 0-9, space, "+", "-", "(" and ")".
void FilterPhoneChars(QString& text);
