#pragma once
// The monitor's seven drawn buttons along the bottom of the window, and the numbers of its
// commands and controls.

#include <cstdint>

#include "orvanta/platform/crect.h"

inline constexpr int IDC_GRID_HOLDER = 1064;
inline constexpr int IDC_BYPASS_BUTTON = 1023;
inline constexpr int IDC_OUTPUTS_BUTTON = 1025;
inline constexpr int IDC_CHIME_BUTTON = 1024;
inline constexpr int IDC_PICTURES_BUTTON = 1028;
inline constexpr int IDC_PANEL_INFO_BUTTON = 1120;
inline constexpr int IDC_RESET_ALARMS_BUTTON = 1026;
inline constexpr int IDC_RESTART_BUTTON = 1027;
inline constexpr int IDC_LOG_LIST = 1050;
inline constexpr int IDC_LOG_TIME_HEADER = 1061;
inline constexpr int IDC_LOG_TEXT_HEADER = 1062;
// The "Save memory log" item of the window's menu.
inline constexpr int IDM_SAVE_MEMORY_LOG = 57603;

inline constexpr int kMonitorButtonCount = 7;
inline constexpr int kMonitorButtonSize = 40;
inline constexpr uint32_t kProgramText = 0x80000000u;

struct MonitorButton {
    int normalX, normalY;  // normal look in the button strip (PNG 135)
    int hotX, hotY;        // hot look
    int x, y;              // top left in client coordinates
    int command;
    uint32_t title;  // bit 31: a program text number, else a panel text number
};

inline constexpr MonitorButton MonitorButtons[kMonitorButtonCount] = {
    {160, 0, 160, 40, 20, 553, IDC_BYPASS_BUTTON, 100},
    {80, 0, 80, 40, 70, 553, IDC_OUTPUTS_BUTTON, 104},
    {120, 0, 120, 40, 120, 553, IDC_CHIME_BUTTON, 130},
    {200, 0, 200, 40, 170, 553, IDC_PICTURES_BUTTON, kProgramText | 146},
    {240, 0, 240, 40, 440, 553, IDC_PANEL_INFO_BUTTON, kProgramText | 162},
    {40, 0, 40, 40, 640, 553, IDC_RESET_ALARMS_BUTTON, kProgramText | 124},
    {0, 0, 0, 40, 740, 553, IDC_RESTART_BUTTON, kProgramText | 102},
};

// Rows of the table with a panel of their own.
inline constexpr int kBypassRow = 0;
inline constexpr int kOutputsRow = 1;
inline constexpr int kChimeRow = 2;
inline constexpr int kCameraRow = 3;

inline CRect MonitorButtonRect(int row) {
    const MonitorButton& b = MonitorButtons[row];
    return CRect(b.x, b.y, b.x + kMonitorButtonSize, b.y + kMonitorButtonSize);
}

// The row whose command is id, or -1.
inline int MonitorButtonRowOf(int command) {
    for (int i = 0; i < kMonitorButtonCount; ++i)
        if (MonitorButtons[i].command == command)
            return i;
    return -1;
}
