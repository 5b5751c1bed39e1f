/*
 * Drives the picture exports against a simulated panel on a serial device and records the events
 * the library reports. The callback appends picture events to one process-wide list under a mutex
 * and wakes the waiters; tests copy that list or wait for its size. The simulator objects are null
 * until ConnectWithCameras, or a test itself, creates them. SetUp empties the list before it
 * registers the callback, so no event of an earlier test is counted, and TearDown ends the link
 * before it destroys the simulator.
 */
#include "halvoranlink/pictures/tests/picturelink.h"

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <thread>

#include "halvoranlink/HalvoranLink.h"
#include "paneldata/fields.h"

namespace picturetest {

namespace {

std::mutex eventLock;  // guards events
std::condition_variable eventArrived;
std::vector<PictureEvent> events;

}  // namespace

void PrintTo(const PictureEvent& e, std::ostream* out) {
    *out << "{type " << e.type << ", zone " << e.zone << "}";
}

// For these types text is the zone number itself in a pointer's clothing, so it is cast and must
// not be dereferenced. The range check relies on the picture event types being consecutive.
int PictureLink::Callback(unsigned type, const char* text, int) {
    if (type < PANEL_EVENT_CAMERA_BUSY || type > PANEL_EVENT_PICTURE_DONE)
        return 0;
    {
        std::lock_guard<std::mutex> guard(eventLock);
        events.push_back({type, int(reinterpret_cast<uintptr_t>(text))});
    }
    // Notified after the guard is released, so a woken waiter can take the mutex at once.
    eventArrived.notify_all();
    return 0;
}

void PictureLink::SetUp() {
    {
        std::lock_guard<std::mutex> guard(eventLock);
        events.clear();
    }
    SetCallbackFunction(&PictureLink::Callback);
}

void PictureLink::TearDown() {
    DisconnectCP();
    SetCallbackFunction(nullptr);
    // Both helpers were built on *panel_, so they go before it.
    pictures_.reset();
    commands_.reset();
    panel_.reset();
    unsetenv("HALVORANLINK_SERIAL_PORTS");
}

void PictureLink::ConnectWithCameras(const std::vector<int>& zones, size_t pictureSize,
                                     size_t partSize) {
    panel_ = std::make_unique<panelsim::PanelSimulator>();
    commands_ = std::make_unique<panelsim::PanelCommands>(*panel_);
    pictures_ = std::make_unique<panelsim::PanelPictures>(*panel_);
    // Sizes of 200 or less pass 0, as the unsigned subtraction would wrap: 2500 gives 2300, 150
    // gives 0.
    picture_ = panelsim::SmallJpeg(pictureSize > 200 ? pictureSize - 200 : 0);
    for (int zone : zones)
        pictures_->SetCamera(zone, picture_, partSize);
    // The path exists only once the simulator does, and must be in place before ConnectToCP opens
    // port 1.
    setenv("HALVORANLINK_SERIAL_PORTS", panel_->devicePath().c_str(), 1);
    ASSERT_EQ(ConnectToCP(LINK_SERIAL, 1, "", "1234", ""), 1);
    ASSERT_TRUE(pictures_->SendRadioZones());
    // A zone's record is five bytes long, so zone 3 is judged by byte 15, and 160 bytes cover
    // zones 0 to 31. The buffer is zeroed in each round, so an unfilled one means not yet.
    ASSERT_TRUE(Eventually([&] {
        uint8_t records[160] = {};
        GetRadioZonesConfig(records, sizeof records);
        for (int zone : zones)
            if (records[5 * zone] != '7')
                return false;
        return true;
    }));
}

std::vector<PictureEvent> PictureLink::Events() const {
    std::lock_guard<std::mutex> guard(eventLock);
    return events;
}

bool PictureLink::WaitForEvents(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> guard(eventLock);
    // The predicate is tested before the first wait, so events that came earlier count, and more
    // than count also satisfies it.
    return eventArrived.wait_for(guard, timeout, [&] { return events.size() >= count; });
}

bool PictureLink::WaitForOneFileOf(uintmax_t bytes) const {
    return Eventually([&] {
        const std::vector<std::string> names = folder_.Names();
        std::error_code error;
        // The file may be renamed or removed between the listing and this call; the error_code
        // overload then makes the round fail instead of throwing.
        return names.size() == 1 &&
               std::filesystem::file_size(folder_.path() + names[0], error) == bytes && !error;
    });
}

std::vector<uint32_t> PictureLink::RequestMasks(int offset) const {
    std::vector<uint32_t> masks;
    for (const panelsim::SimFrame& f : panel_->Received())
        if (f.structure == paneldata::evt_remote_keypad::kNo && f.offset == offset && f.count == 0)
            masks.push_back(f.value());
    return masks;
}

bool PictureLink::WaitForRequest(int offset, uint32_t mask, std::chrono::milliseconds timeout) {
    return panel_->WaitForFrame(
        [&](const panelsim::SimFrame& f) {
            return f.structure == paneldata::evt_remote_keypad::kNo && f.offset == offset &&
                   f.count == 0 && f.value() == mask;
        },
        timeout);
}

}  // namespace picturetest
