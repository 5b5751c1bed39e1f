#pragma once
// What a keypad shows and decides from the panel's alarm bits: the trouble display flags of
// STAT, whether this keypad's area is quiet, and whether a key press may mute an output.
// They run inside a pass of the keypad logic, for Current_Keypad and Current_Area.

namespace halvoranlink::keypad {

// Rewrites every show bit of STAT from the alarm and display fields of BUS_BSTAT.
void UpdateTroubleDisplayFlags();
// True when no alarm concerns this keypad's area or the whole system.
bool IsKeypadAreaQuiet();
// True when an output in alarm may be muted by a key press; Current_Output is left at that
// output (16 when none).
bool IsOutputAlarmMutable();

}  // namespace halvoranlink::keypad
