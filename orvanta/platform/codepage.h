#pragma once
// 8-bit text of the panel, the configuration image and the configuration files is held in the
// code page of its language. These helpers are the one place where it meets QString.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Windows code page of an interface language 0-14 (Hebrew 1255, Russian 1251, Greek 1253,
// Turkish 1254, Hungarian, Polish and Czech 1250, every other language 1252).
int CodePageForLanguage(int language);
// Code page of a font character set (177 Hebrew, 204 Russian, 161 Greek, 162 Turkish,
// 238 Central European; anything else 1252).
int CodePageForCharset(int charset);

// Decodes 8-bit text of a code page; stops at the first NUL byte.
QString DecodeCodePage(QByteArrayView bytes, int codePage);
// Encodes text into a code page; characters the code page lacks become '?'.
QByteArray EncodeCodePage(const QString& text, int codePage);

// Whether 8-bit Hebrew text (code page 1255) holds a right-to-left letter: a byte of 0x80 or
// more. A text without one (the English interface texts, Latin names) reads left to right.
inline bool HoldsRightToLeftLetter(QByteArrayView bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}
