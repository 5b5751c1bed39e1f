#pragma once
// A lived-in panel for trying the program: the factory configuration with named areas, zones,
// outputs and users, installer and user codes that open configuration mode, a memory log of a few
// hundred events of every category, a camera PIR whose picture is a yard shot stamped with its name
// and the time, and a back door that opens and closes every 20 seconds, each time with its event in
// the log and live.
//
//   panelsim::PanelCommands commands(panel);
//   panelsim::PanelPictures pictures(panel);
//   panelsim::LivedInPanel livedIn(panel, commands, pictures);   // the door starts moving

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "testing/panelsim/panelcommands.h"
#include "testing/panelsim/panelpictures.h"
#include "testing/panelsim/panelsimulator.h"

namespace panelsim {

inline constexpr int kLivedInDoorZone = 4;    // "Back door", in area 1
inline constexpr int kLivedInCameraZone = 6;  // "Yard camera"
// The codes that let the installer into configuration mode: the installer's, then user 1's.
// The factory codes, set here so that what the README names holds whatever a build sets.
inline constexpr const char* kLivedInInstallerCode = "739164";
inline constexpr const char* kLivedInUserCode = "5081";

// The memory log of the lived-in panel: count records in buffer order, oldest first, the
// newest (at time newest) last, ten minutes apart, cycling through events of every category.
std::vector<SimLogRecord> LivedInEventLog(size_t count, uint32_t newest);

class LivedInPanel {
public:
    // Fills panel's configuration and states, gives commands the log and pictures the camera,
    // and starts the door; every panel and behaviour must outlive this object.
    LivedInPanel(PanelSimulator& panel, PanelCommands& commands, PanelPictures& pictures,
                 std::chrono::milliseconds doorPeriod = std::chrono::seconds(20));
    ~LivedInPanel();
    LivedInPanel(const LivedInPanel&) = delete;
    LivedInPanel& operator=(const LivedInPanel&) = delete;

private:
    void Fill();
    void RunDoor();
    void MoveDoor(bool open);

    PanelSimulator& panel_;
    PanelCommands& commands_;
    std::chrono::milliseconds period_;
    std::mutex lock_;  // guards stop_
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread door_;
};

}  // namespace panelsim
