#pragma once
// The learn and delete actions that items name as their hook: the table editor calls one with
// the column index of the pressed button, counted from 0, when the button is released. Each
// returns 1 to the table, whatever happened.
//
// Until the device dialogs exist, each action returns 1 and does nothing.

int LearnPendant(int user);
int DeletePendant(int user);
int LearnRadioOutput(int output);
int DeleteRadioOutput(int output);
int LearnRadioZone(int zone);
int DeleteRadioZone(int zone);
int PairKeypad(int keypad);
int RemoveKeypad(int keypad);
// Named by items the editor never displays.
int LearnAccessTag(int user);
int DeleteAccessTag(int user);
// The actions of the editor's setting buttons, named by items as their button action: the
// device dialogs, the keypad menus and the voice-message note.
int EditZoneDevice(int zone);
int EditOutputDevice(int output);
int EditControlMenu(int keypad);
int EditFunctionButtons(int keypad);
int EditPendantButtons(int user);
int EditVoiceMessage(int message);
