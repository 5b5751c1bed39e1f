#pragma once
// Key handling of the keypad logic and the control-menu commands. Every routine runs inside a
// pass of RunKeypadLogic, for this keypad (Current_Keypad) and this area (Current_Area).

namespace halvoranlink::keypad {

// What the current Key_Code does (Key_Press_Event with a key other than 255).
void HandleKeyPress();

void RunControlMenuCommand();
void StartUserCodeEntry();
void QuickArmArea();
void RunViewStatusCommand();
void CheckKeypadLockout();

// The code checks of the password menu modes, at a confirm key (11 or 16).
void ConfirmInstallerCode();           // Config_Password_Mode
void ConfirmUserCode();                // User_Password_Mode
void ConfirmAccessTagCode();           // Access_Tag_Password_Mode
void ConfirmCheckedCode(int menuMode);  // the modes that check a user before a view or action
// True for the modes ConfirmCheckedCode handles.
bool IsCheckedCodeMode(int menuMode);

}  // namespace halvoranlink::keypad
