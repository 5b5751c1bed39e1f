#pragma once
// The seven drawn buttons of the main window and the rules that switch them on and off.

#include "orvanta/platform/crect.h"

inline constexpr int IDC_CONNECT = 1000;
inline constexpr int IDC_MONITOR = 1001;
inline constexpr int IDC_CONFIG = 1006;
inline constexpr int IDC_UPGRADE = 1008;
inline constexpr int IDC_CHANGE_USER = 1009;
inline constexpr int IDC_ABOUT = 1010;
inline constexpr int IDC_OPTIONS = 1011;
inline constexpr int IDC_STARTUP_LOGIN = 1012;

enum MainButtonIndex {
    kButtonConnect,
    kButtonMonitor,
    kButtonConfig,
    kButtonUpgrade,
    kButtonChangeUser,
    kButtonAbout,
    kButtonOptions,
    kMainButtonCount
};

// Button states: off (disabled image, no action), normal, hot (hot image and hover text).
enum { kButtonOff = 0, kButtonNormal = 1, kButtonHot = 2 };

struct MainButton {
    int images[3];  // disabled, normal, hot
    int x, y, width, height;
    int command;
    int hoverText;  // InterfaceTexts number
};

inline constexpr MainButton MainButtons[kMainButtonCount] = {
    {{101, 102, 103}, 420, 180, 64, 64, IDC_CONNECT, 130},
    {{104, 105, 106}, 435, 260, 64, 64, IDC_MONITOR, 29},
    {{110, 111, 112}, 466, 336, 64, 64, IDC_CONFIG, 132},
    {{113, 114, 115}, 515, 407, 64, 64, IDC_UPGRADE, 20},
    {{116, 116, 117}, 638, 10, 42, 42, IDC_CHANGE_USER, 99},
    {{118, 118, 119}, 730, 10, 42, 42, IDC_ABOUT, 111},
    {{120, 120, 121}, 684, 10, 42, 42, IDC_OPTIONS, 101},
};

// The text shown beside Connect while a link is open.
inline constexpr int kDisconnectHoverText = 131;

CRect ButtonRect(int index);
// Large buttons: right of the button to x 770; small ones: under the button, 300 wide, 30 high.
CRect HoverTextRect(int index);
// True for the small buttons at the top right, whose hover text is right-aligned.
bool IsSmallButton(int index);

// The state of a button: off when the link, the access or the user type's mode forbid it,
// else hot when hovered (hover = index of the hovered button, or -1) and normal otherwise.
int MainButtonState(int index, bool connected, bool limitedAccess, int userMode, int hover);
// The button under a client point, or -1.
int MainButtonAt(int x, int y);
// The button of a command, or -1.
int MainButtonOfCommand(int command);

// The buttons in the order they stand, as Tab goes through them: the large ones from the top,
// then the small ones at the top right from the left.
inline constexpr int kMainButtonTabOrder[kMainButtonCount] = {
    kButtonConnect,    kButtonMonitor, kButtonConfig, kButtonUpgrade,
    kButtonChangeUser, kButtonOptions, kButtonAbout};
