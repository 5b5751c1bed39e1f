#pragma once
// The five information requests behind one signature, so that a table of cases can hold them.

#include "halvoranlink/HalvoranLink.h"

namespace infotest {

inline int Battery(void* b, int size, int t) {
    return GetBatteryVoltage(static_cast<char*>(b), size, t);
}
inline int RfModule(void* b, int size, int t) {
    return GetRFModuleVersion(static_cast<char*>(b), size, t);
}
inline int Gsm(void* b, int size, int t) { return GetGSMModuleInfo(static_cast<char*>(b), size, t); }
inline int Ethernet(void* b, int size, int t) {
    return GetEthernetInfo(static_cast<char*>(b), size, t);
}
inline int FullInfo(void* b, int size, int t) { return GetFullPanelInfo(b, unsigned(size), t); }

}  // namespace infotest
