// A panel that does not answer, with the answer wait shortened: the library tries each frame
// three times, then gives up and names the part; an answer on a later try carries the upload
// on; a line silent for the silence limit ends the upload as a lost link. The wait stays a
// second: on a machine running many tests at once the panel's answer to a part of 8 KB took
// longer than 400 ms, and a late answer is taken for the answer to the next try.

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "halvoranlink/linksilence.h"
#include "halvoranlink/tests/eventually.h"
#include "halvoranlink/upgrade/tests/upgradelink.h"
#include "halvoranlink/upgrade/upgradeworker.h"
#include "paneldata/fields.h"

namespace upgradetest {
namespace {

using namespace std::chrono_literals;
using panelsim::UploadAnswer;
using testing::StartsWith;
using linktest::Eventually;
namespace pd = paneldata;

std::string ErrorText() {
    char text[256] = "";
    GetErrorString(text, sizeof text);
    return text;
}

class SilentPanel : public UpgradeLink {
protected:
    void SetUp() override {
        halvoranlink::SetUpgradeAnswerTimeout(1000ms);
        UpgradeLink::SetUp();
    }
    void TearDown() override {
        UpgradeLink::TearDown();
        halvoranlink::SetUpgradeAnswerTimeout(20000ms);
        halvoranlink::SetLinkSilenceLimit(45s);
    }
    std::string RfFile() { return folder_.Write("rf.bin", MakeFirmware(20000, 63600, SuitingHeader(5))); }
};

TEST_F(SilentPanel, APartWithoutAnswerIsTriedThreeTimesThenResultThree) {
    upgrade_->SetPartAnswer(UploadAnswer::kSilent, 1);
    EXPECT_EQ(UpgradeRFModule(RfFile().c_str(), 0, nullptr), 1);  // 20000 bytes: no header
    const std::string path = folder_.Write("rf.bin", MakeFirmware(70000, 66000, SuitingHeader(5)));
    EXPECT_EQ(UpgradeRFModule(path.c_str(), 0, nullptr), 3);
    EXPECT_EQ(GetErrorString(nullptr, 0), LINK_ERROR_UPGRADE_PART_UNACKNOWLEDGED);
    EXPECT_EQ(ErrorText(), "Control panel did not acknowledge part 2 of 9!");
    const std::vector<panelsim::UploadPart> parts = upgrade_->Parts();
    ASSERT_EQ(parts.size(), 4u);  // the first part once, the second three times
    EXPECT_EQ(parts[0].number, 0);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(parts[i].number, 1);
    EXPECT_FALSE(upgrade_->CrcReceived());
}

TEST_F(SilentPanel, ASilentCrcGivesResultThree) {
    upgrade_->SetCrcAnswer(UploadAnswer::kSilent);
    const std::string path = folder_.Write("rf.bin", MakeFirmware(70000, 66000, SuitingHeader(5)));
    EXPECT_EQ(UpgradeRFModule(path.c_str(), 0, nullptr), 3);
    EXPECT_EQ(upgrade_->Parts().size(), 9u);
    EXPECT_EQ(GetErrorString(nullptr, 0), LINK_ERROR_UPGRADE_CRC_UNACKNOWLEDGED);
    EXPECT_EQ(ErrorText(), "Control panel did not acknowledge the check-sum of the upload!");
}

TEST_F(SilentPanel, AnAnswerOnALaterTryCarriesTheUploadOn) {
    upgrade_->SetIgnoredTries(2);
    const std::vector<uint8_t> file = MakeFirmware(70000, 66000, SuitingHeader(5));
    const std::string path = folder_.Write("rf.bin", file);
    ASSERT_EQ(UpgradeRFModule(path.c_str(), 0, nullptr), 3);  // the CRC goes once only
    EXPECT_EQ(upgrade_->Parts().size(), 27u);                  // every part three times
    EXPECT_EQ(upgrade_->Image(), file);
    EXPECT_EQ(GetErrorString(nullptr, 0), LINK_ERROR_UPGRADE_CRC_UNACKNOWLEDGED);
}

TEST_F(SilentPanel, TheCrcHasNoSecondTry) {
    upgrade_->SetIgnoredTries(1);
    upgrade_->SetCrcAnswer(UploadAnswer::kAck);
    const std::string path = folder_.Write("rf.bin", MakeFirmware(70000, 66000, SuitingHeader(5)));
    // Every part goes through on its second try; the CRC's first frame is ignored too.
    EXPECT_EQ(UpgradeRFModule(path.c_str(), 0, nullptr), 3);
    EXPECT_EQ(upgrade_->Parts().size(), 18u);
    EXPECT_FALSE(upgrade_->CrcReceived());
}

// A line on which nothing comes for the silence limit while a part waits is a lost link, with
// its event, however many tries the part has left: the upload ends with 3 and error 208 that
// names the silence. A second of answer wait and 1.2 s of silence: the loss comes during the
// second try of part 3 (its third would be sent 2 s after the first).
TEST_F(SilentPanel, ALineSilentDuringAnUploadIsALostLink) {
    lostLinks.store(0);
    SetCallbackFunction(CountLostLinks);
    halvoranlink::SetLinkSilenceLimit(1200ms);
    upgrade_->SetPartAnswer(UploadAnswer::kSilent, 2);
    const std::string path = folder_.Write("rf.bin", MakeFirmware(70000, 66000, SuitingHeader(5)));
    EXPECT_EQ(UpgradeRFModule(path.c_str(), 0, nullptr), 3);
    EXPECT_EQ(GetErrorString(nullptr, 0), LINK_ERROR_LINK_LOST);
    EXPECT_THAT(ErrorText(),
                StartsWith("Connection to control panel was lost! (nothing received for "));
    EXPECT_EQ(lostLinks.load(), 1);
    EXPECT_LT(upgrade_->Parts().size(), 5u) << "part 3 had all its tries";
    SetCallbackFunction(nullptr);
}

// The panel's own frames during an upload, as a door that opens and shuts gives them: the
// door zone's open bit and the door's live event, every 10 ms until until() holds.
class DoorEvents {
public:
    DoorEvents(panelsim::PanelSimulator& panel, panelsim::PanelCommands& commands,
               std::function<bool()> until)
        : thread_([this, &panel, &commands, until] {
              uint32_t open = 0;
              while (!stop_.load() && !until()) {
                  open ^= 1u << kDoorZone;
                  panel.SendWord(pd::kBUS_BSTAT, uint16_t(pd::bus_bstat::Display_Open_Zone), 4,
                                 open);
                  commands.SendLiveEvent({0x12345678, uint16_t(open ? 10 : 11), 1, kDoorZone + 1});
                  lastOpen_.store(open != 0);
                  ++sent_;
                  std::this_thread::sleep_for(10ms);
              }
          }) {}
    ~DoorEvents() { Stop(); }
    void Stop() {
        stop_.store(true);
        if (thread_.joinable())
            thread_.join();
    }
    bool lastOpen() const { return lastOpen_.load(); }
    int sent() const { return sent_.load(); }

    static constexpr uint8_t kDoorZone = 4;

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> lastOpen_{false};
    std::atomic<int> sent_{0};
    std::thread thread_;
};

struct LostPartCase {
    const char* name;
    int losses;  // tries of part 3 lost on their way to the panel
    int result;
    const char* error;  // the last error's text
};

void PrintTo(const LostPartCase& c, std::ostream* out) { *out << c.name; }

class LostPartAmongEvents : public SilentPanel, public testing::WithParamInterface<LostPartCase> {};

// Only the panel's ACK carries the upload on: the events that come while a part waits are
// applied as usual (the door's state is current in the mirror afterwards), a part lost on its
// way is sent again, and the upload is done only when every part was acknowledged.
TEST_P(LostPartAmongEvents, OnlyAnAckCarriesTheUploadOn) {
    const LostPartCase& c = GetParam();
    const std::vector<uint8_t> file = MakeFirmware(70000, 66000, SuitingHeader(5));
    const std::string path = folder_.Write("rf.bin", file);
    panel_->faults().LoseToPanel(
        [](const panelsim::SimFrame& f) {
            return f.structure == 49 && f.offset == 3 && f.count != 0;  // part 3, not the CRC
        },
        c.losses);
    // The door goes on until the panel has part 5 (or the upload ended without it).
    DoorEvents door(*panel_, *commands_, [this] { return upgrade_->Parts().size() >= 6; });
    const int result = UpgradeRFModule(path.c_str(), 0, nullptr);
    door.Stop();

    EXPECT_EQ(result, c.result);
    EXPECT_EQ(ErrorText(), c.error);
    EXPECT_EQ(panel_->faults().FramesLost(), c.losses);
    EXPECT_GT(door.sent(), 0);
    std::vector<int> numbers;
    for (const panelsim::UploadPart& part : upgrade_->Parts())
        numbers.push_back(part.number);
    if (c.result == 0) {
        EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
        EXPECT_TRUE(upgrade_->Image() == file) << "the panel's image is not the file";
        EXPECT_TRUE(upgrade_->CrcReceived());
    } else {
        EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2})) << "no part after the unacknowledged one";
        EXPECT_FALSE(upgrade_->CrcReceived());
    }
    const bool open = door.lastOpen();
    EXPECT_TRUE(Eventually([&] {
        return ((GetZoneState(DoorEvents::kDoorZone) & 1) != 0) == open;
    })) << "the door's last state is not in the mirror";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LostPartAmongEvents,
    testing::Values(LostPartCase{"LostOnceIsSentAgain", 1, 0, ""},
                    LostPartCase{"LostOnEveryTryFailsTheUpload", 3, 3,
                                 "Control panel did not acknowledge part 4 of 9!"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace upgradetest
