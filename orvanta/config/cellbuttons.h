#pragma once
// The button cells of the editor's table: what a button of an item does when it is released,
// and the learned device its caption names.

#include <QByteArray>

#include "orvanta/controls/smartcell.h"

struct CFG_ITEM;

// The action of the item's button for column i: the device and keypad dialogs by item number
// and kind, else the item's hook. Null when the item names no action the editor knows.
CSmartCell::ButtonCallback ButtonCallbackOf(const CFG_ITEM* item);

// The caption of the item's button in column i: the learned device's id in decimal for the
// learn buttons of pendants, radio outputs, radio zones and keypads, else empty.
QByteArray ButtonCaption(const CFG_ITEM* item, int i);

// True while the settings button of column i of a device-settings item (zone or output) cannot
// open the device's settings: no device learnt, or no type with settings reported for it.
bool IsDeviceSettingsLocked(const CFG_ITEM* item, int i);
