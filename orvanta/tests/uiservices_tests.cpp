// The shared services: fonts, message box, panel field, clock packing, command names.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "orvanta/interfacetexts.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/sharedfonts.h"
#include "orvanta/tests/testsupport.h"
#include "orvanta/uiservices.h"
#include "paneldata/structures.h"

class Services : public ProgramTest {};

TEST_F(Services, SharedFontsAreRemadeForTheNewCharacterSet) {
    // Made first for another character set, so the checks below fail if the second call keeps the
    // old fonts.
    CreateSharedFonts(238);
    CreateSharedFonts(177);
    EXPECT_EQ(SharedFontsCharset(), 177);
    struct Case {
        SharedFont font;
        int height;
        bool bold;
    };
    const Case cases[] = {{SharedFont::Normal12, 12, false}, {SharedFont::Bold12, 12, true},
                          {SharedFont::Normal14, 14, false}, {SharedFont::Bold14, 14, true},
                          {SharedFont::Bold16, 16, true},    {SharedFont::Text, 14, false}};
    for (const Case& c : cases) {
        const QFont& f = GetSharedFont(c.font);
        EXPECT_EQ(f.pixelSize(), c.height) << int(c.font);
        EXPECT_EQ(f.bold(), c.bold) << int(c.font);
        EXPECT_EQ(f.family(), QStringLiteral("Arial"));
    }
    // Text is the size that depends on the character set: 14 px for 177 above, 12 px for 204 here.
    CreateSharedFonts(204);
    EXPECT_EQ(GetSharedFont(SharedFont::Text).pixelSize(), 12);
}

TEST_F(Services, MessageBoxAddsTheFlagsAndTheProgramsColours) {
    // IDNO differs from the recorder's default of IDYES for this style, so the result proves that
    // the queued answer came through.
    boxes.Answer(IDNO);
    EXPECT_EQ(ShowMessageBox(nullptr, QStringLiteral("text"), QStringLiteral("caption"),
                             MB_YESNO | MB_ICONQUESTION, 129),
              IDNO);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const MessageBoxRequest& r = boxes.Boxes()[0];
    EXPECT_EQ(r.style, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST | MB_SETFOREGROUND);
    EXPECT_EQ(r.iconResource, 129);
    EXPECT_EQ(r.textColor, QColor(0, 0, 0x40));
    EXPECT_EQ(r.backgroundColor, QColor(0x80, 0xA0, 0xD0));
}

namespace {

struct SentField {
    int structure, offset, length, count;
    std::vector<uint8_t> data;
};
// Global because RecordSend is handed over as a plain function, which cannot capture state. Each
// test clears it before use.
std::vector<SentField> g_sent;

int RecordSend(int structure, int offset, int length, const void* data, int count) {
    const auto* p = static_cast<const uint8_t*>(data);
    // Copies the bytes during the call, so the record does not depend on the sender's buffer
    // afterwards. It takes length bytes; count is only noted.
    g_sent.push_back({structure, offset, length, count, std::vector<uint8_t>(p, p + length)});
    return 1;
}

}  // namespace

TEST_F(Services, SendPanelFieldChoosesTheBytesByLength) {
    HalvoranLinkApi api = NoopLinkApi();
    api.SendCustomInfo = &RecordSend;
    SetLinkApi(api);
    // Marks bytes 100 to 115 of STAT with A0 to AF, so a block read from the structure cannot be
    // mistaken for bytes of the value argument.
    for (int i = 0; i < 16; ++i) paneldata::STAT[100 + i] = uint8_t(0xA0 + i);
    struct Case {
        WORD length;
        int sentLength;
        std::vector<uint8_t> bytes;
    };
    // The value 0x01020304 goes out lowest byte first: length 1 sends 04, length 2 sends 04 03.
    // Lengths 0 and 0xFFFF both send all four bytes, while 16 sends the block from STAT instead of
    // the value.
    const Case cases[] = {
        {0, 4, {0x04, 0x03, 0x02, 0x01}},
        {0xFFFF, 4, {0x04, 0x03, 0x02, 0x01}},
        {1, 1, {0x04}},
        {2, 2, {0x04, 0x03}},
        {4, 4, {0x04, 0x03, 0x02, 0x01}},
        {16,
         16,
         {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE,
          0xAF}},
    };
    for (const Case& c : cases) {
        g_sent.clear();
        EXPECT_EQ(SendPanelField(99, 1, 100, c.length, 0x01020304), 1);
        ASSERT_EQ(g_sent.size(), 1u);
        EXPECT_EQ(g_sent[0].structure, 1);
        EXPECT_EQ(g_sent[0].offset, 100);
        EXPECT_EQ(g_sent[0].length, c.sentLength) << c.length;
        // The count keeps the length as asked for: 0xFFFF arrives as 65535 although only 4 bytes
        // are sent.
        EXPECT_EQ(g_sent[0].count, int(c.length));
        EXPECT_EQ(g_sent[0].data, c.bytes) << c.length;
    }
}

TEST_F(Services, SendPanelFieldRefusesABlockOutsideTheStructure) {
    HalvoranLinkApi api = NoopLinkApi();
    api.SendCustomInfo = &RecordSend;
    SetLinkApi(api);
    g_sent.clear();
    // The block would end at 170 + 16 = 186. Both refusals return 0 without calling the link
    // function.
    EXPECT_EQ(SendPanelField(0, 3, 170, 16, 0), 0);  // KSTAT is 172 bytes
    EXPECT_EQ(SendPanelField(0, 40, 0, 16, 0), 0);   // no such structure
    EXPECT_TRUE(g_sent.empty());
}

TEST_F(Services, BcdAndTheClockWords) {
    struct Case {
        int value, bcd;
    };
    // 0x114 is 276, but only its low byte 0x14 counts: that is 20, hence 0x20.
    for (const Case& c : {Case{0, 0x00}, Case{9, 0x09}, Case{10, 0x10}, Case{25, 0x25},
                          Case{99, 0x99}, Case{0x114, 0x20}})
        EXPECT_EQ(ByteToBcd(c.value), c.bcd) << c.value;
    const BYTE date[5] = {20, 14, 3, 25, 3};  // Tuesday 2014-03-25
    const BYTE time[3] = {14, 7, 9};
    DWORD out[2] = {};
    // The second word packs day, hour, minute and second as 25 14 07 09 and is also the return
    // value. The first starts with the century and year, 20 14; month and weekday are both 3 here,
    // so this date cannot show their order.
    EXPECT_EQ(PackDateTimeBcd(date, time, out), 0x25140709u);
    EXPECT_EQ(out[0], 0x20140303u);
    EXPECT_EQ(out[1], 0x25140709u);
}

TEST_F(Services, KeypadCommandNames) {
    char out[64];
    struct Case {
        int code;
        const char* name;
    };
    for (const Case& c : {Case{0, "Arm"}, Case{7, "Chime"}, Case{15, "Switch output 1"},
                          Case{30, "Switch output 16"}}) {
        ASSERT_TRUE(GetKeypadCommandName(c.code, out, sizeof out)) << c.code;
        EXPECT_STREQ(out, c.name);
    }
    // A marker that shows refused codes leave the caller's buffer as it was.
    std::strcpy(out, "untouched");
    EXPECT_FALSE(GetKeypadCommandName(31, out, sizeof out));
    EXPECT_FALSE(GetKeypadCommandName(-1, out, sizeof out));
    EXPECT_STREQ(out, "untouched");
    // Room for six characters and the terminator: the name is cut to "Switch" and the call still
    // succeeds.
    char small[7];
    ASSERT_TRUE(GetKeypadCommandName(15, small, sizeof small));
    EXPECT_STREQ(small, "Switch");
    EXPECT_FALSE(GetKeypadCommandName(15, nullptr, 10));
}

TEST_F(Services, PendantCommandNames) {
    // Filled beforehand so that the last check can see it emptied: unlike the keypad version, a
    // refused code clears the output.
    QString out = QStringLiteral("old");
    struct Case {
        int code;
        const char* name;
    };
    for (const Case& c : {Case{0, "Not in use"}, Case{6, "Arm area 1"}, Case{13, "Stay arm area 4"},
                          Case{17, "Disarm area 4"}, Case{33, "Switch output 16"}}) {
        ASSERT_TRUE(GetPendantCommandName(c.code, &out)) << c.code;
        EXPECT_EQ(out, QString::fromLatin1(c.name));
    }
    EXPECT_FALSE(GetPendantCommandName(34, &out));
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(Services, FormattingFillsOnlyTheFirstNumber) {
    EXPECT_EQ(FormatNumberText("Zone %d", 7), QByteArray("Zone 7"));
    // Only the first %d is replaced; the %s before it and the %d after it stay as plain text.
    EXPECT_EQ(FormatNumberText("%s %d %d", 3), QByteArray("%s 3 %d"));
    EXPECT_EQ(FormatNumberText("Arm", 1), QByteArray("Arm"));
    EXPECT_EQ(FormatNumberText(nullptr, 1), QByteArray());
}
