// Assembly of picture parts into a file: whole pictures under the final name, the length and
// CRC checks, status messages, parts that cannot be parts, and files that cannot be written.

#include <gtest/gtest.h>

#include <algorithm>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/pictures/picturereceiver.h"
#include "halvoranlink/pictures/tests/picturetestfolder.h"
#include "paneldata/crc.h"

namespace {

using halvoranlink::PartResult;
using halvoranlink::PictureReceiver;
using picturetest::FileExists;
using picturetest::JpegLikeBytes;
using picturetest::ReadFileBytes;
using picturetest::TestFolder;

constexpr uint16_t kMore = 0xFFFF;

// Lays out a part's data as the panel sends it, the CRC with its low byte first: 0x1234 becomes
// 0x34, 0x12. Without picture bytes the result is the bare four-byte header, which serves as a
// status message.
std::vector<uint8_t> PartData(uint8_t zone, uint16_t crc, uint8_t status,
                              const std::vector<uint8_t>& bytes = {}) {
    std::vector<uint8_t> data(4 + bytes.size());
    data[0] = zone;
    data[1] = uint8_t(crc);
    data[2] = uint8_t(crc >> 8);
    data[3] = status;
    std::copy(bytes.begin(), bytes.end(), data.begin() + 4);
    return data;
}

struct Part {
    uint16_t offset;
    std::vector<uint8_t> data;
};

// The picture cut into parts of the given picture-byte counts; the last one carries
// lastOffset (the total length unless a test says otherwise).
std::vector<Part> CutIntoParts(uint8_t zone, const std::vector<uint8_t>& picture,
                               const std::vector<size_t>& counts, uint16_t crc,
                               int lastOffset = -1) {
    std::vector<Part> parts;
    size_t at = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        // The counts must not add up to more than the picture holds, since nothing checks the
        // iterators against its end.
        const std::vector<uint8_t> bytes(picture.begin() + at, picture.begin() + at + counts[i]);
        at += counts[i];
        const bool last = i + 1 == counts.size();
        // With 2500 bytes cut into 1000, 1000 and 500 the offsets are 0xFFFF, 0xFFFF and 2500. A
        // lastOffset of 0 or more replaces the true total, which is how a test sends a wrong
        // length.
        const uint16_t offset = last ? uint16_t(lastOffset < 0 ? picture.size() : lastOffset) : kMore;
        // The CRC covers the whole picture, so all parts carry the same value.
        parts.push_back({offset, PartData(zone, crc, 0, bytes)});
    }
    return parts;
}

class PictureReceiverTest : public testing::Test {
protected:
    void SetUp() override {
        // The last error is kept outside the receiver and would otherwise carry over from the test
        // before.
        halvoranlink::ClearLinkError();
        receiver_.SetTarget(Final());
    }
    std::string Final() const { return folder_.path() + "~MIVO_temp.jpg"; }
    // Returns one result per part, in order, so back() is the result of the last part.
    std::vector<PartResult> Feed(const std::vector<Part>& parts) {
        std::vector<PartResult> results;
        for (const Part& p : parts)
            results.push_back(receiver_.HandlePart(p.offset, p.data.data(), p.data.size()).result);
        return results;
    }

    TestFolder folder_;
    PictureReceiver receiver_;
};

// The first two parts are stored; the third brings the count to 2500, equal to its offset, and the
// CRC agrees, so the picture gets its final name. The folder listing shows that no unfinished file
// stays beside it.
TEST_F(PictureReceiverTest, ThreePartsMakeTheWholePictureUnderTheFinalName) {
    const std::vector<uint8_t> picture = JpegLikeBytes(2500);
    const uint16_t crc = paneldata::CalcCrc16(picture.data(), picture.size());
    const auto parts = CutIntoParts(9, picture, {1000, 1000, 500}, crc);
    EXPECT_EQ(Feed(parts), (std::vector<PartResult>{PartResult::kStored, PartResult::kStored,
                                                    PartResult::kFinished}));
    EXPECT_EQ(ReadFileBytes(Final()), picture);
    EXPECT_EQ(halvoranlink::LastLinkError(), LINK_ERROR_PICTURE_SUCCEEDED);
    EXPECT_EQ(halvoranlink::LastLinkErrorText(), "Receiving file from zone 9 SUCCEEDED!");
    EXPECT_EQ(folder_.Names(), std::vector<std::string>{"~MIVO_temp.jpg"});
    EXPECT_FALSE(receiver_.Receiving());
}

TEST_F(PictureReceiverTest, NoPartOfThePictureIsVisibleBeforeTheLastPart) {
    const std::vector<uint8_t> picture = JpegLikeBytes(300);
    const uint16_t crc = paneldata::CalcCrc16(picture.data(), picture.size());
    const auto parts = CutIntoParts(1, picture, {100, 100, 100}, crc);
    // Stopping after two of three parts leaves the transfer open, so the folder can be looked at
    // in mid-picture.
    Feed({parts[0], parts[1]});
    EXPECT_TRUE(receiver_.Receiving());
    EXPECT_FALSE(FileExists(Final()));
    Feed({parts[2]});
    EXPECT_EQ(ReadFileBytes(Final()), picture);
}

struct BadEnd {
    const char* name;
    int lastOffset;       // -1: the true length
    int crcDelta;         // added to the true CRC
    int code;
    // For the CRC case this is a printf format with two values to fill in; for the others it is
    // the exact text.
    const char* text;
};

// Prints as its name, so the case's test name is the same in every build.
void PrintTo(const BadEnd& c, std::ostream* os) { *os << c.name; }

class PictureBadEndTest : public PictureReceiverTest,
                          public testing::WithParamInterface<BadEnd> {};

// kFinished says that the transfer ended, not that it succeeded; the last error tells the two
// apart. The empty folder shows that neither a final nor an unfinished file is left.
TEST_P(PictureBadEndTest, APictureThatFailsItsCheckIsNotKept) {
    const BadEnd& c = GetParam();
    const std::vector<uint8_t> picture = JpegLikeBytes(2500);
    const uint16_t crc = paneldata::CalcCrc16(picture.data(), picture.size());
    // The cast keeps the sum in 16 bits, so a true CRC of 0xFFFF plus 1 is sent as 0.
    const auto parts =
        CutIntoParts(4, picture, {1000, 1000, 500}, uint16_t(crc + c.crcDelta), c.lastOffset);
    EXPECT_EQ(Feed(parts).back(), PartResult::kFinished);
    EXPECT_EQ(halvoranlink::LastLinkError(), c.code);
    std::string text = c.text;
    if (c.code == LINK_ERROR_PICTURE_CRC_VALUES) {
        char expected[128];
        // The received value is written as crc + 1 because the table's one CRC case has a crcDelta
        // of 1; a case with another delta needs this line changed too.
        std::snprintf(expected, sizeof expected, c.text, unsigned(crc), unsigned(uint16_t(crc + 1)));
        text = expected;
    }
    EXPECT_EQ(halvoranlink::LastLinkErrorText(), text);
    EXPECT_TRUE(folder_.Names().empty());
}

// The two length cases send the true CRC, so the length alone makes them fail; 2499 against 2500
// received shows that one byte is enough. The CRC case sends the true length for the same reason.
INSTANTIATE_TEST_SUITE_P(
    Checks, PictureBadEndTest,
    testing::Values(
        BadEnd{"longer_total", 2600, 0, LINK_ERROR_PICTURE_LENGTH,
               "Received incorrect length for picture from zone 4!"},
        BadEnd{"shorter_total", 2499, 0, LINK_ERROR_PICTURE_LENGTH,
               "Received incorrect length for picture from zone 4!"},
        BadEnd{"wrong_crc", -1, 1, LINK_ERROR_PICTURE_CRC_VALUES,
               "Received picture have incorrect CRC\n(calculated 0x%X, received 0x%X)!"}),
    [](const testing::TestParamInfo<BadEnd>& info) { return std::string(info.param.name); });

// Busy leaves the last error as SetUp cleared it and is told by the result alone, while damaged
// sets an error text as well. The busy message goes first, because the damaged one would leave its
// error behind.
TEST_F(PictureReceiverTest, StatusMessagesReportAndOpenNoFile) {
    const std::vector<uint8_t> busy = PartData(3, 0, 255);
    const auto outcome = receiver_.HandlePart(0, busy.data(), busy.size());
    EXPECT_EQ(outcome.result, PartResult::kCameraBusy);
    EXPECT_EQ(outcome.zone, 3);
    EXPECT_EQ(halvoranlink::LastLinkError(), LINK_ERROR_NONE);

    const std::vector<uint8_t> damaged = PartData(5, 0, 254);
    const auto second = receiver_.HandlePart(0, damaged.data(), damaged.size());
    EXPECT_EQ(second.result, PartResult::kPictureDamaged);
    EXPECT_EQ(second.zone, 5);
    EXPECT_EQ(halvoranlink::LastLinkErrorText(), "Received picture have incorrect CRC!");
    EXPECT_FALSE(receiver_.Receiving());
    EXPECT_TRUE(folder_.Names().empty());
}

TEST_F(PictureReceiverTest, PartsShorterThanTheirHeaderAreDropped) {
    const std::vector<uint8_t> header = PartData(2, 0x1234, 0, {0xAA});
    // Lengths 0 to 3 all end before the status byte. They are tried with offset 0, as in a status
    // message, with a total length, and with the mark for more parts, since none of these may get
    // past the length check.
    for (size_t length = 0; length < halvoranlink::kPictureHeaderSize; ++length) {
        for (uint16_t offset : {uint16_t(0), uint16_t(7), kMore}) {
            SCOPED_TRACE(testing::Message() << "length " << length << ", offset " << offset);
            EXPECT_EQ(receiver_.HandlePart(offset, header.data(), length).result,
                      PartResult::kDropped);
        }
    }
    // A null pointer is dropped even though the length of 9 would be enough for a part.
    EXPECT_EQ(receiver_.HandlePart(kMore, nullptr, 9).result, PartResult::kDropped);
    EXPECT_FALSE(receiver_.Receiving());
    EXPECT_TRUE(folder_.Names().empty());
    EXPECT_EQ(halvoranlink::LastLinkError(), LINK_ERROR_NONE);
}

TEST_F(PictureReceiverTest, CloseRemovesTheUnfinishedFileAndLaterPartsStartAnew) {
    const std::vector<uint8_t> first = JpegLikeBytes(200, 1);
    // The CRC of 0 is of no account here, as the last part of this picture is not sent and nothing
    // gets checked.
    const auto old = CutIntoParts(1, first, {100, 100}, 0);
    Feed({old[0]});
    EXPECT_EQ(folder_.Names().size(), 1u);  // the unfinished file under its own name
    receiver_.Close();
    EXPECT_FALSE(receiver_.Receiving());
    EXPECT_TRUE(folder_.Names().empty());

    const std::vector<uint8_t> next = JpegLikeBytes(150, 2);
    const uint16_t crc = paneldata::CalcCrc16(next.data(), next.size());
    // The new picture has 150 bytes. Had the 100 bytes of the closed transfer still been counted,
    // the total would be 250 and the length check would fail.
    Feed(CutIntoParts(1, next, {50, 100}, crc));
    EXPECT_EQ(ReadFileBytes(Final()), next);
}

// The file is created when the first part comes, so a bad target shows up there and not in
// SetTarget. The missing folder is not created, and no transfer is left open that later parts
// could join.
TEST_F(PictureReceiverTest, AMissingFolderIsReportedAndThePartDropped) {
    receiver_.SetTarget(folder_.path() + "missing/~MIVO_temp.jpg");
    const std::vector<uint8_t> data = PartData(1, 0, 0, {1, 2, 3});
    EXPECT_EQ(receiver_.HandlePart(kMore, data.data(), data.size()).result, PartResult::kDropped);
    EXPECT_EQ(halvoranlink::LastLinkError(), LINK_ERROR_PICTURE_FILE);
    EXPECT_EQ(halvoranlink::LastLinkErrorText(), "Cannot create file: No such file or directory");
    EXPECT_FALSE(receiver_.Receiving());
}

// The finished picture must take the place of the link itself. Writing through the link would
// change the file it points to, so that file's four bytes are compared afterwards.
TEST_F(PictureReceiverTest, ALinkAtTheFinalNameIsReplacedNotWrittenThrough) {
    const std::string elsewhere = folder_.path() + "elsewhere";
    std::ofstream(elsewhere) << "keep";
    std::filesystem::create_symlink(elsewhere, Final());
    const std::vector<uint8_t> picture = JpegLikeBytes(64);
    Feed(CutIntoParts(1, picture, {64}, paneldata::CalcCrc16(picture.data(), picture.size())));
    EXPECT_EQ(halvoranlink::LastLinkError(), LINK_ERROR_PICTURE_SUCCEEDED);
    EXPECT_FALSE(std::filesystem::is_symlink(Final()));
    EXPECT_EQ(ReadFileBytes(Final()), picture);
    EXPECT_EQ(ReadFileBytes(elsewhere), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
}

// Limits the size of files this process may write, for the length of a test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Comes before the limit is set, because the default action of SIGXFSZ ends the process.
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
        rlimit limit = saved_;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit is lifted before the old handler returns, so no write can raise the signal
        // under that handler while the limit still holds.
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    sighandler_t oldHandler_;
};

TEST_F(PictureReceiverTest, AWriteErrorIsReportedAndNoPictureIsLeft) {
    const std::vector<uint8_t> picture = JpegLikeBytes(3000);
    const uint16_t crc = paneldata::CalcCrc16(picture.data(), picture.size());
    const auto parts = CutIntoParts(6, picture, {1000, 1000, 1000}, crc);
    {
        // The first 1000 bytes fit below 1500, the second part would reach 2000 and cannot be
        // written whole. The transfer still runs to its last part, which reports the failure. The
        // block ends before the other checks, so the limit does not touch what the test program
        // writes itself.
        FileSizeLimit limit(1500);
        EXPECT_EQ(Feed(parts).back(), PartResult::kFinished);
    }
    EXPECT_EQ(halvoranlink::LastLinkError(), LINK_ERROR_PICTURE_FILE);
    // rfind from position 0 tests for a prefix; the system's own error text after it is left open.
    EXPECT_EQ(halvoranlink::LastLinkErrorText().rfind("Cannot write file: ", 0), 0u);
    EXPECT_TRUE(folder_.Names().empty());
    EXPECT_FALSE(receiver_.Receiving());
}

// Two chunks make 60000 bytes, still below the maximum of 65535; the third makes 90000 and passes
// it. That part is still answered with kStored, so the sender's side sees no difference until the
// end.
TEST_F(PictureReceiverTest, MoreBytesThanAPictureHoldsAreCountedNotStored) {
    const std::vector<uint8_t> chunk = JpegLikeBytes(30000);
    const std::vector<uint8_t> data = PartData(2, 0, 0, chunk);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(receiver_.HandlePart(kMore, data.data(), data.size()).result,
                  PartResult::kStored);
    EXPECT_TRUE(folder_.Names().empty());  // the unfinished file is gone once too long
    // A bare header ends the transfer. Its offset of 65534 is the largest total that can be sent,
    // as 0xFFFF means that more parts follow, and it cannot equal the 90000 bytes counted.
    EXPECT_EQ(receiver_.HandlePart(0xFFFF - 1, data.data(), 4).result, PartResult::kFinished);
    EXPECT_EQ(halvoranlink::LastLinkError(), LINK_ERROR_PICTURE_LENGTH);
    EXPECT_TRUE(folder_.Names().empty());
}

}  // namespace
