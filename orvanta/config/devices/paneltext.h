#pragma once
// Texts of the device dialogs, decoded for the widgets: panel texts (LanguageTexts) and
// interface texts in the interface language, with a number put in place of their first "%d".

#include <QString>

// Panel text of a number in the interface language.
QString PanelString(int number);
// The same with its first "%d" replaced by value.
QString PanelStringWithNumber(int number, int value);
// Interface text of a number with its first "%d" replaced by value.
QString InterfaceTextWithNumber(int number, int value);
