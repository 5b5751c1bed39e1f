#pragma once
// The six fonts every window shares: face "Arial", heights in pixels, made for the character
// set of the interface language.

#include <QFont>

#include "orvanta/platform/wintypes.h"

enum class SharedFont { Normal12, Bold12, Normal14, Bold14, Bold16, Text };
inline constexpr int kSharedFontCount = 6;

// (Re)creates all six fonts for the character set; returns whether the last one (Text) exists.
BOOL CreateSharedFonts(BYTE charset);
// True once CreateSharedFonts has run.
bool SharedFontsExist();
// The character set the fonts were made for (0 before CreateSharedFonts).
BYTE SharedFontsCharset();
// A shared font; before CreateSharedFonts, the fonts of the default character set are made.
const QFont& GetSharedFont(SharedFont font);
