#pragma once
// The text of the panel information box, from the 36-byte record GetFullPanelInfo copies.

#include <QString>
#include <cstdint>

inline constexpr unsigned kPanelInfoRecordSize = 36;

// The box's text; numbers always as the C locale writes them.
QString FormatPanelInfo(const uint8_t (&record)[kPanelInfoRecordSize]);
