// A picture transfer whose next part does not come (the line lost the last part) ends with
// its code and event once its wait has passed, and leaves no file; a new request starts anew
// on a transfer still under way. End to end through the exports against the simulated panel,
// the library's waits shortened to a twentieth (the part wait to 500 ms).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/pictures/tests/picturelink.h"
#include "halvoranlink/transport/linkwaits.h"
#include "testing/panelsim/linefaults.h"

namespace picturetest {
namespace {

constexpr int kCamera = 3;
constexpr size_t kPicture = 2500;
constexpr size_t kPart = 1000;

std::string ErrorText() {
    char text[512] = {};
    GetErrorString(text, sizeof text);
    return text;
}

class PicturePartWait : public PictureLink {
protected:
    void SetUp() override {
        PictureLink::SetUp();
        halvoranlink::SetLinkWaitScale(0.05);
    }
    void TearDown() override {
        PictureLink::TearDown();
        halvoranlink::SetLinkWaitScale(1);
    }
    // The next transfer's last part (its offset field the picture's length) is lost.
    void LoseTheLastPart() {
        panel_->faults().LoseToLibrary(
            panelsim::WireFrameOf(panelsim::kPictureMessage, uint16_t(picture_.size())));
    }
};

TEST_F(PicturePartWait, APictureWhoseLastPartIsLostEndsWithItsCodeAndLeavesNoFile) {
    ConnectWithCameras({kCamera}, kPicture, kPart);
    LoseTheLastPart();
    ASSERT_EQ(ReqPictsFromCamPIR(kCamera, folder_.path().c_str(), "cam"), 1);
    ASSERT_TRUE(WaitForEvents(1, 5s));
    EXPECT_EQ(panel_->faults().FramesLost(), 1);
    EXPECT_EQ(Events(), (std::vector<PictureEvent>{{PANEL_EVENT_PICTURE_DONE, kCamera}}));
    EXPECT_EQ(GetErrorString(nullptr, 0), LINK_ERROR_PICTURE_INCOMPLETE);
    EXPECT_EQ(ErrorText(), "Receiving file from zone 3 FAILED: no part of it came for 10 s!");
    EXPECT_TRUE(folder_.Names().empty()) << "the unfinished file is removed";

    // The next request on a clean line brings the picture whole.
    ASSERT_EQ(ReqPictsFromCamPIR(kCamera, folder_.path().c_str(), "cam"), 1);
    ASSERT_TRUE(WaitForEvents(2, 5s));
    EXPECT_EQ(Events().back(), (PictureEvent{PANEL_EVENT_PICTURE_DONE, kCamera}));
    EXPECT_EQ(GetErrorString(nullptr, 0), LINK_ERROR_PICTURE_SUCCEEDED);
    EXPECT_EQ(ReadFileBytes(FinalPath()), picture_);
    EXPECT_EQ(folder_.Names(), std::vector<std::string>{"camtemp.jpg"});
}

TEST_F(PicturePartWait, ANewRequestDropsATransferUnderWayAndItsFile) {
    ConnectWithCameras({kCamera}, kPicture, kPart);
    halvoranlink::SetLinkWaitScale(1);  // the transfer under way waits its whole 10 s
    LoseTheLastPart();
    ASSERT_EQ(ReqPictsFromCamPIR(kCamera, folder_.path().c_str(), "cam"), 1);
    ASSERT_TRUE(WaitForOneFileOf(2 * kPart));
    ASSERT_TRUE(Eventually([&] { return panel_->faults().FramesLost() == 1; }));

    ASSERT_EQ(ReqPictsFromCamPIR(kCamera, folder_.path().c_str(), "cam"), 1);
    ASSERT_TRUE(WaitForEvents(1, 5s));
    EXPECT_EQ(Events(), (std::vector<PictureEvent>{{PANEL_EVENT_PICTURE_DONE, kCamera}}));
    EXPECT_EQ(GetErrorString(nullptr, 0), LINK_ERROR_PICTURE_SUCCEEDED) << ErrorText();
    EXPECT_EQ(ReadFileBytes(FinalPath()), picture_);
    EXPECT_EQ(folder_.Names(), std::vector<std::string>{"camtemp.jpg"});
}

}  // namespace
}  // namespace picturetest
