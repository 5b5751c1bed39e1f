#pragma once
// The value texts of the table's cells: numbers shown through a caller's format that may
// hold one number conversion and nothing else, bounded readers of edited numbers and codes,
// and date patterns of five fields.

#include <QByteArray>
#include <cstdint>

#include "orvanta/controls/celltime.h"

// The value through the format when it holds exactly one number conversion (d, i, u, x, X or
// o, with flags, a width and a precision below 100) among plain characters and "%%";
// through defaultFormat ("%d" or "%X") for any other format, an empty one included.
QByteArray FormatCellNumber(const QByteArray& format, int value, const char* defaultFormat);

// An edited decimal, already reduced to digits and '-': a sign and digits, at most 9
// characters read. An empty text, and one that does not begin with a number (a lone "-"),
// give 0.
int ReadCellDecimal(const QByteArray& filtered);
// Edited hexadecimal digits; empty gives 0, a value past 32 bits 0xFFFFFFFF.
uint32_t ReadCellHex(const QByteArray& filtered);
// Edited digits of a code: the first 8, with F in front up to 8 nibbles; empty gives
// 0xFFFFFFFF (no code).
uint32_t ReadCellCode(const QByteArray& digits);
// "%08X" of a code without its leading F digits: 0xFFFFFFFF shows as empty.
QByteArray FormatCellCode(uint32_t code);

// The text with only the characters the test keeps, in their order.
QByteArray KeepOnly(const QByteArray& text, bool (*keep)(char));
bool IsDecimalDigit(char c);
bool IsHexDigit(char c);
bool IsDecimalOrMinus(char c);

// A date pattern: "dd" the day, "MM" the month, "yyyy" the year, "HH" the hour and "mm" the
// minute, each of two digits (the year four), found in that order; every other character
// is shown as it is.
QByteArray FormatCellDate(const QByteArray& pattern, CTime time);
