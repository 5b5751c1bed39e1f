// The serial port table: the devices listed by hand first, then those the scan finds, and a
// device listed by hand (by its path or through a link to it) not listed a second time.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "halvoranlink/transport/serialports.h"

namespace halvoranlink {
namespace {

namespace fs = std::filesystem;

// A folder of device stand-ins and links of its own, removed at the end.
class SerialPortFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "serialports-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directory(root_ / "dev");
        fs::create_directory(root_ / "by-id");
        for (const char* name : {"ttyUSB0", "ttyUSB1", "ttyUSB10", "ttyACM0"})
            std::ofstream(root_ / "dev" / name).put('\n');
    }
    void TearDown() override {
        unsetenv("HALVORANLINK_SERIAL_PORTS");
        fs::remove_all(root_);
    }
    std::string Dev(const char* name) const { return (root_ / "dev" / name).string(); }
    // A link named as udev names an adaptor, pointing at a device of the folder.
    std::string Link(const char* name, const char* device, bool relative) const {
        const fs::path link = root_ / "by-id" / name;
        fs::create_symlink(relative ? fs::path("../dev") / device : fs::path(Dev(device)), link);
        return link.string();
    }
    std::vector<std::string> Table() const { return SerialPortTable((root_ / "dev").string()); }

    fs::path root_;
};

TEST_F(SerialPortFolder, TheScanFindsEachFamilyInNumericOrder) {
    EXPECT_EQ(Table(), (std::vector<std::string>{Dev("ttyUSB0"), Dev("ttyUSB1"), Dev("ttyUSB10"),
                                                 Dev("ttyACM0")}));
}

TEST_F(SerialPortFolder, ADeviceListedByHandIsNotListedAgainByTheScan) {
    const std::string byId = Link("usb-Maker_Adaptor_B-if00-port0", "ttyUSB1", true);
    const std::string dotted = (fs::path(Dev("ttyACM0")).parent_path() / "." / "ttyACM0").string();
    const std::string absent = (root_ / "no-such-port").string();
    struct Case {
        const char* name;
        std::string list;
        std::vector<std::string> table;
    };
    const Case cases[] = {
        {"by its path",
         Dev("ttyUSB0"),
         {Dev("ttyUSB0"), Dev("ttyUSB1"), Dev("ttyUSB10"), Dev("ttyACM0")}},
        {"through a by-id link", byId, {byId, Dev("ttyUSB0"), Dev("ttyUSB10"), Dev("ttyACM0")}},
        {"by another spelling of its path",
         dotted,
         {dotted, Dev("ttyUSB0"), Dev("ttyUSB1"), Dev("ttyUSB10")}},
        {"a missing device and one found",
         absent + ":" + Dev("ttyUSB10"),
         {absent, Dev("ttyUSB10"), Dev("ttyUSB0"), Dev("ttyUSB1"), Dev("ttyACM0")}},
    };
    for (const Case& c : cases) {
        setenv("HALVORANLINK_SERIAL_PORTS", c.list.c_str(), 1);
        EXPECT_EQ(Table(), c.table) << c.name;
    }
}

}  // namespace
}  // namespace halvoranlink
