/*
 * Turns a numeric status code into constant English text by table lookup.
 */
#include "paneldata/gsmstatus.h"

#include <iterator>

namespace paneldata {

namespace {

const char* const kGsmStatusTexts[] = {
    "All OK",         "No modem", "SIM not insert", "PIN Code error", "PIN Blocked", "In progress",
    "Not registered", "GPRS disabled", "Busy",      "Disconnected",   "RSSI Low",    "Error",
};
static_assert(std::size(kGsmStatusTexts) == 12);

}  // namespace

const char* GetGsmStatusText(unsigned code) {
    // The last entry doubles as the catch-all: codes 11 and 200 both use index 11.
    const unsigned last = unsigned(std::size(kGsmStatusTexts)) - 1;
    return kGsmStatusTexts[code < last ? code : last];
}

}  // namespace paneldata
