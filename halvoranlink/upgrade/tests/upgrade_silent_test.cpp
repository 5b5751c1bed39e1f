// A panel that does not answer, with the answer wait shortened: the library tries each frame
// three times, then gives up; an answer on a later try carries the upload on. The wait stays a
// second: on a machine running many tests at once the panel's answer to a part of 8 KB took
// longer than 400 ms, and a late answer is taken for the answer to the next try.

#include <chrono>

#include "halvoranlink/upgrade/tests/upgradelink.h"
#include "halvoranlink/upgrade/upgradeworker.h"

namespace upgradetest {
namespace {

using namespace std::chrono_literals;
using panelsim::UploadAnswer;

class SilentPanel : public UpgradeLink {
protected:
    void SetUp() override {
        halvoranlink::SetUpgradeAnswerTimeout(1000ms);
        UpgradeLink::SetUp();
    }
    void TearDown() override {
        UpgradeLink::TearDown();
        halvoranlink::SetUpgradeAnswerTimeout(20000ms);
    }
    std::string RfFile() { return folder_.Write("rf.bin", MakeFirmware(20000, 63600, SuitingHeader(5))); }
};

TEST_F(SilentPanel, APartWithoutAnswerIsTriedThreeTimesThenResultThree) {
    upgrade_->SetPartAnswer(UploadAnswer::kSilent, 1);
    EXPECT_EQ(UpgradeRFModule(RfFile().c_str(), 0, nullptr), 1);  // 20000 bytes: no header
    const std::string path = folder_.Write("rf.bin", MakeFirmware(70000, 66000, SuitingHeader(5)));
    EXPECT_EQ(UpgradeRFModule(path.c_str(), 0, nullptr), 3);
    EXPECT_EQ(GetErrorString(nullptr, 0), -1);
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
}

TEST_F(SilentPanel, AnAnswerOnALaterTryCarriesTheUploadOn) {
    upgrade_->SetIgnoredTries(2);
    const std::vector<uint8_t> file = MakeFirmware(70000, 66000, SuitingHeader(5));
    const std::string path = folder_.Write("rf.bin", file);
    ASSERT_EQ(UpgradeRFModule(path.c_str(), 0, nullptr), 3);  // the CRC goes once only
    EXPECT_EQ(upgrade_->Parts().size(), 27u);                  // every part three times
    EXPECT_EQ(upgrade_->Image(), file);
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

}  // namespace
}  // namespace upgradetest
