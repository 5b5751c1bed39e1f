#pragma once
// The actions behind the editor's device buttons: the table editor calls one with the column
// index of the pressed button, counted from 0, when the button is released. Each returns 1 to
// the table, whatever happened. An action marks the configuration changed and not sent when it
// changed the model; one left with Cancel, Esc or No changes and marks nothing.
//
// A learn asks for the device's identifier, refuses one that another column of the learn row
// shows already, and changes only the program's model: the panel learns the identifier when
// the flagged lists are sent. A deletion asks first and then talks to the panel at once
// (target, index, delete state, request), and changes the model too.

#include <cstdint>

#include "orvanta/platform/wintypes.h"

// The last enrolment: bytes 0 to 2 the identifier, lowest first; byte 3 the module choice of
// the identifier dialog (0 RF module, 1 CAN bus module).
extern BYTE EnteredDeviceId[4];

// Asks for an identifier with the identifier dialog (prompt: interface text promptText, title:
// panel text titleText, each with index + 1) until one is not shown by another column of the
// learn row; stores it in EnteredDeviceId and shows it in the pressed column. 1 when one was
// accepted, 0 after Cancel.
int EnrolDeviceId(int index, int promptText, int titleText, uint32_t initialId);
// Asks whether to delete (interface text promptText, caption panel text titleText, each with
// index + 1); after Yes clears the learn caption and sends the index, the delete state and the
// request. 1 after Yes, 0 after No.
int ConfirmDeviceDelete(int index, int promptText, int titleText);

int LearnPendant(int user);
int DeletePendant(int user);
int LearnRadioOutput(int output);
int DeleteRadioOutput(int output);
int LearnRadioZone(int zone);
int DeleteRadioZone(int zone);
int PairKeypad(int keypad);
int RemoveKeypad(int keypad);
// Named by items the editor never displays: the user's access tag bit alone.
int LearnAccessTag(int user);
int DeleteAccessTag(int user);
// The actions of the editor's setting buttons, named by items as their button action: the
// device dialogs by device type, the keypad menus, the pendant buttons and the voice-message
// note.
int EditZoneDevice(int zone);
int EditOutputDevice(int output);
// Whether the settings button of a radio zone or output opens the device's settings dialog:
// the identifier is learnt and the panel has reported a device type that has settings (it
// does so when configuration mode is entered after the device was sent to it).
bool CanEditZoneDevice(int zone);
bool CanEditOutputDevice(int output);
int EditControlMenu(int keypad);
int EditFunctionButtons(int keypad);
int EditPendantButtons(int user);
int EditVoiceMessage(int message);
