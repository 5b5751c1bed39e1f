// How the simulated panel answers the library: the log-in, the registration of keypad 8, its
// request for the states alone, and the writes it applies to its own structures.

#include "paneldata/fields.h"
#include "testing/panelsim/paneldevices.h"
#include "testing/panelsim/panelsimulator.h"

namespace panelsim {

namespace pd = paneldata;

namespace {

constexpr uint8_t kLogInMessage = 55;
constexpr uint8_t kNakLimitedAccess = 5;
constexpr uint8_t kNakProgrammingMode = 6;
constexpr uint8_t kNakArmed = 7;

// A keypad's keep-alive (Keypad_Live_Event).
bool IsKeepAlive(const SimFrame& frame) {
    return frame.structure == pd::evt_keypad::kNo &&
           frame.offset == pd::evt_keypad::Keypad_Live_Event && frame.count == kSetBits &&
           frame.data.size() >= 4;
}

// Keypad 8 setting the event bit at offset of its events structure.
bool IsRemoteKeypadEvent(const SimFrame& frame, uint32_t offset, int bit) {
    return frame.structure == pd::evt_remote_keypad::kNo && frame.offset == offset &&
           frame.count == kSetBits && (frame.value() & (1u << bit));
}

}  // namespace

bool IsRegistration(const SimFrame& frame) {
    namespace erk = pd::evt_remote_keypad;
    return IsRemoteKeypadEvent(frame, erk::Remote_Keypad_Registration_Event,
                               erk::Remote_Keypad_Registration_Event_Bit);
}

bool IsStatesRequest(const SimFrame& frame) {
    namespace erk = pd::evt_remote_keypad;
    return IsRemoteKeypadEvent(frame, erk::Refesh_Remote_Keypad_Status_Event,
                               erk::Refesh_Remote_Keypad_Status_Event_Bit);
}

void PanelSimulator::OnFrame(const SimFrame& frame) {
    FrameHook hook;
    bool loggedIn;
    ConfigMoment moment;
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        hook = hook_;
        loggedIn = loggedIn_;
        moment = options_.configMoment;
    }
    if (hook && hook(*this, frame))
        return;
    if (frame.structure == kLogInMessage) {
        OnLogIn(frame);
        return;
    }
    const bool applied = model_.ApplyWrite(frame);
    if (DeviceListBlock list; applied && IsDeviceListWrite(frame, &list)) {
        SendDeviceList(*this, list);  // the list as the panel now holds it: its echo
        return;
    }
    if (loggedIn && IsKeepAlive(frame)) {
        // The panel takes a keypad's live report and clears its bit again, which it reports:
        // the echo that tells the library the line is alive.
        SimFrame taken = frame;
        taken.count = kResetBits;
        model_.ApplyWrite(taken);
        SendFrame(taken);
        return;
    }
    if (loggedIn && moment == ConfigMoment::kAfterRegistration && IsRegistration(frame)) {
        // The device lists go before the states: a connection ends its wait at the states, and
        // the program reads the keypad list only then, so it must already be in the mirror.
        SendConfiguration();
        SendDeviceLists(*this);
        if (options().sendStates)
            SendStates();
    } else if (loggedIn && IsStatesRequest(frame)) {
        SendStates();
    }
}

void PanelSimulator::OnLogIn(const SimFrame& frame) {
    const bool logOut = frame.value() == 0;
    const SimulatorOptions o = options();
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        loggedIn_ = !logOut && o.logInAnswer == LogInAnswer::kAccept;
    }
    if (logOut)
        return;
    switch (o.logInAnswer) {
        case LogInAnswer::kAccept:
            if (o.configMoment != ConfigMoment::kWithLogInAnswer) {
                Send(EncodeAck());
                return;
            }
            {
                // A fast panel: answer, configuration and states in one go.
                std::vector<uint8_t> burst = EncodeAck();
                std::vector<uint8_t> cfg = model_.ConfigurationWithCrc();
                if (o.corruptConfigCrc)
                    cfg.back() ^= 0x5A;
                const std::vector<uint8_t> cfgFrame = EncodeFrame(0, 0, uint16_t(cfg.size()), cfg);
                burst.insert(burst.end(), cfgFrame.begin(), cfgFrame.end());
                if (o.sendStates) {
                    const std::vector<uint8_t> states = model_.Structure(pd::kBUS_BSTAT);
                    const std::vector<uint8_t> statesFrame =
                        EncodeFrame(2, 0, uint16_t(states.size()), states);
                    burst.insert(burst.end(), statesFrame.begin(), statesFrame.end());
                }
                Send(burst);
            }
            return;
        case LogInAnswer::kLimitedAccess:
            Send(EncodeNakWithValue(kNakLimitedAccess, o.limitedAccessValue));
            return;
        case LogInAnswer::kProgrammingMode:
            Send(EncodeNak(kNakProgrammingMode));
            return;
        case LogInAnswer::kArmed:
            Send(EncodeNak(kNakArmed));
            return;
        case LogInAnswer::kOtherNak:
            Send(EncodeNak(o.otherNakCode));
            return;
        case LogInAnswer::kSilent:
            return;
    }
}

}  // namespace panelsim
