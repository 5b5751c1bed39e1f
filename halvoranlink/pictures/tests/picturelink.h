#pragma once
// The picture exports against the panel simulator on a pseudo-terminal (serial port 1), with
// the simulator's command behaviour and its cameras installed, and a recorder of the events
// the library reports (the zone of events 6 to 8 kept as the number it is).

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "halvoranlink/pictures/tests/picturetestfolder.h"
#include "halvoranlink/tests/eventually.h"
#include "testing/panelsim/panelcommands.h"
#include "testing/panelsim/panelpictures.h"
#include "testing/panelsim/panelsimulator.h"

namespace picturetest {

using namespace std::chrono_literals;

struct PictureEvent {
    unsigned type;
    int zone;
    bool operator==(const PictureEvent&) const = default;
};
void PrintTo(const PictureEvent& e, std::ostream* out);

class PictureLink : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the simulator with camera zones, connects and waits until the library knows
    // them as cameras.
    void ConnectWithCameras(const std::vector<int>& zones, size_t pictureSize = 2500,
                            size_t partSize = 1000);
    // The picture events (6, 7 and 8) reported so far.
    std::vector<PictureEvent> Events() const;
    bool WaitForEvents(size_t count, std::chrono::milliseconds timeout = 5s) const;
    // The set-bits masks the panel received at offset of EVT_Remote_Keypad_Event.
    std::vector<uint32_t> RequestMasks(int offset) const;
    bool WaitForRequest(int offset, uint32_t mask, std::chrono::milliseconds timeout = 5s);
    std::string FinalPath() const { return folder_.path() + "camtemp.jpg"; }
    // Waits until the folder holds one file of this many bytes: the parts the panel has sent
    // so far are all written.
    bool WaitForOneFileOf(uintmax_t bytes) const;

    TestFolder folder_;
    std::vector<uint8_t> picture_;
    std::unique_ptr<panelsim::PanelSimulator> panel_;
    std::unique_ptr<panelsim::PanelCommands> commands_;
    std::unique_ptr<panelsim::PanelPictures> pictures_;

private:
    static int Callback(unsigned type, const char* text, int value);
};

// Polls condition until it holds or timeout passes.
using linktest::Eventually;

}  // namespace picturetest
