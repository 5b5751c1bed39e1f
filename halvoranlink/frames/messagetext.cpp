/*
 * Turns a parsed frame into one line of text. DescribeFrame looks the write up in the field table
 * by structure, offset and value, then tests for the whole configuration image, and leaves
 * everything else to NumericForm. FrameValue supplies the number on both paths, and IsValueCount
 * decides whether a frame has one. The frame's data pointer must still be valid, so the call
 * belongs before the parser's next Step().
 */
#include "halvoranlink/frames/messagetext.h"

#include <algorithm>
#include <cstdio>

#include "halvoranlink/frames/linkframe.h"
#include "paneldata/paramschema.h"
#include "paneldata/structures.h"

namespace halvoranlink {

namespace {

bool IsValueCount(uint16_t count) {
    return count == kCountSetBits || count == kCountResetBits || count == 1 || count == 2 ||
           count == 4;
}

// The number of the single bit set in value; 32 when it is not a single bit.
int SingleBit(uint32_t value) {
    // Clearing the lowest set bit leaves 0 only for a single bit: 8 & 7 is 0, 6 & 5 is 4. Zero
    // must go too, or the loop below would never find its 1.
    if (value == 0 || (value & (value - 1)) != 0)
        return 32;
    int bit = 0;
    while ((value >> bit) != 1)
        ++bit;
    return bit;
}

std::string NumericForm(const ParsedFrame& frame) {
    char text[128];
    if (const char* name = paneldata::SchemaStructName(frame.structure))
        std::snprintf(text, sizeof text, "nStruct=%s, offset=0x%X, len=%d, data=0x", name,
                      unsigned(frame.offset), int(frame.count));
    else
        std::snprintf(text, sizeof text, "nStruct=%d, offset=0x%X, len=%d, data=0x",
                      int(frame.structure), unsigned(frame.offset), int(frame.count));
    std::string result = text;
    if (IsValueCount(frame.count)) {
        std::snprintf(text, sizeof text, "%02X", FrameValue(frame));
        return result + text;
    }
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    // Fifteen bytes give 30 digits; a count of 16 or more ends in dots.
    const size_t shown = std::min<size_t>(frame.dataLength, 15);
    for (size_t i = 0; i < shown; ++i) {
        result += kHexDigits[frame.data[i] >> 4];
        result += kHexDigits[frame.data[i] & 0xF];
    }
    if (frame.count >= 16)
        result += "...";
    return result;
}

}  // namespace

uint32_t FrameValue(const ParsedFrame& frame) {
    uint32_t value = 0;
    // Bytes that a short frame lacks stay zero: 34 12 gives 0x1234.
    const size_t width = std::min<size_t>(frame.dataLength, 4);
    for (size_t i = 0; i < width; ++i)
        value |= uint32_t(frame.data[i]) << (8 * i);
    return value;
}

std::string DescribeFrame(const ParsedFrame& frame) {
    // A block has no single value, so it is looked up with 0.
    const uint32_t value = IsValueCount(frame.count) ? FrameValue(frame) : 0;
    if (const paneldata::ParamSchemaRecord* record =
            paneldata::FindParamRecord(frame.structure, frame.offset, value)) {
        std::string text;
        text.reserve(64);
        text.append(record->structName).append(".").append(record->name);
        if (frame.count == kCountSetBits || frame.count == kCountResetBits) {
            char bit[32];
            std::snprintf(bit, sizeof bit,
                          frame.count == kCountSetBits ? " (set bit %d)" : " (reset bit %d)",
                          SingleBit(value));
            text += bit;
        }
        return text;
    }
    if (frame.structure == paneldata::kCFG && frame.offset == 0 &&
        frame.count == paneldata::kCfgSize)
        return "CFG (full)";
    return NumericForm(frame);
}

}  // namespace halvoranlink
