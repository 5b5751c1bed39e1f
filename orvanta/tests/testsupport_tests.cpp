// The test support's own promises that the window tests build on.

#include <gtest/gtest.h>

#include <QWidget>
#include <vector>

#include "orvanta/tests/testsupport.h"

namespace {

// Waits in turn act in the order they were queued, even when a later one finds its window
// first: the second code of a road must never reach the first prompt.
TEST(ShownInTurn, AWaitActsOnlyAfterTheWaitsQueuedBeforeIt) {
    QWidget window;
    bool firstThere = false;
    std::vector<int> acted;
    ShownInTurn turns;
    turns.WhenShown([&]() -> QWidget* { return firstThere ? &window : nullptr; },
                    [&](QWidget*) { acted.push_back(0); });
    turns.WhenShown([&]() -> QWidget* { return &window; }, [&](QWidget*) { acted.push_back(1); });
    EXPECT_FALSE(WaitFor([&] { return !acted.empty(); }, 100));
    firstThere = true;
    ASSERT_TRUE(WaitFor([&] { return acted.size() == 2; }));
    EXPECT_EQ(acted, (std::vector<int>{0, 1}));
}

}  // namespace
