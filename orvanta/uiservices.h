#pragma once
// Services every window uses: the program's message box, the sending of one field of a panel
// structure, the packing of the panel clock and the names of keypad and pendant commands.

#include <QString>
#include <cstddef>

#include "orvanta/platform/messagebox.h"
#include "orvanta/platform/wintypes.h"

class QWidget;

// Modal message box owned by the window (or none) with the program's colours; icon, when not
// 0, is the image resource that replaces the standard icon. Returns the button pressed.
int ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, UINT style,
                   UINT icon = 0);
int ShowMessageBoxByHandle(QWidget* owner, const QString& text, const QString& caption, UINT style,
                           UINT icon = 0);
// The same; shown gets the box once it is up, so that the owner can close it while it runs.
int ShowMessageBoxKeeping(QWidget* owner, const QString& text, const QString& caption, UINT style,
                          MessageBoxRequest::ShownBox shown);

// Sends one field of a panel structure with SendCustomInfo: length 0 sets bits and 0xFFFF
// resets bits of a 4-byte word, 1, 2 or 4 writes a value of that size (the bytes of value,
// lowest first), any other length the bytes of the program's own image of the structure at
// the offset. A field outside the structure is not sent (result 0).
int SendPanelField(int ignored, BYTE structure, WORD offset, WORD length, DWORD value);

// Packed BCD of a value 0-99.
int ByteToBcd(int value);
// The character set of the rich tooltips by interface language: Hebrew 177, Russian 204,
// Greek 161, Turkish 162, every other language 1.
BYTE TooltipCharset(unsigned language);
// Date {century, year in century, month, day, day of week} and time {hour, minute, second}
// for the panel clock; out[0] holds the date, out[1] the day and time. Returns out[1].
DWORD PackDateTimeBcd(const BYTE date[5], const BYTE time[3], DWORD out[2]);

// The name of a keypad control-menu command 0-30 in the interface language, cut to size - 1
// and terminated. False (out untouched) for another code, a null buffer or a size of 0.
BOOL GetKeypadCommandName(int code, char* out, size_t size);
// The name of a pendant-button command 0-33; out is emptied first. False for another code.
BOOL GetPendantCommandName(int code, QString* out);

// A text with its first "%d" replaced by the number; other characters are copied as they are,
// so a text can never read an argument it was not given.
QByteArray FormatNumberText(const char* format, int number);
