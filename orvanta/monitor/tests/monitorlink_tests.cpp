// The link table of the monitor's tips: which command a link names, the question asked, the
// limits of its index, and the export called after a Yes.

#include <gtest/gtest.h>

#include "orvanta/monitor/monitorlink.h"
#include "orvanta/monitor/panelinfotext.h"
#include "orvanta/monitor/tests/monitorfake.h"

namespace {

using namespace monitortest;

class LinkTable : public MonitorUnitTest {};

struct LinkCase {
    const char* link;
    MonitorLinkKind kind;
    // Zero-based, while the questions count from one: zbp3 asks about zone 4. A number too large
    // for int is expected as 2147483647.
    int index;
    // True when the prefix is known but its number is out of range, such as 32 for a zone or 16
    // for an output. The kind is still reported; an unknown prefix gives kNone without refusal.
    bool refused;
    const char* question;
    const char* call;  // what a confirmed command calls; "" none
};

TEST_F(LinkTable, QuestionsAndExports) {
    // The states set here turn the wording round: zone index 3 is bypassed, so zbp3 offers
    // removal, and output index 2 is on, so out2 offers OFF. zbp0 and out15, left as they were,
    // get the opposite.
    Fake().zones[3] = 0x100;  // bypassed
    Fake().outputs[2] = 0x8;  // on
    const LinkCase cases[] = {
        {"zbp3", MonitorLinkKind::kBypassZone, 3, false,
         "Do You wish to remove bypass mode for zone 4?", "BypassZone(3)"},
        {"zbp0", MonitorLinkKind::kBypassZone, 0, false,
         "Do You wish to set bypass mode for zone 1?", "BypassZone(0)"},
        {"out2", MonitorLinkKind::kOutput, 2, false, "Do You wish to set output 3 state to OFF?",
         "ToggleOutput(2)"},
        {"out15", MonitorLinkKind::kOutput, 15, false, "Do You wish to set output 16 state to ON?",
         "ToggleOutput(15)"},
        {"bpg0", MonitorLinkKind::kBypassGroup, 0, false,
         "Do You wish to set bypass mode for defined group of zones?", "BypassGroup(0)"},
        {"arm0", MonitorLinkKind::kArm, 0, false, "Do You wish to arm area 1?", "ArmArea(0)"},
        {"sta2", MonitorLinkKind::kStayArm, 2, false, "Do You wish to stay arm area 3?",
         "StayArmArea(2)"},
        {"dis1", MonitorLinkKind::kDisarm, 1, false, "Do You wish to disarm area 2?",
         "DisarmArea(1)"},
        {"raa3", MonitorLinkKind::kResetArea, 3, false, "Do You wish to reset area 4 alarms?",
         "ResetAreaAlarms(3)"},
        {"zgp31", MonitorLinkKind::kPictures, 31, false, "", ""},
        {"flt6", MonitorLinkKind::kFilter, 6, false, "", ""},
        {"out16", MonitorLinkKind::kOutput, 16, true, "", ""},
        {"zbp32", MonitorLinkKind::kBypassZone, 32, true, "", ""},
        {"zgp32", MonitorLinkKind::kPictures, 32, true, "", ""},
        {"zbp-1", MonitorLinkKind::kBypassZone, -1, true, "", ""},
        {"zbp99999999999", MonitorLinkKind::kBypassZone, 2147483647, true, "", ""},
        {"ARM0", MonitorLinkKind::kNone, 0, false, "", ""},
        {"ar", MonitorLinkKind::kNone, 0, false, "", ""},
        {"xyz1", MonitorLinkKind::kNone, 0, false, "", ""},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.link);
        // The fake keeps its calls across cases, so without this the second case would still see
        // BypassZone(3) from the first.
        Fake().calls.clear();
        const MonitorLinkPlan plan = PlanMonitorLink(c.link);
        EXPECT_EQ(plan.kind, c.kind);
        if (c.kind != MonitorLinkKind::kNone) {
            EXPECT_EQ(plan.index, c.index);
        }
        EXPECT_EQ(plan.refused, c.refused);
        EXPECT_EQ(plan.question.toStdString(), c.question);
        // Run for refused and unknown plans too, which must reach no export; zgp31 and flt6 are
        // accepted yet expect no call either.
        RunLinkCommand(plan);
        const std::vector<std::string> calls =
            *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{};
        EXPECT_EQ(Fake().calls, calls);
    }
    EXPECT_EQ(PlanMonitorLink(nullptr).kind, MonitorLinkKind::kNone);
}

TEST(PanelInfoText, RecordFields) {
    uint8_t record[kPanelInfoRecordSize] = {};
    // Version words hold their parts in separate bytes or halves: (3 << 16) | 12 prints as 3.12,
    // and 0x00050217 as 5.2 build 23 because 0x17 is 23.
    const uint32_t words[9] = {0x7,        (3u << 16) | 12, 123456789,      0x00020108,
                               0x04030201, 0x00050217,      (2u << 16) | 5, 68146u | (1u << 31),
                               0x00010203};
    // Low byte first whatever the host's order; word i fills bytes 4i to 4i + 3, so the record
    // must hold at least 36 bytes.
    for (int i = 0; i < 9; ++i)
        for (int b = 0; b < 4; ++b) record[4 * i + b] = uint8_t(words[i] >> (8 * b));
    EXPECT_EQ(FormatPanelInfo(record).toStdString(),
              "Serial # : 123456789\nHW Version : 3.12\nFirmware version : 5.2 build 23\n\n"
              "RF Module : Yes\nRF Module version : 2.5\nRF Module frequency : 681.46 MHz\n"
              "RF Module baud rate : 38400\n\nGSM : Yes\nRF ID : Yes\n\nAudio : No\n"
              "Audio file version : 1.2.3\n\nChannel Chip : CX20708 ver. 1.2\n"
              "Audio Chip : ISD3900 ver. 01.02.03.04");
    // Byte 31 is 4 * 7 + 3, the top byte of word 7. The frequency 68146 is 0x10A32 and fits the
    // three lower bytes, so only the baud rate changes.
    record[31] = 0;  // bit 31 clear
    EXPECT_TRUE(FormatPanelInfo(record).contains(QStringLiteral("RF Module baud rate : 21120\n")));
}

}  // namespace
