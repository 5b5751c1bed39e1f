// The upgrade exports end to end: firmware files made here, uploaded to the simulated panel
// over a pseudo-terminal.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <thread>

#include "halvoranlink/tests/eventually.h"
#include "halvoranlink/upgrade/tests/upgradelink.h"
#include "paneldata/fields.h"
#include "testing/fifowatchdog.h"

namespace upgradetest {
namespace {

using panelsim::UploadAnswer;
using namespace std::chrono_literals;

// The bytes of image one part carries. Part counts and progress positions in these tests are
// worked out from it.
constexpr size_t kPart = 8183;
constexpr size_t kRfStart = 63488;
constexpr size_t kRfSize = 70000;  // nine parts, the last of 4536 bytes
constexpr int kRf = 5;

// With no buffer the call just returns the code of the last error. Reading it does not clear it,
// so the tests can ask for the text afterwards.
int ErrorCode() { return GetErrorString(nullptr, 0); }

// The buffer starts out empty, so the result is an empty string if nothing is written to it.
std::string ErrorText() {
    char text[256] = "";
    GetErrorString(text, sizeof text);
    return text;
}

using linktest::Eventually;

// The header at 66000 lies after the search start and inside the ninth part, which begins at
// 65464.
std::vector<uint8_t> RfFirmware(std::vector<std::string> header = SuitingHeader(kRf)) {
    return MakeFirmware(kRfSize, 66000, header);
}

// The calls an accepted upload of size bytes (size sent) makes after the header is read.
std::vector<ProgressCall> UploadCalls(int read, int sent) {
    // The first total comes from the size of the file and the later ones from the bytes sent,
    // which differ by one for images that leave out their last byte. The extra 3 are steps besides
    // the data: two before the first part and one after the check-sum.
    std::vector<ProgressCall> calls = {{0, read + 3, 1}, {1, sent + 3, 1}, {2, sent + 3, 1}};
    // Each part is reported by its end plus 2, and the phase goes from 1 to 2 after the first. For
    // 70000 bytes that gives 8185 of 70003 first and 70002 for the ninth part.
    for (int offset = 0, n = 0; offset < sent; offset += int(kPart), ++n) {
        const int length = std::min(int(kPart), sent - offset);
        calls.push_back({offset + length + 2, sent + 3, n == 0 ? 1 : 2});
    }
    // Comes only once the check-sum is acknowledged. An upload that fails there stops one short of
    // the total.
    calls.push_back({sent + 3, sent + 3, 2});
    return calls;
}

// Checks the same upload from three sides: the parts as they arrived, the image put together from
// them with its check-sum, and the progress the caller saw.
TEST_F(UpgradeLink, AcceptedUploadSendsTheWholeFileInNumberedPartsWithProgressInOrder) {
    const std::vector<uint8_t> file = RfFirmware();
    const std::string path = folder_.Write("rf.bin", file);
    ASSERT_EQ(UpgradeRFModule(path.c_str(), 0, RecordProgress), 0);
    EXPECT_EQ(ErrorCode(), -1);

    const std::vector<panelsim::UploadPart> parts = upgrade_->Parts();
    ASSERT_EQ(parts.size(), 9u);
    for (size_t n = 0; n < parts.size(); ++n) {
        EXPECT_EQ(parts[n].structure, 49);
        EXPECT_EQ(parts[n].number, n);
        // Eight full parts make 65464 bytes, which leaves 4536 for the last.
        EXPECT_EQ(parts[n].data.size(), n < 8 ? kPart : kRfSize - 8 * kPart);
    }
    EXPECT_EQ(upgrade_->Image(), file);
    uint32_t crc = 0;
    ASSERT_TRUE(upgrade_->CrcReceived(&crc));
    EXPECT_EQ(crc, ImageCrc(file));

    // The search passes one multiple of the part size (65464) before the header at 66000.
    std::vector<ProgressCall> expected = {{65464 - int(kRfStart) + 1, int(kRfSize - kRfStart), 0}};
    // The whole file is sent for this target, so read and sent are equal. The search call before
    // it is 1977 of 6512 in phase 0, counted from the search start and not from the start of the
    // file.
    const std::vector<ProgressCall> upload = UploadCalls(int(kRfSize), int(kRfSize));
    expected.insert(expected.end(), upload.begin(), upload.end());
    EXPECT_EQ(ProgressCalls(), expected);
}

// A part whose bytes the line changed so that its sum still holds is acknowledged as the panel
// cannot tell; the closing check-sum then differs from the parts' and the panel refuses it, and
// the upgrade reports the refusal.
TEST_F(UpgradeLink, AnImageBrokenPastItsPartsSumsIsRefusedAtTheCheckSum) {
    const std::vector<uint8_t> file = RfFirmware();
    const std::string path = folder_.Write("rf.bin", file);
    // Picks frames by structure, offset and a count above zero, and leaves other frames as they
    // are.
    panel_->faults().FlipBitsToPanel(
        [](const panelsim::SimFrame& f) { return f.structure == 49 && f.offset == 4 && f.count > 0; });
    EXPECT_EQ(UpgradeRFModule(path.c_str(), 0, nullptr), 3);
    EXPECT_EQ(ErrorCode(), LINK_ERROR_UPGRADE_CRC_UNACKNOWLEDGED);
    EXPECT_EQ(ErrorText(), "Control panel refused the check-sum of the upload! (code 4)");
    EXPECT_EQ(upgrade_->Parts().size(), 9u) << "every part was acknowledged";
    EXPECT_NE(upgrade_->Image(), file);
    // A refused check-sum is not sent again: the panel counts a single refusal.
    EXPECT_EQ(upgrade_->CrcsRefused(), 1u);
    EXPECT_FALSE(upgrade_->CrcReceived());
}

// Type 3 is the contrast: its image has the same size as that of type 1 but is sent whole.
TEST_F(UpgradeLink, PanelAndWiredKeypadImagesLeaveOutTheirLastByte) {
    for (int type : {0, 1, 3}) {
        SCOPED_TRACE(type);
        // The simulated panel and the recorded calls keep what the previous type left, so both are
        // emptied before each upload.
        upgrade_->Clear();
        ProgressCalls().clear();
        const size_t size = type == 0 ? 1048576 : 524288;
        const std::vector<std::string> header = SuitingHeader(type);
        size_t length = 0;
        for (const std::string& s : header)
            length += s.size() + 1;
        // The header ends the file exactly, so the byte left out is the zero of its last string.
        const std::vector<uint8_t> file = MakeFirmware(size, size - length, header);
        const std::string path = folder_.Write("image.bin", file);
        ASSERT_EQ(ExportOf(type)(path.c_str(), 0, RecordProgress), 0);
        const size_t sent = type == 3 ? size : size - 1;
        const std::vector<uint8_t> image(file.begin(), file.begin() + long(sent));
        EXPECT_EQ(upgrade_->Image(), image);
        // Division rounded up. Type 0 sends 1048575 bytes, which is 128 full parts and one of
        // 1151, so 129.
        EXPECT_EQ(upgrade_->Parts().size(), (sent + kPart - 1) / kPart);
        uint32_t crc = 0;
        ASSERT_TRUE(upgrade_->CrcReceived(&crc));
        EXPECT_EQ(crc, ImageCrc(image));
        // Size and sent differ for types 0 and 1, so the first total is one higher than the
        // following ones.
        const std::vector<ProgressCall> upload = UploadCalls(int(size), int(sent));
        const std::vector<ProgressCall>& calls = ProgressCalls();
        // Must hold before the next line, which steps back from the end by the length of the
        // expected list.
        ASSERT_GE(calls.size(), upload.size());
        // Only the tail is compared, as the calls of the header search come first and their number
        // depends on the target.
        EXPECT_TRUE(std::equal(upload.begin(), upload.end(), calls.end() - long(upload.size())));
    }
}

// Voice parts travel under structure 61 and not 49. The bounds on the progress cover the calls of
// the header search as well as those of the upload.
TEST_F(UpgradeLink, VoiceMapHeaderIsFoundNearTheEndOfTheFile) {
    const size_t size = 2162688 + 20000;
    std::vector<uint8_t> file = MakeFirmware(size, size - 300, SuitingHeader(6));
    const std::string path = folder_.Write("voice.mem", file);
    ASSERT_EQ(UpgradeVoice(path.c_str(), 0, RecordProgress), 0);
    EXPECT_EQ(upgrade_->Image(), file);
    EXPECT_EQ(upgrade_->Parts().front().structure, 61);
    for (const ProgressCall& call : ProgressCalls()) {
        EXPECT_GE(call.position, 0);
        EXPECT_LE(call.position, call.total);
    }
}

// One upgrade with a given file and given answers of the panel, and how it must end. When the file
// is refused, partFrames is 0: nothing may be sent before the header has passed.
struct FailureCase {
    const char* name;
    std::function<std::vector<uint8_t>()> file;  // empty: the file does not exist
    int skipHeaderCheck;
    UploadAnswer partAnswer;
    // Counts from zero. Parts before this one are acknowledged, and this one and later ones get
    // partAnswer.
    size_t fromPart;
    UploadAnswer crcAnswer;
    int result;
    int code;
    // Repeats count too, so this also shows how often a part was tried.
    size_t partFrames;  // part frames the panel received
    const char* text = nullptr;  // the last error's text, where the case names it
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// UpgradeLink is already a test fixture, so only the parameter interface is added. TestWithParam
// would bring in testing::Test a second time.
class UpgradeFailure : public UpgradeLink, public testing::WithParamInterface<FailureCase> {};

TEST_P(UpgradeFailure, EndsWithItsResultAndError) {
    const FailureCase& c = GetParam();
    // Both answers must be set before the export is called, since it returns only when the upgrade
    // has ended.
    upgrade_->SetPartAnswer(c.partAnswer, c.fromPart);
    upgrade_->SetCrcAnswer(c.crcAnswer);
    // An empty function leads to a name in the test's folder that was never written.
    const std::string path = c.file ? folder_.Write("rf.bin", c.file()) : folder_.path() + "/none";
    EXPECT_EQ(UpgradeRFModule(path.c_str(), c.skipHeaderCheck, nullptr), c.result);
    EXPECT_EQ(ErrorCode(), c.code) << ErrorText();
    if (c.text != nullptr) {
        EXPECT_EQ(ErrorText(), c.text);
    }
    EXPECT_EQ(upgrade_->Parts().size(), c.partFrames);
}

// Puts the platform in front, so that the search finds the header and the outcome depends on the
// keys. An empty list gives a header of the platform alone.
std::vector<uint8_t> WithKeys(std::vector<std::string> keys) {
    keys.insert(keys.begin(), "PLATFORM=HRF");
    return RfFirmware(keys);
}

const UploadAnswer kAck = UploadAnswer::kAck;
// A refusal of a part ends the upgrade at once with 4, so refusing the third part leaves 3 frames.
// Another negative answer is tried three times and then gives 3: from the second part on that
// makes 1 + 3 = 4 frames. Any negative answer to the check-sum gives 3. The Forced cases show what
// the flag cannot override: a missing platform, a wrong family or a wrong product.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpgradeFailure,
    testing::Values(
        FailureCase{"NoPlatform", [] { return MakeFirmware(kRfSize, 0, {}); }, 0, kAck, 0, kAck,
                    1, LINK_ERROR_FIRMWARE_INVALID, 0},
        FailureCase{"NoPlatformForced", [] { return MakeFirmware(kRfSize, 0, {}); }, 1, kAck, 0,
                    kAck, 1, LINK_ERROR_FIRMWARE_INVALID, 0},
        FailureCase{"AnotherTargetsFile", [] { return MakeFirmware(kRfSize, 66000,
                                                                   SuitingHeader(0)); },
                    0, kAck, 0, kAck, 1, LINK_ERROR_FIRMWARE_INVALID, 0},
        FailureCase{"MissingFile", nullptr, 0, kAck, 0, kAck, 2, LINK_ERROR_CANNOT_OPEN_FILE, 0},
        FailureCase{"RefusedFirstPart", [] { return RfFirmware(); }, 0, UploadAnswer::kRefuse, 0,
                    kAck, 4, LINK_ERROR_UPGRADE_WHEN_ARMED, 1},
        FailureCase{"RefusedThirdPart", [] { return RfFirmware(); }, 0, UploadAnswer::kRefuse, 2,
                    kAck, 4, LINK_ERROR_UPGRADE_WHEN_ARMED, 3},
        FailureCase{"OtherNakOnEveryTry", [] { return RfFirmware(); }, 0,
                    UploadAnswer::kOtherNak, 0, kAck, 3, LINK_ERROR_UPGRADE_PART_UNACKNOWLEDGED,
                    3, "Control panel refused part 1 of 9! (code 3)"},
        FailureCase{"OtherNakFromTheSecondPart", [] { return RfFirmware(); }, 0,
                    UploadAnswer::kOtherNak, 1, kAck, 3, LINK_ERROR_UPGRADE_PART_UNACKNOWLEDGED,
                    4, "Control panel refused part 2 of 9! (code 3)"},
        FailureCase{"CrcNotAcknowledged", [] { return RfFirmware(); }, 0, kAck, 0,
                    UploadAnswer::kOtherNak, 3, LINK_ERROR_UPGRADE_CRC_UNACKNOWLEDGED, 9,
                    "Control panel refused the check-sum of the upload! (code 3)"},
        FailureCase{"CrcRefused", [] { return RfFirmware(); }, 0, kAck, 0, UploadAnswer::kRefuse,
                    3, LINK_ERROR_UPGRADE_CRC_UNACKNOWLEDGED, 9,
                    "Control panel refused the check-sum of the upload! (code 16)"},
        FailureCase{"OldSoftware", [] { return WithKeys({"FAMILY=RFM", "MinHWversion=1.0",
                                                         "MaxHWversion=1.0",
                                                         "SWversion=2.60.9.9"}); },
                    0, kAck, 0, kAck, 5, LINK_ERROR_FIRMWARE_UNSUITABLE, 0},
        FailureCase{"NoHardwareRange", [] { return WithKeys({"FAMILY=RFM",
                                                             "SWversion=2.61.0.0"}); },
                    0, kAck, 0, kAck, 6, LINK_ERROR_FIRMWARE_UNSUITABLE, 0},
        FailureCase{"NoFamily", [] { return WithKeys({"MinHWversion=1.0", "MaxHWversion=1.0",
                                                      "SWversion=2.61.0.0"}); },
                    0, kAck, 0, kAck, 7, LINK_ERROR_FIRMWARE_UNSUITABLE, 0},
        FailureCase{"HeaderEndsAfterTheFamily",
                    [] {
                        std::vector<uint8_t> f = WithKeys({"FAMILY=RFM"});
                        // PLATFORM=HRF takes 13 bytes with its zero and FAMILY=RFM takes 11, which
                        // makes the 24.
                        f.resize(66000 + 24);  // the file ends with the family's zero
                        return f;
                    },
                    0, kAck, 0, kAck, 8, LINK_ERROR_FIRMWARE_UNSUITABLE, 0},
        FailureCase{"ForcedAnotherFamily", [] { return WithKeys({"FAMILY=VOI"}); }, 1, kAck, 0,
                    kAck, 7, LINK_ERROR_FIRMWARE_UNSUITABLE, 0},
        FailureCase{"ForcedAnotherProduct", [] { return WithKeys({"PRODUCT=HLV"}); }, 1, kAck, 0,
                    kAck, 8, LINK_ERROR_FIRMWARE_UNSUITABLE, 0},
        FailureCase{"ForcedOldSoftwareIsSent", [] { return WithKeys({"FAMILY=RFM",
                                                                     "SWversion=1.0.0.0"}); },
                    1, kAck, 0, kAck, 0, LINK_ERROR_NONE, 9},
        FailureCase{"ForcedHeaderWithoutKeysIsSent", [] { return WithKeys({}); }, 1, kAck, 0,
                    kAck, 0, LINK_ERROR_NONE, 9}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailedProgressCase {
    const char* name;
    UploadAnswer partAnswer;
    size_t fromPart;
    UploadAnswer crcAnswer;
    // Whole parts only, since a part counts once it is acknowledged. It is the full image when
    // just the check-sum fails.
    int acknowledged;  // bytes of the image the panel acknowledged
};

void PrintTo(const FailedProgressCase& c, std::ostream* out) { *out << c.name; }

class FailedUploadProgress : public UpgradeLink,
                             public testing::WithParamInterface<FailedProgressCase> {};

// The last progress call of a failed upload reports what the panel acknowledged, not the end.
TEST_P(FailedUploadProgress, EndsWhereTheAcknowledgementsEnded) {
    const FailedProgressCase& c = GetParam();
    upgrade_->SetPartAnswer(c.partAnswer, c.fromPart);
    upgrade_->SetCrcAnswer(c.crcAnswer);
    const std::string path = folder_.Write("rf.bin", RfFirmware());
    // The exact result is left to the UpgradeFailure cases. Here any failure will do.
    ASSERT_NE(UpgradeRFModule(path.c_str(), 0, RecordProgress), 0);
    ASSERT_FALSE(ProgressCalls().empty());
    const int total = int(kRfSize) + 3;
    // The closing call has phase 2 even if the first part was refused, where it is 2 of 70003.
    // With the third part refused it is 2 * 8183 + 2 = 16368.
    EXPECT_EQ(ProgressCalls().back(), (ProgressCall{c.acknowledged + 2, total, 2}));
    for (const ProgressCall& call : ProgressCalls()) {
        if (call.phase == 0)  // the header search counts the file's bytes
            continue;
        EXPECT_LE(call.position, c.acknowledged + 2) << "upload beyond the acknowledged";
    }
}

// The last case has all 70000 bytes acknowledged and ends at 70002, so a full position is kept for
// uploads the panel has confirmed.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedUploadProgress,
    testing::Values(
        FailedProgressCase{"FirstPartRefused", UploadAnswer::kRefuse, 0, UploadAnswer::kAck, 0},
        FailedProgressCase{"ThirdPartRefused", UploadAnswer::kRefuse, 2, UploadAnswer::kAck,
                           2 * int(kPart)},
        FailedProgressCase{"SecondPartNotAcknowledged", UploadAnswer::kOtherNak, 1,
                           UploadAnswer::kAck, int(kPart)},
        FailedProgressCase{"CrcNotAcknowledged", UploadAnswer::kAck, 0, UploadAnswer::kOtherNak,
                           int(kRfSize)}),
    [](const auto& info) { return std::string(info.param.name); });

// Files that are not regular files, as a user may pick them in the file dialog.
struct NotAFileCase {
    const char* name;
    // An empty path means that the file could not be set up, and the test stops on it before
    // calling an export.
    std::function<std::string(const std::string& folder)> make;  // returns the path
};

void PrintTo(const NotAFileCase& c, std::ostream* out) { *out << c.name; }

// Opening a pipe to read normally blocks until someone opens it to write, and no test here does,
// so an export that simply opened it would hang.
std::string MakeFifo(const std::string& folder) {
    const std::string path = folder + "/pipe.bin";
    return ::mkfifo(path.c_str(), 0600) == 0 ? path : std::string();
}

class UpgradeOfNotAFile : public UpgradeLink, public testing::WithParamInterface<NotAFileCase> {};

// Every export refuses at once what is not a regular file: no wait for a pipe's writer, no
// image read from a device, nothing sent.
TEST_P(UpgradeOfNotAFile, IsRefusedAtOnceByEveryExportAsAFileThatCannotBeOpened) {
    const std::string path = GetParam().make(folder_.path());
    ASSERT_FALSE(path.empty());
    for (int type = 0; type < 7; ++type) {
        SCOPED_TRACE(type);
        ProgressCalls().clear();
        // Started before the call, because a waiting export would never return to the test by
        // itself. What Stop() returns tells whether the export had waited.
        testfifo::FifoWatchdog watchdog(path);
        const int result = ExportOf(type)(path.c_str(), 0, RecordProgress);
        EXPECT_FALSE(watchdog.Stop()) << "the export waited on the file";
        EXPECT_EQ(result, 2);
        EXPECT_EQ(ErrorCode(), LINK_ERROR_CANNOT_OPEN_FILE) << ErrorText();
        EXPECT_EQ(ErrorText(), "Cannot open file!");
        // Not even the header search may have begun.
        EXPECT_TRUE(ProgressCalls().empty());
    }
    EXPECT_TRUE(upgrade_->Parts().empty());
}

// The link case needs a check that follows the link to the pipe behind it. The device can be
// opened without trouble, so its refusal has to come from the kind of file and not from a failed
// open.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpgradeOfNotAFile,
    testing::Values(NotAFileCase{"NamedPipe", MakeFifo},
                    NotAFileCase{"LinkToANamedPipe",
                                 [](const std::string& folder) {
                                     const std::string fifo = MakeFifo(folder);
                                     const std::string link = folder + "/link.bin";
                                     // Either step may fail, and both failures are reported as the
                                     // empty path the test looks for.
                                     if (fifo.empty() || ::symlink(fifo.c_str(), link.c_str()) != 0)
                                         return std::string();
                                     return link;
                                 }},
                    NotAFileCase{"Device",
                                 [](const std::string&) { return std::string("/dev/null"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a link nothing can be sent, so the file is not even read: a valid panel file, one
// without a header and one that does not exist all fail alike, with the send error.
TEST_F(UpgradeLink, WithoutAConnectionFailsBeforeReadingTheFileAndSendsNothing) {
    // Has to come before the exports, as the fixture starts each test with a link.
    DisconnectCP();
    const std::string valid = folder_.Write("cp.bin", MakeFirmware(1048576, 1048448,
                                                                   SuitingHeader(0)));
    const std::string headerless = folder_.Write("bad.bin", MakeFirmware(kRfSize, 0, {}));
    const std::string missing = folder_.path() + "/none";
    for (int type = 0; type < 7; ++type) {
        // With a link these files would give different results, such as 2 for the missing one. The
        // same 3 for all of them shows that the link is checked first.
        for (const std::string& path : {valid, headerless, missing}) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", " << path);
            ProgressCalls().clear();
            EXPECT_EQ(ExportOf(type)(path.c_str(), 0, RecordProgress), 3);
            EXPECT_EQ(ErrorCode(), LINK_ERROR_SEND);
            EXPECT_EQ(ErrorText(), "Communication error: cannot send!");
            EXPECT_TRUE(ProgressCalls().empty()) << "the file was searched";
        }
    }
    EXPECT_TRUE(upgrade_->Parts().empty());
}

// The panel gone in the middle of the upload: the upgrade fails with the loss and its cause,
// and the loss stays known until the next connect, so that every later wait ends at once with
// the same error.
TEST_F(UpgradeLink, ALinkLostDuringTheUploadStaysLostAfterIt) {
    // The counter is shared by the tests of the program, so it may still hold losses from an
    // earlier one.
    lostLinks.store(0);
    SetCallbackFunction(CountLostLinks);
    const std::string path = folder_.Write("rf.bin", RfFirmware());
    // The third part goes unanswered, so that the library is waiting for it when the line
    // hangs up, and nothing it sends after the loss can be mistaken for a part sent before.
    upgrade_->SetPartAnswer(UploadAnswer::kSilent, 2);
    // The export blocks this thread until the upload ends, so the line has to be cut from another
    // one. If the third part does not arrive within 10 seconds, nothing is cut and the thread
    // still ends.
    std::thread cut([this] {
        if (Eventually([&] { return upgrade_->Parts().size() >= 3; }, 10s))
            panel_->Hangup();
    });
    const int result = UpgradeRFModule(path.c_str(), 0, RecordProgress);
    // Joined before the first expectation, since the thread uses the fixture and a std::thread
    // destroyed while joinable ends the process.
    cut.join();
    EXPECT_EQ(result, 3);
    EXPECT_EQ(ErrorCode(), LINK_ERROR_LINK_LOST) << ErrorText();
    const std::string lossText = ErrorText();
    // The number of the pseudo-terminal changes from run to run, so only its form is checked. The
    // text is kept to compare later errors with it.
    EXPECT_TRUE(std::regex_match(
        lossText,
        std::regex("Connection to control panel was lost! \\(/dev/pts/[0-9]+: hung up\\)")))
        << lossText;
    // The callback may run later than the return of the export, so its count is waited for.
    EXPECT_TRUE(Eventually([] { return lostLinks.load() == 1; }));
    // The unanswered part was received once and not repeated on the dead line.
    EXPECT_EQ(upgrade_->Parts().size(), 3u) << "parts sent after the loss";

    char text[200] = "";
    const auto start = std::chrono::steady_clock::now();
    // An ordinary request must fail in the same way as an upgrade, with 0 as its failure value.
    // The time limit tells an immediate failure from one that waited for an answer.
    EXPECT_EQ(GetBatteryVoltage(text, sizeof text, 5), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "the request waited for an answer";
    EXPECT_EQ(ErrorCode(), LINK_ERROR_LINK_LOST);
    EXPECT_EQ(ErrorText(), lossText);

    ProgressCalls().clear();
    // The file is valid and still there, so the result can only come from the link.
    EXPECT_EQ(UpgradeRFModule(path.c_str(), 0, RecordProgress), 3);
    EXPECT_EQ(ErrorCode(), LINK_ERROR_LINK_LOST);
    EXPECT_EQ(ErrorText(), lossText);
    EXPECT_TRUE(ProgressCalls().empty()) << "the file was read for a link already lost";
    // Takes the callback out again so that later tests do not count into lostLinks. Only EXPECT
    // checks come before it, so a failed one does not skip this line.
    SetCallbackFunction(nullptr);
}

// A refused upload must leave nothing behind that disturbs the next one or the normal traffic.
TEST_F(UpgradeLink, TheLinkGoesOnAfterAnUpgradeAndTakesAnotherOne) {
    const std::string path = folder_.Write("rf.bin", RfFirmware());
    upgrade_->SetPartAnswer(UploadAnswer::kRefuse, 1);
    ASSERT_EQ(UpgradeRFModule(path.c_str(), 0, nullptr), 4);
    upgrade_->SetPartAnswer(UploadAnswer::kAck, 0);
    // Drops the part that arrived before the refusal, so that the image compared below is made of
    // the second upload alone.
    upgrade_->Clear();
    ASSERT_EQ(UpgradeRFModule(path.c_str(), 1, nullptr), 0);
    EXPECT_EQ(upgrade_->Image(), RfFirmware());

    // Frames from the panel are applied to the mirror again: the chime toggles and shows.
    const int chimeBefore = GetGeneralAlarms();
    ToggleChime();
    // The new state arrives with a later frame from the panel and not with the return of
    // ToggleChime, hence the wait.
    EXPECT_TRUE(Eventually([&] { return GetGeneralAlarms() != chimeBefore; }))
        << "the panel's answer to the chime request was not applied";
}

}  // namespace
}  // namespace upgradetest
