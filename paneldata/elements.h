#pragma once
// How many elements of each kind a panel has. Elements are numbered from 0 in every structure.

namespace paneldata {

inline constexpr int kUserCount = 32;
inline constexpr int kZoneCount = 32;
inline constexpr int kOutputCount = 16;
inline constexpr int kAreaCount = 4;
inline constexpr int kKeypadCount = 9;  // bus keypads 0-7 and the remote keypad 8
inline constexpr int kExtenderCount = 8;
inline constexpr int kTimeZoneCount = 8;
inline constexpr int kReportChannelCount = 8;

}  // namespace paneldata
