#pragma once
// The program's own interface texts: one table of 212 texts per interface language, each text
// 8-bit in the code page of its language, the interface language itself, and the filling of
// a text's placeholders.

#include <QString>
#include <QStringList>

inline constexpr int kInterfaceLanguageCount = 15;
inline constexpr int kInterfaceTextCount = 212;

// The fifteen tables, indexed by interface language; InterfaceTexts[l][n] is text n.
extern const char* const* const InterfaceTexts[kInterfaceLanguageCount];

// The interface language 0-14: the profile value "Language" of "Settings", read at the first
// call and kept for the rest of the run; a value outside 0-14 is taken as 0.
unsigned GetInterfaceLanguage();
// Reads "Language" again and keeps it (the start-up reads it once; tests read it anew).
unsigned ReadInterfaceLanguage();

// Text of a number in the interface language. The two highest bits of the number are ignored;
// a number outside the table gives an empty text.
const char* GetInterfaceText(int number);
// The same text decoded from its code page.
QString InterfaceText(int number);

// "%s" placeholders of a text filled in order; placeholders beyond the arguments stay as
// they are, so a translated text can never read an argument it was not given.
QString FillTextArguments(const QString& format, const QStringList& arguments);
