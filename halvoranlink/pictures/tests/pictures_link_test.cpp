// Camera pictures end to end through the exports against the simulated panel: whole pictures
// under the caller's or the default name, cancel, busy and damaged cameras, parts that cannot
// be used, and the link closing during a transfer.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/pictures/tests/picturelink.h"
#include "paneldata/fields.h"

namespace picturetest {
namespace {

namespace erk = paneldata::evt_remote_keypad;

constexpr int kCamera = 3;
// Requests name zones as bits of a mask, so zone 3 is sent as 8.
constexpr uint32_t kCameraBit = 1u << kCamera;

std::string ErrorText() {
    char text[512] = {};
    GetErrorString(text, sizeof text);
    return text;
}

// With no buffer the call serves just to return the code.
int ErrorCode() { return GetErrorString(nullptr, 0); }

// The event is awaited before anything else is read, because the parts are handled on the
// library's receive thread. One event for three parts, and a single mask in the list, show that
// the picture was asked for once and reported once.
TEST_F(PictureLink, APictureInPartsIsStoredWholeUnderTheCallersName) {
    ConnectWithCameras({kCamera}, 2500, 1000);
    ASSERT_EQ(ReqPictsFromCamPIR(kCamera, folder_.path().c_str(), "cam"), 1);
    ASSERT_TRUE(WaitForEvents(1));
    EXPECT_EQ(Events(), (std::vector<PictureEvent>{{PANEL_EVENT_PICTURE_DONE, kCamera}}));
    EXPECT_EQ(ErrorCode(), LINK_ERROR_PICTURE_SUCCEEDED);
    EXPECT_EQ(ErrorText(), "Receiving file from zone 3 SUCCEEDED!");
    EXPECT_EQ(ReadFileBytes(FinalPath()), picture_);
    EXPECT_EQ(folder_.Names(), std::vector<std::string>{"camtemp.jpg"});
    EXPECT_EQ(RequestMasks(erk::Get_Zone_Pictures_Event), std::vector<uint32_t>{kCameraBit});
}

TEST_F(PictureLink, WithoutFolderAndPrefixThePictureGoesToTheTemporaryFolder) {
    const char* old = getenv("TMPDIR");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("TMPDIR", folder_.path().c_str(), 1);
    ConnectWithCameras({kCamera}, 600, 250);
    const int result = ReqPictsFromCamPIR(kCamera, "", "");
    const bool done = WaitForEvents(1);
    // TMPDIR is restored before the assertions, since a failing ASSERT returns from the test at
    // once and would leave it changed for the tests after it. That is why both results are first
    // kept in variables.
    saved ? setenv("TMPDIR", saved->c_str(), 1) : unsetenv("TMPDIR");
    ASSERT_EQ(result, 1);
    ASSERT_TRUE(done);
    EXPECT_EQ(ReadFileBytes(folder_.path() + "~MIVO_temp.jpg"), picture_);
}

struct RefusedCase {
    const char* name;
    int zone;
    const char* prefix;
};

// Prints as its name, so the case's test name is the same in every build.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class PictureRefused : public PictureLink, public testing::WithParamInterface<RefusedCase> {};

TEST_P(PictureRefused, NothingIsAskedAndBothExportsReturnZero) {
    ConnectWithCameras({kCamera});
    const RefusedCase& c = GetParam();
    // Drops the frames of the connection, so the checks below see nothing but what this test
    // causes.
    panel_->ClearReceived();
    EXPECT_EQ(ReqPictsFromCamPIR(c.zone, folder_.path().c_str(), c.prefix), 0);
    // CancelPictsReqCPIR takes no prefix, so the cases with a bad prefix, which name a real
    // camera, say nothing about it. The cases with a bad zone all use "cam".
    if (std::string(c.prefix) == "cam") {
        EXPECT_EQ(CancelPictsReqCPIR(c.zone), 0);
    }
    // A request that went out after this one would be seen behind a command that does.
    ToggleChime();
    ASSERT_TRUE(panel_->WaitForFrame([](const auto& f) { return f.structure == 17; }, 5s));
    EXPECT_TRUE(RequestMasks(erk::Get_Zone_Pictures_Event).empty());
    EXPECT_TRUE(RequestMasks(erk::Cancel_Zone_Pictures_Event).empty());
    EXPECT_TRUE(folder_.Names().empty());
}

// Zone 1 is in range but has no camera; -1 and 32 lie just outside the range 0 to 31. The last two
// cases use a real camera, so the prefix alone is the cause of the refusal.
INSTANTIATE_TEST_SUITE_P(
    Requests, PictureRefused,
    testing::Values(RefusedCase{"no_camera", 1, "cam"}, RefusedCase{"below_range", -1, "cam"},
                    RefusedCase{"above_range", 32, "cam"},
                    RefusedCase{"prefix_leaves_the_folder", kCamera, "../cam"},
                    RefusedCase{"prefix_names_a_folder", kCamera, "sub/cam"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(PictureLink, ABusyCameraIsReportedAndNoFileIsMade) {
    ConnectWithCameras({kCamera});
    pictures_->SetAnswer(kCamera, panelsim::CameraAnswer::kBusy);
    ASSERT_EQ(ReqPictsFromCamPIR(kCamera, folder_.path().c_str(), "cam"), 1);
    ASSERT_TRUE(WaitForEvents(1));
    EXPECT_EQ(Events(), (std::vector<PictureEvent>{{PANEL_EVENT_CAMERA_BUSY, kCamera}}));
    // A busy camera is told by the event alone; the last error is not set.
    EXPECT_EQ(ErrorCode(), LINK_ERROR_NONE);
    EXPECT_TRUE(folder_.Names().empty());
}

// Unlike a busy camera, this one sets the last error as well as sending its own event type.
TEST_F(PictureLink, APictureDamagedInThePanelIsReportedWithItsError) {
    ConnectWithCameras({kCamera});
    pictures_->SetAnswer(kCamera, panelsim::CameraAnswer::kDamaged);
    ASSERT_EQ(ReqPictsFromCamPIR(kCamera, folder_.path().c_str(), "cam"), 1);
    ASSERT_TRUE(WaitForEvents(1));
    EXPECT_EQ(Events(), (std::vector<PictureEvent>{{PANEL_EVENT_PICTURE_CRC_ERROR, kCamera}}));
    EXPECT_EQ(ErrorText(), "Received picture have incorrect CRC!");
    EXPECT_TRUE(folder_.Names().empty());
}

TEST_F(PictureLink, CancelSendsTheCancelAndRemovesTheUnfinishedFile) {
    ConnectWithCameras({kCamera}, 2500, 500);
    // The picture makes five parts of up to 500 bytes; two go out and three are held, so the
    // transfer stays open for as long as the test needs.
    pictures_->HoldAfter(2);
    ASSERT_EQ(ReqPictsFromCamPIR(kCamera, folder_.path().c_str(), "cam"), 1);
    // The unfinished picture sits under a name of its own while parts arrive.
    ASSERT_TRUE(Eventually([&] { return folder_.Names().size() == 1; }));
    EXPECT_NE(folder_.Names()[0], "camtemp.jpg");
    const size_t held = pictures_->HeldParts();
    EXPECT_EQ(held, 3u);
    // Both parts sent are written before the cancel: a part still on its way after it would
    // start a new file (as the next case shows), which is not what this case is about.
    ASSERT_TRUE(WaitForOneFileOf(2 * 500));

    EXPECT_EQ(CancelPictsReqCPIR(kCamera), 1);
    // Checked without waiting: the file must be gone by the time the cancel returns. The panel
    // gets the request later, on its own side of the link, so that is waited for.
    EXPECT_TRUE(folder_.Names().empty());
    ASSERT_TRUE(WaitForRequest(erk::Cancel_Zone_Pictures_Event, kCameraBit));
    EXPECT_TRUE(Eventually([&] { return pictures_->HeldParts() == 0; }));  // the rest dropped
    // A cancelled transfer ends without a picture event, so a caller must not wait for one.
    EXPECT_TRUE(Events().empty());
}

// The receiver does not tell late parts from a new picture. The three late parts hold at most 1500
// bytes, but the last one gives the length of the whole picture, so the length check fails and the
// file is removed.
TEST_F(PictureLink, PartsArrivingAfterACancelStartANewFileThatFailsItsLength) {
    ConnectWithCameras({kCamera}, 2500, 500);
    pictures_->HoldAfter(2);
    ASSERT_EQ(ReqPictsFromCamPIR(kCamera, folder_.path().c_str(), "cam"), 1);
    // The two parts sent before the cancel are written, so that only the late ones follow it.
    ASSERT_TRUE(WaitForOneFileOf(2 * 500));
    // The late parts were already on their way when the cancel went out.
    const std::vector<panelsim::SimFrame> late =
        panelsim::PictureParts(kCamera, picture_, 500);
    EXPECT_EQ(CancelPictsReqCPIR(kCamera), 1);
    // Parts 0 and 1 were sent before the cancel, so the late ones start at index 2.
    for (size_t i = 2; i < late.size(); ++i)
        ASSERT_TRUE(panel_->SendFrame(late[i]));
    ASSERT_TRUE(WaitForEvents(1));
    // The event for a finished transfer comes for a failed picture too; the last error holds the
    // outcome.
    EXPECT_EQ(Events(), (std::vector<PictureEvent>{{PANEL_EVENT_PICTURE_DONE, kCamera}}));
    EXPECT_EQ(ErrorText(), "Received incorrect length for picture from zone 3!");
    EXPECT_TRUE(folder_.Names().empty());
}

TEST_F(PictureLink, UnusablePartsAreDroppedAndThePictureStillArrivesWhole) {
    ConnectWithCameras({kCamera}, 1200, 400);
    // One good part opens the transfer and the rest are held, so the unusable parts arrive in the
    // middle of it.
    pictures_->HoldAfter(1);
    ASSERT_EQ(ReqPictsFromCamPIR(kCamera, folder_.path().c_str(), "cam"), 1);
    ASSERT_TRUE(Eventually([&] { return folder_.Names().size() == 1; }));
    // Parts shorter than their header, between the good ones.
    for (uint16_t count : {3, 3})
        ASSERT_TRUE(panel_->SendFrame({51, 0xFFFF, count, std::vector<uint8_t>(count, 0x07)}));
    // This offset is not 0xFFFF, so the frame looks like a last part. Were it taken for one, the
    // transfer would end here with a wrong length; its three bytes stop short of the status, so it
    // is dropped.
    ASSERT_TRUE(panel_->SendFrame({51, 1200, 3, {kCamera, 0, 0}}));
    ASSERT_TRUE(pictures_->SendHeldParts());
    ASSERT_TRUE(WaitForEvents(1));
    EXPECT_EQ(Events(), (std::vector<PictureEvent>{{PANEL_EVENT_PICTURE_DONE, kCamera}}));
    EXPECT_EQ(ErrorCode(), LINK_ERROR_PICTURE_SUCCEEDED);
    EXPECT_EQ(ReadFileBytes(FinalPath()), picture_);
}

TEST_F(PictureLink, APictureWithAWrongCrcIsReportedAndNotKept) {
    ConnectWithCameras({kCamera}, 1500, 500);
    // The request sets the target path, while the busy answer keeps the simulator from sending a
    // picture of its own. The altered parts sent below are then the only ones.
    pictures_->SetAnswer(kCamera, panelsim::CameraAnswer::kBusy);
    ASSERT_EQ(ReqPictsFromCamPIR(kCamera, folder_.path().c_str(), "cam"), 1);
    ASSERT_TRUE(WaitForEvents(1));
    std::vector<panelsim::SimFrame> parts = panelsim::PictureParts(kCamera, picture_, 500);
    // Changes the CRC's low byte in every part alike. XOR with a value other than zero cannot
    // leave a byte as it was, so the CRC is wrong whatever the picture holds.
    for (panelsim::SimFrame& part : parts)
        part.data[1] ^= 0x5A;
    for (const panelsim::SimFrame& part : parts)
        ASSERT_TRUE(panel_->SendFrame(part));
    // The busy event is still in the list, so the transfer's own event is the second.
    ASSERT_TRUE(WaitForEvents(2));
    EXPECT_EQ(Events().back(), (PictureEvent{PANEL_EVENT_PICTURE_DONE, kCamera}));
    EXPECT_EQ(ErrorCode(), LINK_ERROR_PICTURE_CRC_VALUES);
    EXPECT_EQ(ErrorText().rfind("Received picture have incorrect CRC\n(calculated 0x", 0), 0u);
    EXPECT_TRUE(folder_.Names().empty());
}

// Sets up the simulator by hand because ConnectWithCameras sends the radio zones itself; here the
// library has to learn of the camera without that call.
TEST_F(PictureLink, ThePanelNamesItsCamerasWhenKeypad8Registers) {
    panel_ = std::make_unique<panelsim::PanelSimulator>();
    commands_ = std::make_unique<panelsim::PanelCommands>(*panel_);
    pictures_ = std::make_unique<panelsim::PanelPictures>(*panel_);
    pictures_->SetCamera(7, panelsim::SmallJpeg());
    setenv("HALVORANLINK_SERIAL_PORTS", panel_->devicePath().c_str(), 1);
    ASSERT_EQ(ConnectToCP(LINK_SERIAL, 1, "", "1234", ""), 1);
    // The request returns 0 until the library knows zone 7 as a camera, so it is repeated. Polling
    // stops at the first 1, so one request is accepted and one event follows.
    ASSERT_TRUE(Eventually(
        [&] { return ReqPictsFromCamPIR(7, folder_.path().c_str(), "cam") == 1; }));
    ASSERT_TRUE(WaitForEvents(1));
    EXPECT_EQ(Events(), (std::vector<PictureEvent>{{PANEL_EVENT_PICTURE_DONE, 7}}));
    EXPECT_EQ(ErrorCode(), LINK_ERROR_PICTURE_SUCCEEDED);
    EXPECT_EQ(ReadFileBytes(FinalPath()), panelsim::SmallJpeg());
}

TEST_F(PictureLink, ARequestRemovesTheLastPictureFirst) {
    ConnectWithCameras({kCamera});
    // A busy camera sends no picture, so nothing but the request itself can have changed the file
    // at the final name.
    pictures_->SetAnswer(kCamera, panelsim::CameraAnswer::kBusy);
    std::ofstream(FinalPath()) << "old picture";
    ASSERT_EQ(ReqPictsFromCamPIR(kCamera, folder_.path().c_str(), "cam"), 1);
    EXPECT_FALSE(FileExists(FinalPath()));
}

TEST_F(PictureLink, DisconnectDuringATransferLeavesNoFile) {
    ConnectWithCameras({kCamera}, 2500, 500);
    pictures_->HoldAfter(2);
    ASSERT_EQ(ReqPictsFromCamPIR(kCamera, folder_.path().c_str(), "cam"), 1);
    ASSERT_TRUE(Eventually([&] { return folder_.Names().size() == 1; }));
    // The folder is checked right after the call, so the unfinished file must be removed before
    // DisconnectCP returns. TearDown calls DisconnectCP again, on a link that is already closed.
    DisconnectCP();
    EXPECT_TRUE(folder_.Names().empty());
}

}  // namespace
}  // namespace picturetest
