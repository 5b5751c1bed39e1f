#pragma once
// The keypad logic the library runs on its mirror as keypad 8.

namespace halvoranlink {

// One pass of the logic for keypad This_Keypad and area Current_Logic_Area. Runs only inside
// an iteration of the state-update loop, under the model lock.
void RunKeypadLogic();

// Puts this keypad back into Guard_Mode and the menu into Work_Mode, clears Wizard_Mode and
// raises mode changed.
void ReturnToWorkMode();

}  // namespace halvoranlink
