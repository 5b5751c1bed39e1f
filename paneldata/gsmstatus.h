#pragma once
// Texts of the GSM module's status codes.

namespace paneldata {

// The English text of a GSM status code; a code of 11 or more gives "Error".
const char* GetGsmStatusText(unsigned code);

}  // namespace paneldata
