#pragma once
// The binding of the link library libHalvoranLink.so.1: it is loaded at start-up and every
// export the program calls is looked up by name into one table of function pointers. The
// program calls the library only through Link().

#include <QString>

#include "halvoranlink/HalvoranLink.h"

// Every export the program binds, in ordinal order, then the Linux-only pump registration and
// serial port table.
#define HALVORANLINK_EXPORTS(X)                                                                    \
    X(ConnectToCP)                                                                                 \
    X(DisconnectCP)                                                                                \
    X(IsSomethigChanged) X(GetErrorString) X(GetLastMessage) X(SetCallbackFunction) X(             \
        GetMemoryLog) X(GetZoneState) X(GetOutputState) X(GetAreaState) X(GetKeypadState)          \
        X(GetUserState) X(GetModuleState) X(GetExtenderState) X(GetGeneralAlarms) X(BypassZone) X( \
            ToggleOutput) X(ArmArea) X(StayArmArea) X(DisarmArea) X(ResetAreaAlarms)               \
            X(ResetGeneralAlarms) X(GetRadioZonesConfig) X(GetRadioOutputsConfig) X(               \
                GetRadioZoneIDsList) X(GetRadioOutputIDsList) X(GetKeypadIDsList)                  \
                X(GetPendantIDsList) X(SetRadioZonesConfig) X(SetRadioOutputsConfig) X(            \
                    SetRadioZoneIDsList) X(SetRadioOutputIDsList) X(SetKeypadIDsList)              \
                    X(SetPendantIDsList) X(SetRestartNetworkAfterConfig) X(SetUpdateIPAfterConfig) \
                        X(SetUpdateCanBusAfterConfig) X(SetAreaDelinquencyAlarm)                   \
                            X(GetConfiguration) X(SetConfiguration) X(EnterConfigMode)             \
                                X(ExitConfigMode) X(BypassGroup) X(RestartCP)                      \
                                    X(ReqPictsFromCamPIR) X(CancelPictsReqCPIR) X(UpgradeCP)       \
                                        X(UpgradeWRKeypad) X(UpgradeWLKeypad) X(UpgradeWRExtender) \
                                            X(UpgradeWLExtender) X(UpgradeVoice)                   \
                                                X(UpgradeRFModule) X(ToggleChime)                  \
                                                    X(GetBatteryVoltage) X(GetRFModuleVersion)     \
                                                        X(GetGSMModuleInfo) X(GetEthernetInfo)     \
                                                            X(GetFullPanelInfo) X(SendCustomInfo)  \
                                                                X(SetMessagePumpFunction)          \
                                                                    X(GetSerialPortPath)

// One pointer per export, named as the export and typed from its declaration.
struct HalvoranLinkApi {
#define HALVORANLINK_POINTER(name) decltype(&::name) name = nullptr;
    HALVORANLINK_EXPORTS(HALVORANLINK_POINTER)
#undef HALVORANLINK_POINTER
};

// A table whose every export does nothing and returns 0: the table before the library is
// bound, and the starting point of the fakes that tests install.
HalvoranLinkApi NoopLinkApi();

// The table the program calls through. Set by BindHalvoranLink; tests install fakes through
// SetLinkApi.
const HalvoranLinkApi& Link();
void SetLinkApi(const HalvoranLinkApi& api);

// The file name of the library: its SONAME (halvoranlink/CMakeLists.txt, SOVERSION), which
// the runtime package installs; the name without the version is the development link, which
// only the development package provides.
inline constexpr const char* kHalvoranLinkFile = "libHalvoranLink.so.1";

// Loads the library (the file beside the executable first, then the system's library path,
// or only the path given) and binds every export. On failure returns false, leaves the table
// as it was and puts a message for the user into *error.
bool BindHalvoranLink(QString* error, const QString& path = QString());

// Registers one round of the event loop's event processing as the library's message pump,
// so that its waits keep the windows alive.
void RegisterMessagePump();
