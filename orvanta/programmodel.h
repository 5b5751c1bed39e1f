#pragma once
// The program's own copy of the panel data model at start-up: the factory defaults with the
// default names in the interface language, copied into the live configuration image.

// Writes the default names of users, zones, outputs and areas in the language's panel texts
// into the image CurrentCfg points at (each cut to its 16-byte field, last byte 0).
void WriteDefaultNames(int language);

// ResetConfigToDefaults, the default names, the copy of the default image into CFG, this
// keypad's number 8 in LSTAT and ResetPanelStates.
void ResetProgramModel(int language);

// After a disconnect: the factory defaults (with the English names of ResetConfigToDefaults)
// copied into CFG, CurrentCfg pointed back at it, and ResetPanelStates.
void ResetProgramModelToDefaults();
