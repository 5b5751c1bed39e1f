/*
 * Unpacks nine 32-bit words from the record and prints them as one text. Word 0 holds the yes/no
 * flags, and the versions are cut out of other words by halves or single bytes. The argument order
 * must follow the format string exactly, since asprintf takes it on trust.
 */
#include "orvanta/monitor/panelinfotext.h"

#include "paneldata/structures.h"

namespace {

const char* YesNo(bool yes) {
    return yes ? "Yes" : "No";
}

}  // namespace

QString FormatPanelInfo(const uint8_t (&record)[kPanelInfoRecordSize]) {
    uint32_t w[9];
    for (int i = 0; i < 9; ++i) w[i] = paneldata::Load32(record + 4 * i);
    // Byte 0 is the lowest: for a word 0x01020304, n = 0 gives 4 and n = 2 gives 2.
    const auto byte = [&](int word, int n) { return unsigned(w[word] >> (8 * n) & 0xFF); };
    // Bit 31 selects the baud rate; the rest is the frequency in hundredths, so 86835 prints as
    // 868.35 MHz.
    const uint32_t frequency = w[7] & 0x7FFFFFFFu;
    // QString::asprintf formats numbers in the C locale, whatever the process's locale says.
    return QString::asprintf(
        "Serial # : %u\nHW Version : %u.%u\nFirmware version : %u.%u build %u\n\n"
        "RF Module : %s\nRF Module version : %u.%u\nRF Module frequency : %.2f MHz\n"
        "RF Module baud rate : %d\n\nGSM : %s\nRF ID : %s\n\nAudio : %s\n"
        "Audio file version : %u.%u.%u\n\nChannel Chip : CX2070%u ver. %X.%X\n"
        "Audio Chip : ISD3900 ver. %02X.%02X.%02X.%02X",
        w[2], w[1] >> 16, w[1] & 0xFFFF, byte(5, 2), byte(5, 1), byte(5, 0), YesNo(w[0] & 4),
        w[6] >> 16, w[6] & 0xFFFF, frequency / 100.0, (w[7] & 0x80000000u) ? 38400 : 21120,
        YesNo(w[0] & 2), YesNo(w[0] & 1), YesNo(w[0] & 8), byte(8, 2), byte(8, 1), byte(8, 0),
        byte(3, 0), byte(3, 1), byte(3, 2), byte(4, 0), byte(4, 1), byte(4, 2), byte(4, 3));
}
