/*
 * Gathers small helpers that turn the callers' plain values into what the message box, the panel
 * link and the text tables take. The message box functions all build one request through
 * ProgramBox and run it. A panel field is sent either from the bytes of a given value or straight
 * from the program's image of the structure. Command names go from a code to a text number and an
 * offset, then through the language table and FormatNumberText; the keypad name stays in the
 * table's bytes, while the pendant name is decoded to a QString. The interface language is read
 * anew on each name lookup.
 */
#include "orvanta/uiservices.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

#include "orvanta/interfacetexts.h"
#include "orvanta/platform/codepage.h"
#include "orvanta/platform/colorref.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/platform/messagebox.h"
#include "paneldata/languagetexts.h"
#include "paneldata/structures.h"

int ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, UINT style,
                   UINT icon) {
    return ShowMessageBoxByHandle(owner, text, caption, style, icon);
}

namespace {

// The program's box: topmost, in front, dark blue text on the pale orange ground.
MessageBoxRequest ProgramBox(QWidget* owner, const QString& text, const QString& caption,
                             UINT style, UINT icon) {
    MessageBoxRequest request;
    request.owner = owner;
    request.text = text;
    request.caption = caption;
    // The caller's buttons and icon flags are kept; the two flags are added to them.
    request.style = style | MB_TOPMOST | MB_SETFOREGROUND;
    request.iconResource = int(icon);
    request.textColor = ToQColor(0x400000);
    request.backgroundColor = ToQColor(0xD0A080);
    return request;
}

}  // namespace

int ShowMessageBoxByHandle(QWidget* owner, const QString& text, const QString& caption, UINT style,
                           UINT icon) {
    return RunMessageBox(ProgramBox(owner, text, caption, style, icon));
}

int ShowMessageBoxKeeping(QWidget* owner, const QString& text, const QString& caption, UINT style,
                          MessageBoxRequest::ShownBox shown) {
    // Icon 0 leaves the standard icon chosen by style.
    MessageBoxRequest request = ProgramBox(owner, text, caption, style, 0);
    request.shown = std::move(shown);
    return RunMessageBox(request);
}

int SendPanelField(int, BYTE structure, WORD offset, WORD length, DWORD value) {
    // Setting and resetting bits both carry a 4-byte mask.
    const WORD size = length == 0 || length == 0xFFFF ? 4 : length;
    uint8_t data[4];
    const uint8_t* bytes = data;
    if (size < 5) {
        // Lowest byte first whatever the machine's byte order: 0x12345678 becomes 78 56 34 12, and
        // a size of 2 sends 78 56.
        for (int i = 0; i < 4; ++i) data[i] = uint8_t(value >> (8 * i));
    } else {
        // Checked before the pointer is formed, because the bytes are then read directly from the
        // structure's image with no copy in between.
        if (!paneldata::StructRangeValid(structure, offset, size))
            return 0;
        bytes = paneldata::StructBuffer(structure) + offset;
    }
    // The original length goes along with size, since 0, 0xFFFF and 4 all have size 4 and only
    // length tells set, reset and write apart.
    return Link().SendCustomInfo(structure, offset, size, bytes, length);
}

int ByteToBcd(int value) {
    // Only the low byte counts. 47 leaves low = 7 after four rounds, giving 0x47; from 100 on the
    // tens no longer fit one digit.
    int low = value & 0xFF;
    int tens = 0;
    while (low >= 10) {
        low -= 10;
        ++tens;
    }
    return tens << 4 | low;
}

DWORD PackDateTimeBcd(const BYTE date[5], const BYTE time[3], DWORD out[2]) {
    auto bcd = [](BYTE v) { return DWORD(ByteToBcd(v)); };
    // The day of the week, date[4], fills the last byte here, and the day, date[3], leads the
    // second word. Date {20, 31, 7, 9, 3} with time {14, 30, 45} gives 0x20310703 and 0x09143045.
    out[0] = bcd(date[0]) << 24 | bcd(date[1]) << 16 | bcd(date[2]) << 8 | bcd(date[4]);
    out[1] = bcd(date[3]) << 24 | bcd(time[0]) << 16 | bcd(time[1]) << 8 | bcd(time[2]);
    return out[1];
}

QByteArray FormatNumberText(const char* format, int number) {
    // A null format counts as an empty text.
    QByteArray text(format ? format : "");
    const qsizetype at = text.indexOf("%d");
    if (at >= 0)
        text.replace(at, 2, QByteArray::number(number));
    return text;
}

namespace {

// Links a command code to its text; a negative text number marks an unknown code, which callers
// must reject before CommandName.
struct CommandText {
    int text;    // LanguageTexts number
    int offset;  // the number shown is code - offset; 0 for texts without a number
};

// Keypad control-menu commands 0-30.
CommandText KeypadCommand(int code) {
    static constexpr int kFixed[15] = {97,  99,  100, 514, 640, 101, 513, 102,
                                       104, 166, 105, 103, 598, 654, 665};
    if (code >= 0 && code < 15)
        return {kFixed[code], 0};
    // Sixteen codes share one text: 15 shows 1 and 30 shows 16.
    if (code >= 15 && code <= 30)
        return {548, 14};
    return {-1, 0};
}

// Pendant-button commands 0-33.
CommandText PendantCommand(int code) {
    static constexpr int kFixed[6] = {552, 97, 98, 99, 285, 286};
    if (code >= 0 && code < 6)
        return {kFixed[code], 0};
    // Each range below counts from 1 again: 6 to 9, 10 to 13 and 14 to 17 show 1 to 4, and 18 to
    // 33 show 1 to 16.
    if (code >= 6 && code <= 9)
        return {106, 5};
    if (code >= 10 && code <= 13)
        return {108, 9};
    if (code >= 14 && code <= 17)
        return {107, 13};
    if (code >= 18 && code <= 33)
        return {548, 17};
    return {-1, 0};
}

QByteArray CommandName(const CommandText& c, int code) {
    const char* format = paneldata::LanguageText(int(GetInterfaceLanguage()), c.text);
    // A fixed text that does contain "%d" shows 1.
    return FormatNumberText(format, c.offset == 0 ? 1 : code - c.offset);
}

}  // namespace

BOOL GetKeypadCommandName(int code, char* out, size_t size) {
    const CommandText c = KeypadCommand(code);
    if (c.text < 0 || out == nullptr || size == 0)
        return FALSE;
    const QByteArray name = CommandName(c, code);
    // size is at least 1 here, so size - 1 cannot wrap, and the terminator always has room.
    const size_t n = std::min(size - 1, size_t(name.size()));
    std::memcpy(out, name.constData(), n);
    out[n] = '\0';
    return TRUE;
}

BOOL GetPendantCommandName(int code, QString* out) {
    // Emptied before the code is looked up, so a failed call leaves no earlier name behind.
    if (out)
        out->clear();
    const CommandText c = PendantCommand(code);
    if (c.text < 0 || out == nullptr)
        return FALSE;
    *out = DecodeCodePage(CommandName(c, code), CodePageForLanguage(int(GetInterfaceLanguage())));
    return TRUE;
}

BYTE TooltipCharset(unsigned language) {
    switch (language) {
        case 2: return 177;
        case 4: return 204;
        case 8: return 161;
        case 9: return 162;
        default: return 1;
    }
}
