#pragma once
// The monitor's texts: panel texts and program texts in the interface language as 8-bit text
// of its code page, filled by substitution (never used as printf formats), and names read from
// the program's configuration image.

#include <QByteArray>
#include <QString>
#include <cstdint>

// Panel text n (LanguageTexts) in the interface language.
QByteArray PanelText(int number);
// Program text n (InterfaceTexts) in the interface language.
QByteArray UiText(int number);
// A title number of the button table: bit 31 set names a program text, else a panel text.
QByteArray TitleText(uint32_t number);

// The text with every occurrence of placeholder replaced by with.
QByteArray Substitute(QByteArray text, const char* placeholder, const QByteArray& with);
// The text with every "%d" replaced by the decimal number.
QByteArray WithNumber(const QByteArray& text, int number);
// The text with every occurrence of piece removed.
QByteArray Without(QByteArray text, const char* piece);

// A 16-byte name of the configuration image at offset: up to its first zero byte, at most 16.
QByteArray CfgName(uint32_t offset);
inline QByteArray ZoneName(int zone) {
    return CfgName(10000 + 16 * uint32_t(zone));
}
inline QByteArray OutputName(int output) {
    return CfgName(9016 + 16 * uint32_t(output));
}
inline QByteArray AreaName(int area) {
    return CfgName(9360 + 16 * uint32_t(area));
}
inline QByteArray UserName(int user) {
    return CfgName(8180 + 16 * uint32_t(user));
}

// 8-bit text of the interface language as a QString, and back.
QString DecodeUi(const QByteArray& text);
QByteArray EncodeUi(const QString& text);
