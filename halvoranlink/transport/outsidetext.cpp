/*
 * Escapes bytes one at a time, appending whole pieces until the next would pass the limit.
 */
#include "halvoranlink/transport/outsidetext.h"

namespace halvoranlink {

namespace {

// How one byte is shown.
std::string ShownByte(unsigned char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    if (c == '\\')
        return "\\\\";
    if (c >= 0x20 && c < 0x7f)
        return std::string(1, char(c));
    return {'\\', 'x', kHex[c >> 4], kHex[c & 0xf]};
}

}  // namespace

std::string ShownOutsideText(std::string_view bytes) {
    std::string shown;
    for (const char c : bytes) {
        const std::string piece = ShownByte(static_cast<unsigned char>(c));
        // Checked before appending so that no escape is split: after 62 characters a
        // four-character \x1b is left out and "..." follows.
        if (shown.size() + piece.size() > kOutsideTextShown)
            return shown + "...";
        shown += piece;
    }
    return shown;
}

}  // namespace halvoranlink
