// The simulated panel's wireless devices through the library's exports: the device lists sent
// when keypad 8 registers, enrolment by a written identifier list, and the deletion
// conversation.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/tests/panellink.h"
#include "paneldata/devicelists.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"
#include "testing/panelsim/paneldevices.h"

namespace {

using namespace std::chrono_literals;
namespace pd = paneldata;
namespace st = paneldata::stat;

// Runs a simulated panel with wireless devices behind the link library and checks that the
// library's device lists and the panel's status structure agree. A test first prepares the panel's
// lists or puts devices in the air, then connects, because the lists are sent at registration. It
// then writes through the exports and polls, since the panel's answers arrive some time after the
// call returns. Identifiers are three bytes, lowest first, in both the lists and the helpers here.
uint32_t IdAt(const std::vector<uint8_t>& bytes, uint32_t offset) {
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16;
}
// Stores the low 24 bits and drops the rest: 4242 is 0x1092 and becomes 92 10 00.
void PutId(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t id) {
    bytes[offset] = uint8_t(id);
    bytes[offset + 1] = uint8_t(id >> 8);
    bytes[offset + 2] = uint8_t(id >> 16);
}

class PanelDevicesLink : public commandtest::PanelLink {
protected:
    // Called by each test rather than by the framework; the devices are built on *panel_, so the
    // panel has to be started before them.
    void Start() {
        StartPanel();
        devices_ = std::make_unique<panelsim::PanelDevices>(*panel_);
    }
    // Takes things down in reverse: the library lets go of the line, then the devices go, and the
    // base class finishes last.
    void TearDown() override {
        DisconnectCP();
        devices_.reset();
        PanelLink::TearDown();
    }
    // Returns a copy, which stays as it was while the panel carries on.
    std::vector<uint8_t> PanelStat() const { return panel_->model().Structure(pd::kSTAT); }
    // The library's copy of a list, read through its export.
    template <class List>
    List Read(int (*get)(void*, int)) {
        // The size handed to the export is that of List, so the type and the getter must belong
        // together.
        List list;
        get(&list, int(sizeof list));
        return list;
    }
    // The count is 4 for the words the tests write and 0 for the request at structure 17. A failed
    // assertion leaves this helper alone, not the calling test.
    void Send(int structure, int offset, int count, uint32_t value) {
        uint8_t data[4];
        pd::Store32(data, value);
        ASSERT_EQ(SendCustomInfo(structure, offset, 4, data, count), 1);
    }
    std::unique_ptr<panelsim::PanelDevices> devices_;
};

// One list: the export that reads it, and its place and size in bytes within the panel's status
// structure. The name becomes part of the test's name, so it must be unique and free of spaces.
struct ListCase {
    const char* name;
    int (*get)(void*, int);
    uint16_t offset;
    uint16_t size;
};

class RegistrationLists : public PanelDevicesLink, public ::testing::WithParamInterface<ListCase> {};

TEST_P(RegistrationLists, EveryListArrivesWithTheConfiguration) {
    const ListCase& c = GetParam();
    Start();
    std::vector<uint8_t> stat = PanelStat();
    // The pattern runs from 0x41 to 0x72 and then repeats; it holds no zero, so the zero-filled
    // read buffer cannot match before the list arrives.
    for (uint16_t i = 0; i < c.size; ++i) stat[c.offset + i] = uint8_t(0x41 + i % 50);
    // Has to precede Connect, or registration would send the lists without the pattern.
    panel_->model().SetStructure(pd::kSTAT, stat);
    ASSERT_EQ(Connect(), 1);
    std::vector<uint8_t> read(c.size);
    EXPECT_TRUE(commandtest::Eventually([&] {
        c.get(read.data(), int(read.size()));
        return std::equal(read.begin(), read.end(), stat.begin() + c.offset);
    }));
}

// The lists lie end to end: 2300 + 160 = 2460, 2460 + 96 = 2556, and so on up to 2852. The zone
// settings are 32 records of five bytes, the zone identifiers 32 of three.
INSTANTIATE_TEST_SUITE_P(
    Lists, RegistrationLists,
    ::testing::Values(ListCase{"RadioZonesConfig", GetRadioZonesConfig, 2300, 160},
                      ListCase{"RadioZoneIDsList", GetRadioZoneIDsList, 2460, 96},
                      ListCase{"RadioOutputIDsList", GetRadioOutputIDsList, 2556, 48},
                      ListCase{"PendantIDsList", GetPendantIDsList, 2604, 96},
                      ListCase{"KeypadIDsList", GetKeypadIDsList, 2700, 72},
                      ListCase{"RadioOutputsConfig", GetRadioOutputsConfig, 2772, 80}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PanelDeviceLists, InTheOrderAPanelSendsThem) {
    const std::vector<panelsim::DeviceListBlock> blocks = panelsim::DeviceListBlocks();
    // Must hold before front and back are used below, which need a block to exist.
    ASSERT_EQ(blocks.size(), 6u);
    // One after the other, from the zone settings to the output settings.
    for (size_t i = 1; i < blocks.size(); ++i)
        EXPECT_EQ(blocks[i].offset, blocks[i - 1].offset + blocks[i - 1].size);
    EXPECT_EQ(blocks.front().offset, 2300);
    EXPECT_EQ(blocks.back().offset + blocks.back().size, 2852);
}

TEST_F(PanelDevicesLink, WrittenZoneListEnrolsTheDeviceInTheAir) {
    Start();
    devices_->AddDeviceInAir(4242, '1');
    devices_->AddDeviceInAir(77, '7');
    ASSERT_EQ(Connect(), 1);
    // The setter takes a whole list, so the current one is read first and two entries are changed
    // in it.
    auto ids = Read<pd::RadioZoneIDsList>(GetRadioZoneIDsList);
    ids.ids[4] = pd::DeviceId{{0x92, 0x10, 0}};  // 4242
    ids.ids[5] = pd::DeviceId{{0x39, 0x05, 0}};  // 1337, not in the air
    ASSERT_EQ(SetRadioZoneIDsList(&ids), 1);
    // The panel gives the record the device's type and sends the lists back.
    EXPECT_TRUE(commandtest::Eventually([&] {
        // The type shows up in the library's copy only after the panel has enrolled the device and
        // sent its lists back, so the panel's own bytes can be checked next.
        return Read<pd::RadioZonesConfig>(GetRadioZonesConfig).zones[4].type == '1';
    }));
    const std::vector<uint8_t> stat = PanelStat();
    // Entry 4 lies at 4 * 3 = 12 among the identifiers and at 4 * 5 = 20 among the settings; entry
    // 5 at 15 and 25.
    EXPECT_EQ(IdAt(stat, st::RadioZoneIDsList + 12), 4242u);
    EXPECT_EQ(stat[st::RadioZonesConfig + 20], '1');
    // The identifier stays as written even though no device answers to it.
    EXPECT_EQ(IdAt(stat, st::RadioZoneIDsList + 15), 1337u);
    EXPECT_EQ(stat[st::RadioZonesConfig + 25], 0) << "nothing in the air answers 1337";
}

TEST_F(PanelDevicesLink, WrittenOutputListEnrolsTheRelayBoard) {
    Start();
    devices_->AddDeviceInAir(2001, 'W');
    ASSERT_EQ(Connect(), 1);
    auto ids = Read<pd::RadioOutputIDsList>(GetRadioOutputIDsList);
    ids.ids[2] = pd::DeviceId{{0xD1, 0x07, 0}};  // 2001
    ASSERT_EQ(SetRadioOutputIDsList(&ids), 1);
    EXPECT_TRUE(commandtest::Eventually([&] {
        return Read<pd::RadioOutputsConfig>(GetRadioOutputsConfig).outputs[2].type == 'W';
    }));
}

TEST_F(PanelDevicesLink, PendantAndKeypadListsAreStoredAsWritten) {
    Start();
    // The same identifier is later written as a pendant; a device in the air must not turn that
    // into a zone enrolment.
    devices_->AddDeviceInAir(3001, '1');
    ASSERT_EQ(Connect(), 1);
    auto pendants = Read<pd::PendantIDsList>(GetPendantIDsList);
    pendants.ids[2] = pd::DeviceId{{0xB9, 0x0B, 0}};  // 3001
    ASSERT_EQ(SetPendantIDsList(&pendants), 1);
    auto keypads = Read<pd::KeypadIDsList>(GetKeypadIDsList);
    keypads.keypads[1].type = 1;
    keypads.keypads[1].id = pd::DeviceId{{5, 6, 7}};
    ASSERT_EQ(SetKeypadIDsList(&keypads), 1);
    EXPECT_TRUE(commandtest::Eventually([&] {
        const std::vector<uint8_t> stat = PanelStat();
        // Compares both lists byte for byte, so a change to an entry the test left alone would
        // show too.
        return std::memcmp(stat.data() + st::PendantIDsList, &pendants, sizeof pendants) == 0 &&
               std::memcmp(stat.data() + st::KeypadIDsList, &keypads, sizeof keypads) == 0;
    }));
    // Settings of zone index 2, at 2 * 5 = 10, the index the pendant was written to: still empty.
    EXPECT_EQ(PanelStat()[st::RadioZonesConfig + 10], 0);
}

// One kind of device to delete. The target tells the kind (2 zone, 4 output, 1 pendant, 64 keypad)
// and the index counts from zero, so RadioZone5 has index 4. The first function puts the device
// into the status bytes, the second checks that it has left them.
struct DeleteCase {
    const char* name;
    uint32_t target;
    uint32_t index;
    std::function<void(std::vector<uint8_t>&)> learnt;
    std::function<void(const std::vector<uint8_t>&)> gone;
};

class Deletion : public PanelDevicesLink, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(Deletion, ConversationRemovesTheDevice) {
    const DeleteCase& c = GetParam();
    Start();
    std::vector<uint8_t> stat = PanelStat();
    c.learnt(stat);
    panel_->model().SetStructure(pd::kSTAT, stat);
    ASSERT_EQ(Connect(), 1);
    // Target, index and delete state are written first, and the request at structure 17 comes
    // last, because it acts on what they hold by then.
    Send(1, 72, 4, c.target);
    Send(1, 2296, 4, c.index);
    // The delete state; the last test leaves this write out and nothing is deleted.
    Send(1, 80, 4, 4);
    Send(17, 0, 0, 8);
    // Waits for the panel to finish before its bytes are read, and stops the test if it does not.
    ASSERT_TRUE(commandtest::Eventually([&] { return devices_->DeletionsDone() == 1; }));
    c.gone(PanelStat());
    EXPECT_EQ(PanelStat()[st::Device_Action_State], 8) << "back to the normal state";
    // The lists went back to keypad 8.
    EXPECT_TRUE(commandtest::Eventually([&] {
        // 552 bytes hold the six lists in the order of the status structure, so a single
        // comparison from offset 2300 covers them all.
        std::vector<uint8_t> mirror(552);
        GetRadioZonesConfig(mirror.data(), 160);
        GetRadioZoneIDsList(mirror.data() + 160, 96);
        GetRadioOutputIDsList(mirror.data() + 256, 48);
        GetPendantIDsList(mirror.data() + 304, 96);
        GetKeypadIDsList(mirror.data() + 400, 72);
        GetRadioOutputsConfig(mirror.data() + 472, 80);
        // Read anew on each try, so that both sides are current.
        const std::vector<uint8_t> now = PanelStat();
        return std::equal(mirror.begin(), mirror.end(), now.begin() + 2300);
    }));
}

INSTANTIATE_TEST_SUITE_P(
    Devices, Deletion,
    ::testing::Values(
        DeleteCase{"RadioZone5", 2, 4,
                   [](std::vector<uint8_t>& s) {
                       PutId(s, st::RadioZoneIDsList + 12, 4242);
                       // A full five-byte record, the type and four more bytes, none of them zero,
                       // so that a deletion clearing just the type would be noticed. The length of
                       // 5 leaves out the string's closing zero.
                       std::memcpy(s.data() + st::RadioZonesConfig + 20, "1\x11\x22\x33\x44", 5);
                   },
                   [](const std::vector<uint8_t>& s) {
                       EXPECT_EQ(IdAt(s, st::RadioZoneIDsList + 12), 0u);
                       for (int b = 0; b < 5; ++b) EXPECT_EQ(s[st::RadioZonesConfig + 20 + b], 0);
                   }},
        DeleteCase{"RadioOutput3", 4, 2,
                   [](std::vector<uint8_t>& s) {
                       // Index 2: identifier at 2 * 3 = 6, settings at 2 * 5 = 10.
                       PutId(s, st::RadioOutputIDsList + 6, 2001);
                       s[st::RadioOutputsConfig + 10] = 'W';
                   },
                   [](const std::vector<uint8_t>& s) {
                       EXPECT_EQ(IdAt(s, st::RadioOutputIDsList + 6), 0u);
                       EXPECT_EQ(s[st::RadioOutputsConfig + 10], 0);
                   }},
        DeleteCase{"Pendant", 1, 3,
                   [](std::vector<uint8_t>& s) { PutId(s, st::PendantIDsList + 9, 3001); },
                   [](const std::vector<uint8_t>& s) { EXPECT_EQ(IdAt(s, st::PendantIDsList + 9), 0u); }},
        DeleteCase{"Keypad2", 64, 1,
                   [](std::vector<uint8_t>& s) {
                       // Keypad records take eight bytes, with the type first and the identifier
                       // four bytes in, so index 1 has them at 8 and 12.
                       s[st::KeypadIDsList + 8] = 1;
                       PutId(s, st::KeypadIDsList + 12, 5555);
                   },
                   [](const std::vector<uint8_t>& s) {
                       // An empty keypad place is marked by its own type value, while the
                       // identifier goes to zero.
                       EXPECT_EQ(s[st::KeypadIDsList + 8], pd::kNoKeypad);
                       EXPECT_EQ(IdAt(s, st::KeypadIDsList + 12), 0u);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelDevicesLink, RequestWithoutTheDeleteStateDeletesNothing) {
    Start();
    std::vector<uint8_t> stat = PanelStat();
    // Index 0 holds a real device, so a deletion carried out by mistake would be seen.
    PutId(stat, st::RadioZoneIDsList, 4242);
    panel_->model().SetStructure(pd::kSTAT, stat);
    ASSERT_EQ(Connect(), 1);
    Send(1, 72, 4, 2);
    Send(1, 2296, 4, 0);
    Send(17, 0, 0, 8);
    SetAreaDelinquencyAlarm(0);  // a mark behind everything sent before
    ASSERT_TRUE(WaitForFrameAt(1, 848));
    // Nothing happening cannot be waited for; once the later frame has come through, the request
    // before it has had its turn.
    EXPECT_EQ(devices_->DeletionsDone(), 0u);
    EXPECT_EQ(IdAt(PanelStat(), st::RadioZoneIDsList), 4242u);
}

}  // namespace
