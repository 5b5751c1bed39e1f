/*
 * Free functions with the link library's signatures note calls in one shared FakeLink and answer
 * from the values stored in it. InstallFakeLink empties that object and puts pointers to these
 * functions in the program's function table. A test therefore fills in ports, results and hooks
 * after installing, since whatever it set before is lost.
 */
#include "orvanta/tests/fakelink.h"

#include <algorithm>
#include <cstring>

#include "orvanta/platform/linklibrary.h"
#include "paneldata/fields.h"

FakeLink& Fake() {
    static FakeLink fake;
    return fake;
}

namespace {

// Cuts the text to leave room for the terminator: "panel" into 4 bytes gives "pan" and a zero.
// With a null buffer or a size below 1 nothing is written.
void CopyOut(const std::string& text, char* buffer, int size) {
    if (!buffer || size <= 0)
        return;
    const size_t n = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

int FakeConnectToCP(int type, int port, const char* address, const char* password, const char* mac) {
    // Recorded before the hook runs, so the hook can see this call; the result is read after it,
    // so the hook can still change the answer.
    Fake().connects.push_back({type, port, address, password, mac});
    if (Fake().whileWaiting)
        Fake().whileWaiting();
    return Fake().connectResult;
}

int FakeDisconnectCP() {
    ++Fake().disconnects;
    return 1;
}

int FakeGetErrorString(char* buffer, int size) {
    CopyOut(Fake().errorText, buffer, size);
    return Fake().errorCode;
}

int FakeGetSerialPortPath(int port, char* buffer, int size) {
    // Ports count from 1: port 1 reads entry 0, while port 0 or one past the table returns 0 and
    // leaves the buffer untouched.
    if (port < 1 || size_t(port) > Fake().serialPorts.size())
        return 0;
    CopyOut(Fake().serialPorts[size_t(port - 1)], buffer, size);
    return 1;
}

template <const char* Name>
int ReadList(void* buffer, int size) {
    Fake().listsRead.push_back(Name);
    // The count includes the entry just added, and configuration reads count too: zones read after
    // one configuration are filled with 2.
    std::memset(buffer, int(Fake().listsRead.size()), size_t(size));
    return 1;
}
// Named arrays, since a string literal cannot be a template argument.
constexpr char kZones[] = "RadioZonesConfig", kOutputs[] = "RadioOutputsConfig",
               kZoneIds[] = "RadioZoneIDsList", kOutputIds[] = "RadioOutputIDsList",
               kPendants[] = "PendantIDsList", kKeypads[] = "KeypadIDsList";

int FakeGetConfiguration(void* buffer, unsigned size) {
    Fake().listsRead.push_back("Configuration");
    // A smaller buffer is left untouched, though the read is still recorded and returns 1.
    if (size >= paneldata::kCfgSize) {
        auto* title = static_cast<uint8_t*>(buffer) + paneldata::cfg::panel_title;
        std::memset(title, 0, paneldata::cfg::panel_title_Size);
        std::memcpy(title, Fake().panelTitle.data(),
                    std::min<size_t>(Fake().panelTitle.size(), paneldata::cfg::panel_title_Size));
    }
    return 1;
}

int FakeEnterConfigMode(const char*, const char*) {
    return Fake().enterConfigResult;
}

void FakeSetCallbackFunction(PanelEventCallback callback) {
    Fake().callback = callback;
}

template <const char* Name>
int Upgrade(const char* file, int force, UpgradeProgressProc progress) {
    Fake().upgrades.push_back({Name, file, force});
    for (const FakeLink::Progress& p : Fake().progress) progress(p.done, p.total, p.phase);
    if (Fake().whileWaiting)
        Fake().whileWaiting();
    // Results go by call order across all targets: with results {1, 5} the third upgrade returns
    // 0, whatever it upgrades.
    const size_t call = Fake().upgrades.size() - 1;
    return call < Fake().upgradeResults.size() ? Fake().upgradeResults[call] : 0;
}
constexpr char kCP[] = "UpgradeCP", kWRKeypad[] = "UpgradeWRKeypad",
               kWLKeypad[] = "UpgradeWLKeypad", kWRExtender[] = "UpgradeWRExtender",
               kWLExtender[] = "UpgradeWLExtender", kVoice[] = "UpgradeVoice",
               kRF[] = "UpgradeRFModule";

int FakeSendCustomInfo(int structure, int offset, int length, const void* data, int count) {
    uint32_t value = 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The first byte is the lowest: 0x34, 0x12 with length 2 gives 0x1234. Null data gives 0.
    for (int i = 0; bytes && i < std::min(4, length); ++i) value |= uint32_t(bytes[i]) << (8 * i);
    Fake().sends.push_back({structure, offset, length, value, count});
    return 1;
}

}  // namespace

void InstallFakeLink() {
    Fake() = FakeLink{};
    // Entries not set below keep what NoopLinkApi put there.
    HalvoranLinkApi api = NoopLinkApi();
    api.ConnectToCP = &FakeConnectToCP;
    api.DisconnectCP = &FakeDisconnectCP;
    api.GetErrorString = &FakeGetErrorString;
    api.GetSerialPortPath = &FakeGetSerialPortPath;
    api.GetRadioZonesConfig = &ReadList<kZones>;
    api.GetRadioOutputsConfig = &ReadList<kOutputs>;
    api.GetRadioZoneIDsList = &ReadList<kZoneIds>;
    api.GetRadioOutputIDsList = &ReadList<kOutputIds>;
    api.GetPendantIDsList = &ReadList<kPendants>;
    api.GetKeypadIDsList = &ReadList<kKeypads>;
    api.GetConfiguration = &FakeGetConfiguration;
    api.EnterConfigMode = &FakeEnterConfigMode;
    api.SetCallbackFunction = &FakeSetCallbackFunction;
    api.SendCustomInfo = &FakeSendCustomInfo;
    api.UpgradeCP = &Upgrade<kCP>;
    api.UpgradeWRKeypad = &Upgrade<kWRKeypad>;
    api.UpgradeWLKeypad = &Upgrade<kWLKeypad>;
    api.UpgradeWRExtender = &Upgrade<kWRExtender>;
    api.UpgradeWLExtender = &Upgrade<kWLExtender>;
    api.UpgradeVoice = &Upgrade<kVoice>;
    api.UpgradeRFModule = &Upgrade<kRF>;
    SetLinkApi(api);
}
