// Write then read: the default image with its names and a set of device lists, read back into
// an image and lists of another byte.

#include <gtest/gtest.h>

#include "orvanta/configfile/configcodec.h"
#include "orvanta/configfile/configkeys.h"
#include "orvanta/configfile/devicelistlines.h"
#include "orvanta/configfile/tests/configtestsupport.h"
#include "paneldata/defaultnames.h"
#include "paneldata/defaults.h"

namespace {

// Bytes of a name field after the zero that ends a shorter name: the file does not carry them.
std::vector<bool> NamePadding(const uint8_t* image) {
    std::vector<bool> padding(paneldata::kCfgSize, false);
    for (const ConfigKey& key : ConfigKeyTable) {
        if (key.kind != ConfigKeyKind::kNames)
            continue;
        for (uint32_t n = 0; n < key.columns; ++n) {
            const uint32_t field = key.offset + 16 * n;
            const uint8_t* end = static_cast<const uint8_t*>(std::memchr(image + field, 0, 16));
            for (uint32_t b = end ? uint32_t(end - image) + 1 : field + 16; b < field + 16; ++b)
                padding[b] = true;
        }
    }
    return padding;
}

TEST(ConfigRoundTrip, NamedBytesComeBackAndUnnamedBytesStay) {
    paneldata::ResetConfigToDefaults();
    CfgImage source;
    std::memcpy(source.bytes, paneldata::DefaultCfgImage, sizeof source.bytes);
    paneldata::ResetPanelStates();
    paneldata::WriteDefaultNames(source.bytes, 0);
    source.Put32(4396, 0xFFFFFFFE);
    source.bytes[7896] = 0x80;

    ConfigDeviceLists lists;
    for (size_t i = 0; i < sizeof lists; ++i)
        reinterpret_cast<uint8_t*>(&lists)[i] = uint8_t(i * 29 + 1);

    std::string text;
    WriteConfigFile(source.bytes, text);
    WriteDeviceListLines(lists, text);

    CfgImage target(0xA5);
    ReadConfigFile(text, target.bytes);
    ConfigDeviceLists read;
    std::memset(&read, 0xA5, sizeof read);
    ConfigDeviceListFlags flags;
    ApplyDeviceListLines(text, read, flags);

    uint8_t mask[paneldata::kCfgSize];
    MarkNamedBits(mask, sizeof mask);
    const std::vector<bool> padding = NamePadding(source.bytes);
    for (uint32_t b = 0; b < paneldata::kCfgSize; ++b) {
        if (padding[b])
            continue;
        const uint8_t expected = uint8_t((source.bytes[b] & mask[b]) | (0xA5 & ~mask[b]));
        ASSERT_EQ(int(target.bytes[b]), int(expected)) << "byte " << b;
    }
    EXPECT_EQ(std::memcmp(&read.radioZones, &lists.radioZones, sizeof lists.radioZones), 0);
    EXPECT_EQ(std::memcmp(&read.radioOutputs, &lists.radioOutputs, sizeof lists.radioOutputs), 0);
    EXPECT_EQ(std::memcmp(&read.pendants, &lists.pendants, sizeof lists.pendants), 0);
    for (int k = 0; k < paneldata::kKeypadListCount; ++k) {
        EXPECT_EQ(read.keypads.keypads[k].type, lists.keypads.keypads[k].type) << k;
        EXPECT_EQ(paneldata::DeviceIdValue(read.keypads.keypads[k].id),
                  paneldata::DeviceIdValue(lists.keypads.keypads[k].id)) << k;
        EXPECT_EQ(read.keypads.keypads[k].panelByte7, 0xA5) << k;
    }
    EXPECT_EQ(CountMatchingDeviceBytes(text, read), kDeviceListLineBytes);
}

}  // namespace
