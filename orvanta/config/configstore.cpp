/*
 * Each access tests its range with Inside against the fixed size of the image and reads the
 * CurrentCfg pointer afresh, so callers keep offsets and not addresses.
 */
#include "orvanta/config/configstore.h"

#include <cstring>

#include "paneldata/structures.h"

namespace {

bool Inside(uint32_t offset, uint32_t length) {
    // Subtracting avoids a wrapped sum: offset 0xFFFFFFFE plus length 4 would come to 2 and pass.
    return offset <= paneldata::kCfgSize && length <= paneldata::kCfgSize - offset;
}

}  // namespace

uint32_t CfgWord(uint32_t offset) {
    return Inside(offset, 4) ? paneldata::Load32(paneldata::CurrentCfg + offset) : 0u;
}

void SetCfgWord(uint32_t offset, uint32_t value) {
    if (Inside(offset, 4))
        paneldata::Store32(paneldata::CurrentCfg + offset, value);
}

QByteArray CfgField(uint32_t offset, int length) {
    QByteArray out(length > 0 ? length : 0, '\0');
    // Tested byte by byte, so a field that crosses the end keeps its part inside.
    for (int k = 0; k < out.size(); ++k)
        if (Inside(offset + uint32_t(k), 1))
            out[k] = char(paneldata::CurrentCfg[offset + uint32_t(k)]);
    return out;
}

QByteArray CfgText(uint32_t offset, int length) {
    const QByteArray field = CfgField(offset, length);
    const qsizetype end = field.indexOf('\0');
    return end < 0 ? field : field.left(end);
}

void SetCfgText(uint32_t offset, int length, const QByteArray& text) {
    if (length <= 0 || !Inside(offset, uint32_t(length)))
        return;
    uint8_t* at = paneldata::CurrentCfg + offset;
    // Clears the old tail first; a text that fills the field has no closing zero.
    std::memset(at, 0, size_t(length));
    std::memcpy(at, text.constData(), size_t(std::min<qsizetype>(text.size(), length)));
}
