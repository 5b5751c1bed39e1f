#pragma once
// The texts of the editor's read-only information rows: battery voltage, RF module, GSM module
// and Ethernet module.
//
// The panel is asked only by RefreshInformationTexts, which the editor calls when it shows a
// page with such rows; the getters, which the parameter table calls at every repaint of a row,
// copy the last answer and never wait for the panel (a wait would pump paints inside a paint
// and freeze the window while a silent panel times out).

// Asks the panel for the four texts, each with a wait of up to one second, and keeps them for
// the getters; a text the panel does not give in time is kept empty. User-interface thread.
void RefreshInformationTexts();

// Each copies its last answer into the buffer (kConfigInfoTextSize bytes: at most 1023
// characters and the terminator); nothing for a null buffer.
void GetBatteryVoltageText(char* buffer);
void GetRFModuleVersionText(char* buffer);
void GetGSMModuleInfoText(char* buffer);
void GetEthernetInfoText(char* buffer);
