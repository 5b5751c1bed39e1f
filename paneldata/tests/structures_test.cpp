/*
 * Checks the table of numbered structures, the hand-over of events from incoming to working
 * copies, and little-endian access with bounds checks. Numbers 0 to 5 are state structures; from 6
 * on, each even number is a working copy and the odd number after it the incoming copy. RaiseEvent
 * marks an incoming copy and PendingEvents; LatchIncomingEvents followed by ClearIncomingEvents
 * moves both on, leaving the mask in LatchedEvents.
 */
#include "paneldata/structures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

namespace paneldata {

TEST(StructTable, SizesOfStateStructuresAndEventPairs) {
    uint32_t state = 0, events = 0;
    for (int n = 0; n < kStructCount; ++n) (n < 6 ? state : events) += StructSize(n);
    EXPECT_EQ(state, 15648u);
    EXPECT_EQ(events, 2336u);
}

TEST(StructTable, OnlyIncomingCopiesHaveNotifyBits) {
    for (int n = 0; n < kStructCount; ++n) {
        // Incoming copies count up from bit 1: structure 7 gives (7 - 5) / 2 = 1, structure 9
        // gives 2.
        const int expected = (n >= 7 && n % 2 == 1) ? (n - 5) / 2 : kNoNotifyBit;
        EXPECT_EQ(StructNotifyBit(n), expected) << "structure " << n;
        if (n >= 6) {
            EXPECT_EQ(StructSize(n), StructSize(n % 2 ? n - 1 : n + 1)) << "structure " << n;
        }
    }
}

TEST(StructTable, LookupsOutsideTheTableAreBounded) {
    EXPECT_EQ(StructBuffer(30), nullptr);
    EXPECT_EQ(StructBuffer(-1), nullptr);
    EXPECT_EQ(StructSize(51), 0u);
    EXPECT_EQ(StructNotifyBit(62), kNoNotifyBit);
    EXPECT_FALSE(StructRangeValid(kEVT_Keyswitch_Event, 1, 4));
    EXPECT_TRUE(StructRangeValid(kEVT_Keyswitch_Event, 0, 4));
    // Offset plus length wraps to 1 in 32 bits, so a plain sum compared with the size would accept
    // this range.
    EXPECT_FALSE(StructRangeValid(kCFG, 0xFFFFFFFFu, 2));
    WriteU32(kEVT_Keyswitch_Event, 2, 0xFFFFFFFF);  // would cross the end: ignored
    EXPECT_EQ(ReadU32(kEVT_Keyswitch_Event, 0), 0u);
    EXPECT_EQ(ReadU32(kEVT_Keyswitch_Event, 2), 0u);
}

class EventLatch : public ::testing::Test {
protected:
    // Buffers and masks are global, so events left by one test would otherwise reach the next.
    void SetUp() override {
        for (int n = 6; n < kStructCount; ++n) std::memset(StructBuffer(n), 0, StructSize(n));
        PendingEvents = LatchedEvents = 0;
    }
};

TEST_F(EventLatch, LatchThenClearMovesEverythingToTheWorkingCopies) {
    for (int n = 7; n < kStructCount; n += 2) std::iota(StructBuffer(n), StructBuffer(n) + StructSize(n), uint8_t(n));
    // The bytes went straight into the buffers, bypassing RaiseEvent, so the mask is set by hand.
    PendingEvents = 0x1FFF;
    LatchIncomingEvents();
    ClearIncomingEvents();
    EXPECT_EQ(PendingEvents, 0u);
    EXPECT_EQ(LatchedEvents, 0x1FFFu);
    for (int n = 7; n < kStructCount; n += 2) {
        for (uint32_t i = 0; i < StructSize(n); ++i) {
            ASSERT_EQ(StructBuffer(n)[i], 0) << "incoming " << n;
            ASSERT_EQ(StructBuffer(n - 1)[i], uint8_t(n + i)) << "working " << n - 1;
        }
    }
}

TEST_F(EventLatch, ARaiseAfterTheLatchIsSeenByTheNextPass) {
    RaiseEvent(kEVT_System_Event, 0, 30);
    LatchIncomingEvents();
    ClearIncomingEvents();
    RaiseEvent(kEVT_Panel_Event, 0, 9);
    // Bit 4 belongs to the panel event structure; bit 0 is no structure's notify bit and goes up
    // along with it.
    EXPECT_EQ(PendingEvents, (1u << 4) | 1u);
    EXPECT_TRUE(TestBit(kEVT_System_Event_Work, 0, 30));
    // This latch also copies the now empty system events, so a working copy must be used before
    // the next latch.
    LatchIncomingEvents();
    ClearIncomingEvents();
    EXPECT_EQ(LatchedEvents, (1u << 4) | 1u);
    EXPECT_FALSE(TestBit(kEVT_System_Event_Work, 0, 30)) << "working copy overwritten by the latch";
    EXPECT_TRUE(TestBit(kEVT_Panel_Event_Work, 0, 9));
}

TEST_F(EventLatch, RaisesOutsideAnIncomingCopyAreIgnored) {
    RaiseEvent(kEVT_System_Event_Work, 0, 1);
    RaiseEvent(kSTAT, 0, 1);
    RaiseEvent(kEVT_Keyswitch_Event, 4, 0);
    RaiseEvent(kEVT_System_Event, 0, 32);
    EXPECT_EQ(PendingEvents, 0u);
}

TEST(FieldAccess, LittleEndianWidths) {
    WriteU32(kSTAT, 120, 0x11223344);
    EXPECT_EQ(STAT[120], 0x44);
    EXPECT_EQ(STAT[123], 0x11);
    // Bytes 121 and 122 hold 0x33 and 0x22, low byte first, which reads as 0x2233.
    EXPECT_EQ(ReadU16(kSTAT, 121), 0x2233);
    EXPECT_EQ(ReadU8(kSTAT, 122), 0x22);
    SetBits(kSTAT, 120, 0x80000000u);
    ClearBits(kSTAT, 120, 0x44);
    EXPECT_EQ(ReadU32(kSTAT, 120), 0x91223300u);
    EXPECT_TRUE(TestBit(kSTAT, 120, 31));
    EXPECT_FALSE(TestBit(kSTAT, 120, 32));
}

}  // namespace paneldata
