// Reading the firmware file, and what the worker does before it touches the link.

#include <gtest/gtest.h>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/upgrade/firmwarefile.h"
#include "halvoranlink/upgrade/tests/firmwarebuilder.h"
#include "halvoranlink/upgrade/upgradeworker.h"

namespace upgradetest {
namespace {

using halvoranlink::LastLinkError;
using halvoranlink::LastLinkErrorText;
using halvoranlink::ReadFirmwareFile;

TEST(FirmwareFile, ReadsAtMostTheMaximumSize) {
    TempFolder folder;
    const std::vector<uint8_t> bytes = MakeFirmware(5000, 0, {});
    const std::string path = folder.Write("image.bin", bytes);
    std::vector<uint8_t> image;
    // 4096 is below the 5000 bytes written, so the read stops at the limit.
    ASSERT_EQ(ReadFirmwareFile(path.c_str(), 4096, image), 0);
    EXPECT_EQ(image, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4096));
    // The limit is now above the file's length, so the end of the file stops the read. The same
    // vector is used again, which shows that the old contents are replaced and not added to.
    ASSERT_EQ(ReadFirmwareFile(path.c_str(), 1 << 20, image), 0);
    EXPECT_EQ(image, bytes);
}

// A folder can be opened for reading, so it is refused only by its type, and the error is the
// system's text with no link code. The missing file and the empty name get the library's own error
// instead.
TEST(FirmwareFile, FailuresGiveResultTwoWithTheirError) {
    TempFolder folder;
    const struct {
        const char* name;
        std::string path;
        int code;
        const char* text;
    } cases[] = {
        {"missing", folder.path() + "/none.bin", LINK_ERROR_CANNOT_OPEN_FILE, "Cannot open file!"},
        {"empty name", "", LINK_ERROR_CANNOT_OPEN_FILE, "Cannot open file!"},
        {"folder", folder.path(), LINK_ERROR_NONE, "Is a directory"},
    };
    for (const auto& c : cases) {
        // Filled beforehand, so that the empty check below proves the function clears the image on
        // failure.
        std::vector<uint8_t> image{1, 2, 3};
        EXPECT_EQ(ReadFirmwareFile(c.path.c_str(), 1024, image), 2) << c.name;
        EXPECT_EQ(LastLinkError(), c.code) << c.name;
        EXPECT_EQ(LastLinkErrorText(), c.text) << c.name;
        EXPECT_TRUE(image.empty()) << c.name;
    }
    std::vector<uint8_t> image;
    // Kept out of the table because a std::string cannot be made from a null pointer.
    EXPECT_EQ(ReadFirmwareFile(nullptr, 1024, image), 2);
    EXPECT_EQ(LastLinkError(), LINK_ERROR_CANNOT_OPEN_FILE);
}

TEST(UpgradeWorker, TypeOutsideTheTableIsRefusedWithoutTouchingTheFile) {
    // -1 and 7 lie directly on either side of the valid types 0 to 6.
    for (int type : {-1, 7, 100}) {
        // A path that would fail with 196 if the worker opened it.
        EXPECT_EQ(halvoranlink::UpgradeWorker(type, "/nonexistent/image.bin", 0, nullptr), 3);
        // The error code tells the two refusals apart: a file that could not be opened would leave
        // LINK_ERROR_CANNOT_OPEN_FILE here.
        EXPECT_EQ(LastLinkError(), LINK_ERROR_UNKNOWN_UPGRADE);
        EXPECT_EQ(LastLinkErrorText(), "Unknown upgrade type");
    }
}

}  // namespace
}  // namespace upgradetest
