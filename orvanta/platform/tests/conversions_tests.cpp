// Colours, dialog units and code pages.

#include <gtest/gtest.h>

#include <QFont>

#include "orvanta/platform/codepage.h"
#include "orvanta/platform/colorref.h"
#include "orvanta/platform/dialogex.h"

// Checks the conversions between Windows-style values and Qt's: packed colours, dialog units and
// text in a code page. The tests share no variables and mostly run tables of exact values through
// free functions; only the font test settles for comparisons. Colours and the letters of the code
// pages go there and back, so both directions must agree: 0x604020 splits into red 0x20 = 32,
// green 0x40 = 64 and blue 0x60 = 96, and packs to the same value again.
TEST(ColorRef, ConvertsBothWaysWithRedInTheLowByte) {
    struct Case {
        COLORREF value;
        int r, g, b;
    };
    for (const Case& c :
         {Case{0x604020, 32, 64, 96}, Case{0xB6927A, 122, 146, 182}, Case{0xFFE7D9, 217, 231, 255},
          Case{0xC00000, 0, 0, 192}, Case{0xFFFFFF, 255, 255, 255}, Case{0, 0, 0, 0}}) {
        const QColor q = ToQColor(c.value);
        EXPECT_EQ(q, QColor(c.r, c.g, c.b)) << std::hex << c.value;
        EXPECT_EQ(FromQColor(q), c.value) << std::hex << c.value;
        EXPECT_EQ(RGB(c.r, c.g, c.b), c.value);
    }
}

TEST(DialogUnits, ScaleByQuarterWidthAndEighthHeightRounded) {
    struct Case {
        CRect dlu;
        QSize base;
        CRect px;
    };
    // Each edge is scaled by itself, x by width / 4 and y by height / 8. In the second row 57 * 6
    // / 4 = 85.5 gives 86, so halves go up, while the top edge, 7 * 13 / 8 = 11.375, gives 11.
    const Case cases[] = {
        {CRect(0, 0, 4, 8), QSize(6, 13), CRect(0, 0, 6, 13)},
        {CRect(7, 7, 57, 21), QSize(6, 13), CRect(11, 11, 86, 34)},  // 10.5 and 34.125 round
        {CRect(236, 22, 236, 22), QSize(8, 16), CRect(472, 44, 472, 44)},
        {CRect(1, 1, 1, 1), QSize(5, 12), CRect(1, 2, 1, 2)},  // 1.25 -> 1, 1.5 -> 2
    };
    for (const Case& c : cases) {
        const CRect got = DialogUnitsToPixels(c.dlu, c.base);
        EXPECT_EQ(got, c.px) << c.dlu.left << "," << c.dlu.top << " -> " << got.left << ","
                             << got.top << "," << got.right << "," << got.bottom;
    }
}

TEST(DialogUnits, BaseUnitsGrowWithTheFont) {
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPointSize(8);
    QFont large = small;
    large.setPointSize(16);
    // The exact pixels depend on the fonts installed, so only lower bounds and growth from 8 to 16
    // points are checked.
    const QSize a = DialogBaseUnitsOf(small), b = DialogBaseUnitsOf(large);
    EXPECT_GT(a.width(), 3);
    EXPECT_GT(a.height(), 8);
    EXPECT_GT(b.width(), a.width());
    EXPECT_GT(b.height(), a.height());
}

TEST(CodePages, ByLanguageAndByCharacterSet) {
    const int byLanguage[15] = {1252, 1252, 1255, 1252, 1251, 1252, 1252, 1252,
                                1253, 1254, 1252, 1252, 1250, 1250, 1250};
    // The index is the language number; one outside 0 to 14 falls back to 1252, as the two checks
    // after the loop show.
    for (int l = 0; l < 15; ++l) EXPECT_EQ(CodePageForLanguage(l), byLanguage[l]) << l;
    EXPECT_EQ(CodePageForLanguage(-1), 1252);
    EXPECT_EQ(CodePageForLanguage(15), 1252);
    struct Case {
        int charset, codePage;
    };
    for (const Case& c : {Case{177, 1255}, Case{204, 1251}, Case{161, 1253}, Case{162, 1254},
                          Case{238, 1250}, Case{0, 1252}, Case{1, 1252}})
        EXPECT_EQ(CodePageForCharset(c.charset), c.codePage) << c.charset;
}

TEST(CodePages, DecodeAndEncodeTheLettersOfEachPage) {
    struct Case {
        int codePage;
        const char* bytes;
        const char* utf8;
    };
    const Case cases[] = {
        {1255, "\xE0\xE1\xF9", "אבש"},
        {1251, "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
        {1253, "\xC1\xE8\xDE\xED\xE1", "Αθήνα"},
        {1254, "\xDE\xFE\xD0\xF0\xDD\xFD", "ŞşĞğİı"},
        {1250, "\x8A\x9A\xC8\xE8\xD8\xF8", "ŠšČčŘř"},
        {1252, "\x80\xE9\xFC", "€éü"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.utf8);
        EXPECT_EQ(DecodeCodePage(c.bytes, c.codePage), text) << c.codePage;
        // QByteArray(c.bytes) measures up to the terminating NUL, which works because no row holds
        // a zero byte.
        EXPECT_EQ(EncodeCodePage(text, c.codePage), QByteArray(c.bytes)) << c.codePage;
    }
}

TEST(CodePages, DecodeStopsAtNulAndEncodeMarksMissingCharacters) {
    // The length of 14 takes in the NUL and the seven bytes after it, so the cut at "Zone 1" is
    // the decoder's doing and not the view's.
    EXPECT_EQ(DecodeCodePage(QByteArrayView("Zone 1\0garbage", 14), 1252),
              QStringLiteral("Zone 1"));
    EXPECT_EQ(EncodeCodePage(QString::fromUtf8("Zone א 1"), 1251), QByteArray("Zone ? 1"));
    // The emoji is two UTF-16 units in a QString but must give one question mark, so the encoder
    // has to treat a surrogate pair as one character.
    EXPECT_EQ(EncodeCodePage(QString::fromUtf8("a😀b"), 1252), QByteArray("a?b"));
    EXPECT_EQ(EncodeCodePage(QString(), 1255), QByteArray());
}
