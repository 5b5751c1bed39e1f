#pragma once
// Telephone numbers typed into the editors and the connection dialog keep only the characters
// a dialler understands.

#include <QString>

// Removes, in place, every character other than the digits 0-9, space, "+", "-", "(" and ")".
void FilterPhoneChars(QString& text);

// The text of an edit that changed before into after, with what the edit put in passed through
// FilterPhoneChars and the rest kept as it was, so that a number stored before holding other
// characters is not changed by a key typed into it. cursor, where the edit left it, is moved
// past what the filter took out.
QString FilterTypedPhoneChars(const QString& before, const QString& after, int& cursor);
