// The tip as a user meets it: a real owner window, the cursor moved over it, clicks and keys,
// with the delays cut short.
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolBar>
#include <QToolTip>
#include <QWheelEvent>

#include "tipwindow_fixture.h"

namespace {

using tiptest::Linger;
using tiptest::WaitFor;

// The fixture adds nothing to its base, so the tests share the inherited owner, tip and helpers.
// The points that recur are fixed by the tools there: (100, 100) lies in tool A, (400, 100) in
// tool B and (280, 300) in no tool.
class Display : public tiptest::TipWindowTest {};

TEST_F(Display, ShowsAfterTheDelayWithItsAnchorOnTheRelayedPoint) {
    // The next check expects no window yet, so the delay is long enough that a slow run of the
    // move does not already use it up.
    tip.SetDelayTime(TIPDELAY_INITIAL, 200);
    const QPoint p(100, 100);
    MoveTo(p);
    EXPECT_FALSE(TipWindowVisible()) << "shown before the delay";
    // The running timer proves that the move was taken and the tip is waiting. Without this, a tip
    // that never comes would also pass the check before it.
    EXPECT_TRUE(tip.IsTimerActive(256));
    ASSERT_TRUE(WaitShown());
    EXPECT_EQ(tip.GetState(), TIPSTATE_SHOWN);
    EXPECT_TRUE(tip.IsVisible());
    // The anchor is in window coordinates, so the window's corner plus the anchor must give the
    // screen point: with an anchor of (20, 54), the window stands 20 left of the point and 54
    // above it.
    EXPECT_EQ(tip.geometry().topLeft() + tip.GetAnchor(), Global(p));
    // The default direction 16 puts the tip above the point, its anchor on the bottom edge.
    EXPECT_EQ(tip.GetFinalDirection(), 16u);
    EXPECT_EQ(tip.GetAnchor().y(), tip.GetWindowRect().Height() - 6);
    // The shape is the balloon and its shadow: the window's corners are not part of it.
    EXPECT_FALSE(tip.mask().contains(QPoint(0, 0)));
    // An empty mask would pass the corner check too; a point in the middle of the text has to be
    // inside.
    EXPECT_TRUE(tip.mask().contains(tip.GetTextRect().ToQRect().center()));
}

TEST_F(Display, MovesInsideTheToolRestartTheDelay) {
    tip.SetDelayTime(TIPDELAY_INITIAL, 150);
    MoveTo(QPoint(100, 100));
    // This leaves 50 ms of the first delay. If the second move did not restart it, the tip would
    // show about 50 ms after that move, far below the 135 asked for below.
    Linger(100);
    ASSERT_FALSE(TipWindowVisible());
    QElapsedTimer sinceLastMove;
    MoveTo(QPoint(110, 105));
    sinceLastMove.start();
    ASSERT_TRUE(WaitShown());
    // The limit is 15 ms under the delay because timers may fire a little early and the clock
    // starts only after the move has been handled.
    EXPECT_GE(sinceLastMove.elapsed(), 135) << "the delay did not count from the last move";
    EXPECT_EQ(tip.geometry().topLeft() + tip.GetAnchor(), Global(QPoint(110, 105)));
}

TEST_F(Display, CursorMovedWithoutARelayedMoveShowsNothing) {
    tip.SetDelayTime(TIPDELAY_INITIAL, 60);
    MoveTo(QPoint(100, 100));
    ASSERT_TRUE(tip.IsTimerActive(256));
    // Off every window of the program: the platform has no window to give the move to.
    MoveToScreen(QPoint(790, 590));
    // Waiting for the timer to end matters: straight after the move the tip is hidden anyway, as
    // its delay is still running. Only once the delay has run out does a hidden tip show that the
    // stale point was refused.
    ASSERT_TRUE(WaitFor([&] { return !tip.IsTimerActive(256); }));
    EXPECT_FALSE(TipWindowVisible());
    EXPECT_EQ(tip.GetState(), TIPSTATE_HIDDEN);
}

TEST_F(Display, LeavingEveryToolHidesAtOnceAndAnotherToolShowsItsOwnTip) {
    MoveTo(QPoint(100, 100));
    ASSERT_TRUE(WaitShown());
    MoveTo(QPoint(280, 300));
    // No wait stands between the move and this check, so a hide left to a later timer fails here.
    EXPECT_FALSE(TipWindowVisible());
    EXPECT_EQ(tip.GetState(), TIPSTATE_HIDDEN);
    // Drops the paints of the first tip, so that those recorded from here on belong to the second.
    tip.paints.clear();
    MoveTo(QPoint(400, 100));
    ASSERT_TRUE(WaitShown());
    EXPECT_EQ(tip.geometry().topLeft() + tip.GetAnchor(), Global(QPoint(400, 100)));
}

TEST_F(Display, KeepOverTipHoldsTheTipUntilTheAutoPop) {
    tip.SetDefaultBehaviour(TIPB_KEEP_IN_TOOL | TIPB_KEEP_OVER_TIP);
    tip.SetDelayTime(TIPDELAY_AUTOPOP, 300);
    MoveTo(QPoint(100, 140));
    ASSERT_TRUE(WaitShown());
    const QPoint overTip = tip.mapToGlobal(tip.GetTextRect().ToQRect().center());
    MoveToScreen(overTip);
    // A precondition of the rest: if the window were placed so that the cursor missed it, the
    // moves below would test something else.
    ASSERT_TRUE(tip.IsCursorOverTip());
    EXPECT_TRUE(TipWindowVisible());
    // Moves over the tip keep restarting the auto-pop time.
    for (int i = 0; i < 4; ++i) {
        // Four rounds of 120 ms make 480, well past the auto-pop time of 300. If the moves did not
        // restart that time, the tip would be gone by the third round, at 360 ms.
        Linger(120);
        // The offset alternates, -1 for an even round and 1 for an odd one, so each round brings
        // the cursor to a new position.
        MoveToScreen(overTip + QPoint(i % 2 ? 1 : -1, 0));
        EXPECT_TRUE(TipWindowVisible()) << i;
    }
    MoveTo(QPoint(110, 140));  // back in the tool: kept
    EXPECT_TRUE(TipWindowVisible());
    // With the cursor at rest nothing restarts the auto-pop time any more, so the tip must go by
    // itself although the cursor is still in its tool.
    ASSERT_TRUE(WaitFor([&] { return !TipWindowVisible(); }, 3000));
    EXPECT_EQ(tip.GetState(), TIPSTATE_HIDDEN);
}

TEST_F(Display, BehaviourZeroHidesOverTheTipAndInsideTheSameTool) {
    MoveTo(QPoint(100, 140));
    ASSERT_TRUE(WaitShown());
    MoveToScreen(tip.mapToGlobal(tip.GetTextRect().ToQRect().center()));
    EXPECT_FALSE(TipWindowVisible());
    // Inside the same tool it does not return until the cursor leaves the tool and enters again.
    MoveTo(QPoint(110, 140));
    // Nothing is expected to happen, so there is no condition to wait for; the pause gives a tip
    // that wrongly returns the time to do so.
    Linger(120);
    EXPECT_FALSE(TipWindowVisible());
    // Leaving the tool is what lets it show its tip again; the next move is then a fresh entry.
    MoveTo(QPoint(280, 300));
    tip.paints.clear();
    MoveTo(QPoint(110, 140));
    ASSERT_TRUE(WaitShown());
    // Two pixels inside the same tool are enough to hide the tip when no flag keeps it there.
    MoveTo(QPoint(112, 141));
    EXPECT_FALSE(TipWindowVisible());
    MoveTo(QPoint(114, 142));
    Linger(120);
    EXPECT_FALSE(TipWindowVisible());
}

TEST_F(Display, ReshowReturnsAfterTheAutoPop) {
    tip.SetDefaultBehaviour(TIPB_RESHOW);
    tip.SetDelayTime(TIPDELAY_AUTOPOP, 150);
    MoveTo(QPoint(100, 100));
    ASSERT_TRUE(WaitShown());
    ASSERT_TRUE(WaitFor([&] { return !TipWindowVisible(); }));
    tip.paints.clear();
    // One pixel inside the same tool brings the tip back under this flag. With behaviour zero the
    // cursor would have to leave the tool first.
    MoveTo(QPoint(101, 100));
    EXPECT_TRUE(WaitShown()) << "the tip did not come back";
}

TEST_F(Display, PressesWheelAndKeysHideButReleasesDoNot) {
    const QPoint at(120, 120);
    struct Action {
        const char* name;
        std::function<void()> act;
        bool hides;
    };
    // Builds the event by hand and delivers it straight to the owner, for the press on the window
    // frame that the QTest mouse helpers do not make.
    auto send = [&](QEvent::Type type, Qt::MouseButton button) {
        QMouseEvent e(type, QPointF(at), QPointF(Global(at)), button, button, Qt::NoModifier);
        QApplication::sendEvent(&owner, &e);
    };
    // Each row names an action done over a shown tip and whether the tip must be gone after it. A
    // new kind of input needs only a row here.
    const Action actions[] = {
        {"left release", [&] { QTest::mouseRelease(&owner, Qt::LeftButton, {}, at); }, false},
        {"right release", [&] { QTest::mouseRelease(&owner, Qt::RightButton, {}, at); }, false},
        {"left press", [&] { QTest::mousePress(&owner, Qt::LeftButton, {}, at); }, true},
        {"right press", [&] { QTest::mousePress(&owner, Qt::RightButton, {}, at); }, true},
        {"middle press", [&] { QTest::mousePress(&owner, Qt::MiddleButton, {}, at); }, true},
        {"double click", [&] { QTest::mouseDClick(&owner, Qt::LeftButton, {}, at); }, true},
        {"wheel",
         [&] {
             // Qt counts the wheel in eighths of a degree, so an angle delta of 120 is one step of
             // 15 degrees.
             QWheelEvent e(QPointF(at), QPointF(Global(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(&owner, &e);
         },
         true},
        {"key", [&] { QTest::keyClick(&owner, Qt::Key_A); }, true},
        {"non-client press", [&] { send(QEvent::NonClientAreaMouseButtonPress, Qt::LeftButton); },
         true},
    };
    for (const Action& a : actions) {
        // The action before may have hidden the tip, and a hidden tip does not return inside the
        // same tool. Each round therefore leaves the tool and enters it again.
        MoveTo(QPoint(280, 300));
        tip.paints.clear();
        MoveTo(at);
        ASSERT_TRUE(WaitShown()) << a.name;
        a.act();
        // Release the buttons a press left down, outside every tool.
        QTest::mouseRelease(&owner, Qt::LeftButton, {}, QPoint(280, 300));
        QTest::mouseRelease(&owner, Qt::RightButton, {}, QPoint(280, 300));
        QTest::mouseRelease(&owner, Qt::MiddleButton, {}, QPoint(280, 300));
        // The releases above run before this check. That does no harm to the rows whose tip must
        // stay, since a release does not hide it.
        EXPECT_EQ(!TipWindowVisible(), a.hides) << a.name;
        EXPECT_EQ(tip.GetState() == TIPSTATE_HIDDEN, a.hides) << a.name;
    }
}

TEST_F(Display, OwnerMayKeepKeysFromTheRelay) {
    // A false result keeps the event from the tip. Only key presses are refused, so the mouse
    // press further down must still hide it, which shows that the relay as a whole goes on
    // working.
    tip.SetRelayFilter([](QObject*, QEvent* e) { return e->type() != QEvent::KeyPress; });
    MoveTo(QPoint(120, 120));
    ASSERT_TRUE(WaitShown());
    QTest::keyClick(&owner, Qt::Key_Down);
    EXPECT_TRUE(TipWindowVisible()) << "a key the owner keeps for itself hid the tip";
    QTest::mousePress(&owner, Qt::RightButton, {}, QPoint(120, 120));
    EXPECT_FALSE(TipWindowVisible());
    // Gives the pressed button back, so that no later move is made with it held down.
    QTest::mouseRelease(&owner, Qt::RightButton, {}, QPoint(120, 120));
}

TEST_F(Display, TipAtAPointIgnoresMovesAndHasNoAutoPop) {
    tip.SetDelayTime(TIPDELAY_AUTOPOP, 100);
    const QPoint at = Global(QPoint(300, 250));
    tip.ShowTipAtPoint(&at, "<b>At a point</b>");
    // Checked before any wait: a delay, however short, would fail here.
    EXPECT_TRUE(TipWindowVisible()) << "a tip at a point shows without delay";
    ASSERT_TRUE(WaitShown());
    EXPECT_EQ(tip.geometry().topLeft() + tip.GetAnchor(), at);
    MoveTo(QPoint(100, 100));  // into tool A
    MoveTo(QPoint(280, 300));  // out of every tool
    // Three times the auto-pop time set above, so a tip that obeyed it would be gone.
    Linger(300);
    EXPECT_TRUE(TipWindowVisible());
    EXPECT_EQ(tip.geometry().topLeft() + tip.GetAnchor(), at);
    tip.HideTip();
    EXPECT_FALSE(TipWindowVisible());
    // Hidden, the mouse counts again.
    tip.paints.clear();
    MoveTo(QPoint(100, 100));
    EXPECT_TRUE(WaitShown());
}

TEST_F(Display, DisabledChildHasNoToolAndHidesItsParentsTools) {
    QLabel child("disabled", &owner);
    child.setGeometry(60, 60, 80, 40);  // inside tool A of the owner
    child.show();
    child.setEnabled(false);
    // The child gets a tool of its own, so that what withholds the tip is its disabled state and
    // not the want of a tool.
    tip.AddTool(&child, "child tip", nullptr, 9);
    MoveTo(QPoint(80, 70));
    // The point (80, 70) lies in the child, which spans 60 to 139 across and 60 to 99 down, and in
    // tool A beneath it. Neither may start the delay.
    EXPECT_FALSE(tip.IsTimerActive(256));
    Linger(100);
    EXPECT_FALSE(TipWindowVisible());
    MoveTo(QPoint(200, 120));  // beside the child: the owner's tool
    EXPECT_TRUE(WaitShown());
}

TEST_F(Display, EditPartOfAnEditableComboBoxGivesTheComboBoxsTools) {
    QComboBox combo(&owner);
    combo.setEditable(true);
    combo.setGeometry(300, 250, 200, 30);
    combo.show();
    tip.AddTool(&combo, "<b>combo tip</b>", nullptr, 4);
    const QPoint inEdit = combo.lineEdit()->mapTo(&owner, combo.lineEdit()->rect().center());
    // A precondition: the widget under the cursor is the inner line edit, not the combo box that
    // holds the tool. Otherwise the test would pass without the step from the one to the other.
    ASSERT_EQ(QApplication::widgetAt(Global(inEdit)), combo.lineEdit());
    MoveTo(inEdit);
    ASSERT_TRUE(WaitShown());
    tagRICHTOOLTIP_INFO found;
    EXPECT_EQ(tip.FindToolAt(inEdit, found, TRUE), &combo);
    EXPECT_EQ(found.text, "<b>combo tip</b>");
}

TEST_F(Display, ToolsOfAScrollAreaAreInItsScrolledCoordinates) {
    QAbstractScrollArea area(&owner);
    area.setGeometry(300, 200, 200, 150);
    // The range has to come before the value, since a scroll bar clamps its value to the range it
    // has at that moment; its default range ends at 99.
    area.verticalScrollBar()->setRange(0, 1000);
    area.verticalScrollBar()->setValue(300);
    area.show();
    // The viewport point (20, 10) scrolled by 300 is (20, 310), inside this rectangle. Unscrolled
    // it would fall into the second one, from 0 to 40, and the id found would be 2 instead of 1.
    const CRect scrolled(0, 300, 150, 340);
    tip.AddTool(&area, "<b>row</b>", &scrolled, 1);
    const CRect top(0, 0, 150, 40);
    tip.AddTool(&area, "<b>top</b>", &top, 2);
    const QPoint inViewport = area.viewport()->mapTo(&owner, QPoint(20, 10));
    tagRICHTOOLTIP_INFO found;
    EXPECT_EQ(tip.FindToolAt(inViewport, found, TRUE), &area);
    EXPECT_EQ(found.id, 1u);
}

TEST_F(Display, SingleToolWithoutRectangleCoversTheWindowAlone) {
    QLabel panel("panel", &owner);
    panel.setGeometry(300, 200, 200, 150);
    panel.show();
    tip.AddTool(&panel, "<b>whole panel</b>", nullptr, 1);
    tagRICHTOOLTIP_INFO found;
    // The owner's point (490, 340) is (190, 140) in the panel, near its far corner, so the tool
    // really covers the whole window.
    EXPECT_EQ(tip.FindToolAt(QPoint(490, 340), found, TRUE), &panel);
    const CRect corner(0, 0, 10, 10);
    tip.AddTool(&panel, "corner", &corner, 2);
    // A second tool ends the cover of the first: the same point now finds nothing, while (305,
    // 205), which is (5, 5) in the panel, finds the new tool in its 10 by 10 corner.
    EXPECT_EQ(tip.FindToolAt(QPoint(490, 340), found, TRUE), nullptr);
    EXPECT_EQ(tip.FindToolAt(QPoint(305, 205), found, TRUE), &panel);
    EXPECT_EQ(found.id, 2u);
}

TEST_F(Display, ApplicationTurningInactiveHidesAtOnce) {
    MoveTo(QPoint(100, 100));
    ASSERT_TRUE(WaitShown());
    QEvent deactivate(QEvent::ApplicationDeactivate);
    // sendEvent returns only after the event has been handled, so the checks need no wait.
    QApplication::sendEvent(qApp, &deactivate);
    EXPECT_FALSE(TipWindowVisible());
    EXPECT_EQ(tip.GetState(), TIPSTATE_HIDDEN);
}

TEST_F(Display, FollowMouseMovesTheTipWithTheCursorInsideItsTool) {
    tip.SetDefaultBehaviour(TIPB_FOLLOW_MOUSE);
    MoveTo(QPoint(100, 100));
    ASSERT_TRUE(WaitShown());
    MoveTo(QPoint(120, 110));
    EXPECT_TRUE(TipWindowVisible());
    // Here the window's corner itself is at the cursor; the anchor plays no part, unlike in the
    // tests of a tip that stands at its point.
    EXPECT_EQ(tip.pos(), Global(QPoint(120, 110))) << "its corner follows the cursor";
}

TEST_F(Display, ToolBarButtonsTipLineOneOfTheirCommandsText) {
    QToolBar bar(&owner);
    bar.setGeometry(0, 340, 300, 40);
    QAction* act = bar.addAction(QStringLiteral("Act"));
    act->setData(7);  // string 7 is "first\nsecond"
    act->setToolTip(QStringLiteral("the bar's own tip"));
    bar.show();
    // Added twice on purpose: a repeated call must leave the button with its tip just as one call
    // does.
    tip.AddToolBar(&bar);
    tip.AddToolBar(&bar);
    QWidget* button = bar.widgetForAction(act);
    ASSERT_NE(button, nullptr);
    const QPoint centre = button->mapTo(&owner, button->rect().center());
    MoveTo(centre);
    ASSERT_TRUE(WaitShown());
    // Lines count from zero, so line one of the string is its second. The action's own tip text
    // must not appear in its place.
    EXPECT_EQ(tip.GetDrawer().GetMarkupText(), "second");
    // The bar shows no tips of its own.
    QHelpEvent help(QEvent::ToolTip, button->rect().center(), Global(centre));
    QApplication::sendEvent(button, &help);
    EXPECT_FALSE(QToolTip::isVisible());
}

// Starts each link test with a shown tip that holds exactly one link, and with behaviour flags
// that let the cursor travel from the tool onto the tip.
class Links : public tiptest::TipWindowTest {
protected:
    void SetUp() override {
        TipWindowTest::SetUp();
        tip.SetLinkCallback(&owner, tiptest::WM_TEST_LINK, 0);
        tip.SetDefaultBehaviour(TIPB_KEEP_IN_TOOL | TIPB_KEEP_OVER_TIP);
        // Takes the owner and id 1 of tool A again, now with a text that holds a link. It has to
        // stand before the move, which shows that text.
        tip.AddTool(&owner, "<b>Area 1</b><br><a msg=\"arm0\">Arm area 1</a>", &toolA, 1);
        MoveTo(QPoint(100, 140));
        ASSERT_TRUE(WaitShown());
        ASSERT_EQ(tip.GetDrawer().GetLinkAreas().size(), 1u);
        // Read only after the tip has shown, as the link's place comes from the layout of its
        // text.
        linkPoint = tip.GetDrawer().GetLinkAreas()[0].area.ToQRect().center();
    }
    // Centre of the link in the tip window's coordinates; it holds only while the tip keeps this
    // layout.
    QPoint linkPoint;
};

TEST_F(Links, ClickOnAMessageLinkReachesTheOwnerThenTheTipHides) {
    MoveToScreen(tip.mapToGlobal(linkPoint));
    ASSERT_TRUE(TipWindowVisible());
    // The press alone carries the link; the release at the end just lifts the button.
    QTest::mousePress(&tip, Qt::LeftButton, {}, linkPoint);
    ASSERT_EQ(owner.links.size(), 1u);
    EXPECT_EQ(owner.links[0].text, "arm0");
    EXPECT_TRUE(owner.links[0].tipVisible) << "the receiver runs before the tip hides";
    EXPECT_FALSE(TipWindowVisible());
    QTest::mouseRelease(&tip, Qt::LeftButton, {}, linkPoint);
}

TEST_F(Links, ClickBesideTheLinkOnlyHides) {
    // Two pixels into the text's top-left corner is the first line, "Area 1"; the link stands on
    // the line below.
    const QPoint beside = tip.GetTextRect().ToQRect().topLeft() + QPoint(2, 2);
    MoveToScreen(tip.mapToGlobal(beside));
    QTest::mousePress(&tip, Qt::LeftButton, {}, beside);
    EXPECT_TRUE(owner.links.empty());
    EXPECT_FALSE(TipWindowVisible());
    QTest::mouseRelease(&tip, Qt::LeftButton, {}, beside);
}

TEST_F(Links, HoveredLinkSetsTheHandAndRepaints) {
    // The picture without a hovered link. The last check compares with it pixel by pixel, so
    // leaving the link must undo every trace of the hover.
    const QImage before = tip.GetComposedImage();
    tip.paints.clear();
    MoveToScreen(tip.mapToGlobal(linkPoint));
    EXPECT_EQ(tip.cursor().shape(), Qt::PointingHandCursor);
    // Links are counted from zero: 0 is the first link, not the lack of one.
    EXPECT_EQ(tip.GetDrawer().GetHoveredLink(), 0);
    EXPECT_FALSE(tip.paints.empty()) << "no repaint for the hovered link";
    EXPECT_NE(tip.GetComposedImage(), before) << "the hovered link looks the same";
    const QPoint beside = tip.GetTextRect().ToQRect().topLeft() + QPoint(2, 2);
    MoveToScreen(tip.mapToGlobal(beside));
    EXPECT_EQ(tip.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(tip.GetComposedImage(), before);
}

TEST_F(Links, HoverRepaintOffPaintsNothing) {
    tip.SetHoverRepaint(FALSE);
    tip.paints.clear();
    // The message is answered with TRUE even when the repaint is switched off; only the paint
    // itself is left out.
    EXPECT_EQ(SendMessageTo(&tip, WM_DRAWER_REPAINT), TRUE);
    EXPECT_TRUE(tip.paints.empty());
    tip.SetHoverRepaint(TRUE);
    SendMessageTo(&tip, WM_DRAWER_REPAINT);
    // Counted without a wait, so the paint has to be done while the message is handled.
    EXPECT_EQ(tip.paints.size(), 1u);
}

TEST_F(Display, AnimationRepaintsOnlyOnANewFrame) {
    QImage strip(60, 20, QImage::Format_RGB32);
    // Three frames of 20 pixels side by side, with hues 0, 120 and 240, so that each differs from
    // the one before it.
    for (int i = 0; i < 3; ++i)
        QPainter(&strip).fillRect(i * 20, 0, 20, 20, QColor::fromHsv(i * 120, 255, 255));
    tip.GetDrawer().SetHandleImage(50, strip);
    tip.SetDelayTime(TIPDELAY_ANIMATION, 10);
    MoveTo(QPoint(100, 100));  // tool A: nothing moves in it
    ASSERT_TRUE(WaitShown());
    tip.paints.clear();
    // About fifteen ticks of the animation timer, during which a tip without moving parts must not
    // paint.
    Linger(150);
    EXPECT_TRUE(tip.paints.empty()) << "a still tip was repainted";
    tip.AddTool(&owner, "<ilst handle=50 cx=20 cy=20 index=0 speed=4>", &toolB, 2);
    MoveTo(QPoint(400, 100));
    ASSERT_TRUE(WaitShown());
    const size_t first = tip.paints.size();
    QElapsedTimer clock;
    clock.start();
    // Three more paints give the limit below something to measure: after 95 ms it allows 95 / 40 +
    // 1 = 3 of them.
    ASSERT_TRUE(WaitFor([&] { return tip.paints.size() >= first + 3; }));
    // A frame every fourth tick of 10 ms: at most one paint per 40 ms, plus one of slack.
    EXPECT_LE(int(tip.paints.size() - first), int(clock.elapsed() / 40) + 1);
}

TEST_F(Display, FadesRunTheStates) {
    tip.SetDelayTime(TIPDELAY_FADEIN, 15);
    tip.SetDelayTime(TIPDELAY_FADEOUT, 15);
    MoveTo(QPoint(100, 100));
    ASSERT_TRUE(WaitFor([&] { return tip.GetState() == TIPSTATE_FADINGIN; }));
    ASSERT_TRUE(WaitFor([&] { return tip.GetState() == TIPSTATE_SHOWN; }));
    std::vector<int> in;
    for (const auto& p : tip.paints) in.push_back(p.transparency);
    EXPECT_EQ(in.back(), 0);
    // Read from the back, the values must not fall, so in paint order transparency never rises.
    // Equal neighbours are allowed, as a repaint may fall between two steps.
    EXPECT_TRUE(std::is_sorted(in.rbegin(), in.rend())) << "fade-in not falling";
    EXPECT_GE(in.size(), 5u);
    tip.paints.clear();
    tip.HideTip();
    // HideTip only starts the fade; the window stays until the steps have run.
    EXPECT_EQ(tip.GetState(), TIPSTATE_HIDING);
    EXPECT_TRUE(TipWindowVisible());
    ASSERT_TRUE(WaitFor([&] { return tip.GetState() == TIPSTATE_HIDDEN; }));
    EXPECT_FALSE(TipWindowVisible());
    std::vector<int> out;
    for (const auto& p : tip.paints) out.push_back(p.transparency);
    // The exact list also shows that no step of 100 is painted: after 80 the window is hidden
    // instead.
    EXPECT_EQ(out, (std::vector<int>{20, 40, 60, 80}));
}

TEST_F(Display, EmptyTextRunsTheStatesWithoutAWindow) {
    tip.AddTool(&owner, "", &toolB, 2);
    MoveTo(QPoint(400, 100));
    ASSERT_TRUE(WaitFor([&] { return tip.GetState() == TIPSTATE_SHOWN; }));
    // IsVisible speaks of the tip's state, not of a window on the screen, so the two checks differ
    // for an empty text.
    EXPECT_TRUE(tip.IsVisible());
    EXPECT_FALSE(TipWindowVisible());
}

TEST_F(Display, NotificationBeforeShowMayChangeTextAndPoint) {
    const QPoint moved = Global(QPoint(450, 300));
    // Runs before the tip is laid out, so both the text and the point it writes take effect in
    // this showing.
    owner.onBeforeShow = [&](NMTIPDISPLAY& nm) {
        EXPECT_EQ(nm.hdr.hwndFrom, &tip);
        EXPECT_EQ(nm.toolWindow, &owner);
        EXPECT_EQ(nm.tool->direction, 16u) << "defaults are filled in first";
        nm.tool->text = "<b>changed</b>";
        *nm.point = moved;
    };
    tip.SetNotify(TRUE);
    MoveTo(QPoint(100, 100));
    ASSERT_TRUE(WaitShown());
    EXPECT_EQ(tip.geometry().topLeft() + tip.GetAnchor(), moved);
    tagRICHTOOLTIP_INFO unchanged;
    // The handler changed the text for one showing only; the tool as registered must still have
    // its old one.
    ASSERT_TRUE(tip.GetToolInfo(unchanged, &owner, 1));
    EXPECT_EQ(unchanged.text, "<b>Tool A</b><br>first tool") << "the registry keeps its copy";
}

TEST_F(Display, DebugModeDescribesTheWindowUnderTheCursor) {
    QLabel label("<label with a very long text in it>", &owner);
    label.setGeometry(300, 250, 200, 30);
    label.show();
    tip.SetDebugMode(TRUE);
    const QByteArray text = tip.BuildDebugText(QPoint(310, 260));
    EXPECT_TRUE(text.contains("<td width=130 bgcolor=window>QLabel</td>"));
    // The first 21 characters of the label's text are kept and the rest becomes dots. Its opening
    // angle bracket turns into a question mark, so it cannot start a tag in the markup.
    EXPECT_TRUE(text.contains("?label with a very lo ...")) << text.constData();
    EXPECT_TRUE(text.contains("Has Tooltip</td><td width=130 bgcolor=window>No"));
    EXPECT_TRUE(text.contains("<td width=130 bgcolor=window>310</td>"));
    MoveTo(QPoint(310, 260));
    // The label has no tool, yet in debug mode a tip shows over it.
    ASSERT_TRUE(WaitShown());
}

// A tip on the screen shows its tool's text as the owner changes it: laid out again where it
// points, never hidden in between. A tip at a point with a text of its own keeps it.
TEST_F(Display, AShownTipFollowsItsToolsTextInPlace) {
    // One way to show the tip with the same first text, and whether a later change of the tool's
    // text must reach it.
    struct Case {
        const char* name;
        std::function<void()> show;
        bool follows;
    };
    const QPoint at = Global(QPoint(100, 100));
    const QByteArray first = "<b>Tool A</b><br>first tool";
    const Case cases[] = {
        {"hovered", [&] { MoveTo(QPoint(100, 100)); }, true},
        {"tool at a point", [&] { tip.ShowToolAtPoint(&at, &owner, 1); }, true},
        {"own text at a point", [&] { tip.ShowTipAtPoint(&at, first); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The round before may have left the tool without a text, so it is put back before the tip
        // is shown again.
        tip.UpdateTipText(first, &owner, 1);
        tip.HideTip();
        // Parks the cursor away from the tool, so that the move in the hovered case is a fresh
        // entry.
        MoveTo(QPoint(580, 380));
        tip.paints.clear();
        c.show();
        ASSERT_TRUE(WaitShown());
        ASSERT_EQ(tip.GetDrawer().GetMarkupText(), first);
        const int width = tip.width();
        const UINT side = tip.GetFinalDirection();
        int hides = 0;
        // Counts from here, after the tip is up, so the hiding at the start of the round is left
        // out.
        tiptest::EventCounter counter(&tip, QEvent::Hide, &hides);
        // Another tool's new text changes nothing.
        tip.UpdateTipText("<b>Tool B</b> again", &owner, 2);
        const QByteArray longer = "<b>Tool A</b><br>first tool, with a longer line now";
        tip.UpdateTipText(longer, &owner, 1);
        if (!c.follows) {
            Linger(100);
            EXPECT_EQ(tip.GetDrawer().GetMarkupText(), first);
            continue;
        }
        ASSERT_TRUE(WaitFor([&] { return tip.GetDrawer().GetMarkupText() == longer; }));
        tiptest::SavePicture(tip.GetComposedImage(), QStringLiteral("followed_text"));
        EXPECT_GT(tip.width(), width) << "measured again";
        EXPECT_EQ(tip.geometry().topLeft() + tip.GetAnchor(), at);
        EXPECT_EQ(tip.GetFinalDirection(), side);
        EXPECT_TRUE(TipWindowVisible());
        EXPECT_EQ(tip.GetState(), TIPSTATE_SHOWN);
        // Must stand before the tool's text is emptied, as that does hide the tip.
        EXPECT_EQ(hides, 0) << "the tip flickered";
        // A tool left without a text describes nothing: its tip goes.
        tip.UpdateTipText(QByteArray(), &owner, 1);
        EXPECT_TRUE(WaitFor([&] { return !TipWindowVisible(); }));
    }
}

}  // namespace
