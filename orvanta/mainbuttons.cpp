/*
 * Turns the constant MainButtons table into answers about place, hit, command and state. It keeps
 * no state itself: a point or command is mapped to an index, which the other functions take, and
 * the caller passes connection, access, mode and hover each time.
 */
#include "orvanta/mainbuttons.h"

CRect ButtonRect(int index) {
    if (index < 0 || index >= kMainButtonCount)
        return {};
    const MainButton& b = MainButtons[index];
    return CRect(b.x, b.y, b.x + b.width, b.y + b.height);
}

bool IsSmallButton(int index) {
    // Rests on the enum order: the small buttons must stay last, from kButtonChangeUser on.
    return index >= kButtonChangeUser && index < kMainButtonCount;
}

CRect HoverTextRect(int index) {
    if (index < 0 || index >= kMainButtonCount)
        return {};
    const MainButton& b = MainButtons[index];
    if (!IsSmallButton(index))
        return CRect(b.x + b.width + 10, b.y, 770, b.y + b.height);
    return CRect(b.x + b.width - 300, b.y + b.height, b.x + b.width, b.y + b.height + 30);
}

int MainButtonState(int index, bool connected, bool limitedAccess, int userMode, int hover) {
    // Off outranks hover, so a disabled button never turns hot.
    const bool off = (!connected && (index == kButtonMonitor || index == kButtonUpgrade)) ||
                     (limitedAccess && (index == kButtonMonitor || index == kButtonConfig)) ||
                     (userMode == 0 && index == kButtonUpgrade);
    if (off)
        return kButtonOff;
    return index == hover ? kButtonHot : kButtonNormal;
}

int MainButtonAt(int x, int y) {
    for (int i = 0; i < kMainButtonCount; ++i)
        if (ButtonRect(i).PtInRect(x, y))
            return i;
    return -1;
}

int MainButtonOfCommand(int command) {
    for (int i = 0; i < kMainButtonCount; ++i)
        if (MainButtons[i].command == command)
            return i;
    return -1;
}
