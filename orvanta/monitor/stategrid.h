#pragma once
// The state grid: one 40 x 40 icon per condition active in the panel (areas, general alarms,
// and one per kind of trouble of zones, outputs, keypads, users, extenders and the RF module),
// filling the cells of a 4 x 13 grid from the top left in a fixed order of kinds.

#include <QByteArray>
#include <array>
#include <cstdint>
#include <vector>

#include "orvanta/platform/crect.h"

inline constexpr CRect kStateGridRect(20, 20, 180, 540);
inline constexpr int kGridCellSize = 40;
inline constexpr int kGridColumns = 4;
inline constexpr int kGridRows = 13;
inline constexpr int kGridCellCount = kGridColumns * kGridRows;
// The most icons that can be active at once.
inline constexpr int kMaxStateIcons = 40;

struct GeneralAlarmIcon {
    uint32_t bit;  // bit of GetGeneralAlarms
    int icon;
    int title;  // panel text
};
inline constexpr int kGeneralAlarmCount = 17;
extern const GeneralAlarmIcon GeneralAlarmIcons[kGeneralAlarmCount];

struct StateIconPosition {
    int index;
    int x, y;  // top left in the icon strip (PNG 127)
};
inline constexpr int kStateIconPositionCount = 62;
extern const std::array<StateIconPosition, kStateIconPositionCount> StateIconPositions;

// The strip position of the first row with the index, or (0, 0) when there is none.
void GetStateIconPosition(int index, int* x, int* y);
// Cell n of the grid in client coordinates.
CRect GetCellRect(int n);
// The colour name of an icon's title in its tip.
const char* StateIconTitleColor(int index);

struct StateIcon {
    int index;
    QByteArray title;  // 8-bit text of the interface language
};

// The icons for the panel's states now, read through the state getters of the link and the
// names of the configuration image, in drawing order.
std::vector<StateIcon> CollectStateIcons();
// The title of an area's icon and the icon's index for its state word, or false when the
// state draws nothing.
bool AreaStateIcon(int area, int state, StateIcon* out);
