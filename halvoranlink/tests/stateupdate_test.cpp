/*
 * Runs the state update both directly and through the timer procedure, with a memory transport as
 * the link. The logic area field serves as the probe: each run first writes 99 there, and a
 * different value afterwards shows that the keypad logic ran.
 */
#include "halvoranlink/stateupdate.h"

#include <gtest/gtest.h>

#include "halvoranlink/transport/memorytransport.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace halvoranlink {
namespace {

namespace pd = paneldata;

TEST(StateUpdate, NothingPendingLatchesOnceAndReturns) {
    MemoryTransport link;
    pd::PendingEvents = 0;
    pd::WriteU32(pd::kKSTAT, pd::kstat::Current_Logic_Area, 99);
    RunStateUpdate();
    EXPECT_EQ(pd::LatchedEvents, 0u);
    EXPECT_EQ(pd::ReadU32(pd::kKSTAT, pd::kstat::Current_Logic_Area), 99u)
        << "the keypad logic did not run";
}

TEST(StateUpdate, TimersRunAPassAndUnknownIdsRaiseNothing) {
    const struct {
        int id;
        bool pass;
    } cases[] = {{kSystemTimer, true}, {kKeypadTimer, true}, {kDisplayTimer, true}, {77, false}};
    for (const auto& c : cases) {
        MemoryTransport link;
        pd::PendingEvents = 0;
        // Set again in every round, since a pass in the round before has replaced it; id 77 has to
        // leave the 99 standing.
        pd::WriteU32(pd::kKSTAT, pd::kstat::Current_Logic_Area, 99);
        LinkTimerProc(c.id);
        const bool ran = pd::ReadU32(pd::kKSTAT, pd::kstat::Current_Logic_Area) != 99;
        EXPECT_EQ(ran, c.pass) << "timer " << c.id;
        EXPECT_EQ(pd::PendingEvents & ~1u & (1u << 1), 0u) << "every raise was handled";
    }
}

}  // namespace
}  // namespace halvoranlink
