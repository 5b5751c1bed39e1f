#pragma once
// The description of a received frame that GetLastMessage returns.

#include <cstdint>
#include <string>

#include "halvoranlink/frames/frameparser.h"

namespace halvoranlink {

// Structure name and field name when the field table names the write, "CFG (full)" for the
// whole image, else the numeric form with the data in hex.
std::string DescribeFrame(const ParsedFrame& frame);

// The 4-byte value of a frame with count 0, 1, 2, 4 or 0xFFFF (lowest byte first).
uint32_t FrameValue(const ParsedFrame& frame);

}  // namespace halvoranlink
