/*
 * Support for tests that drive a tip over a shown owner window: it sets up both, moves the cursor
 * and waits by running the Qt event loop, since timers and paints need it. SetUp shows the owner
 * before creating the tip on it.
 */
#include "tipwindow_fixture.h"

#include <QDir>

namespace tiptest {

bool WaitFor(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // limit of 0.
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void Linger(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void TipWindowTest::SetUp() {
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    owner.tip = &tip;
    ASSERT_TRUE(tip.Create(&owner, TRUE));
    // Shortens the default initial delay of 500 so that tests wait less.
    tip.SetDelayTime(TIPDELAY_INITIAL, 40);
    tip.AddTool(&owner, "<b>Tool A</b><br>first tool", &toolA, 1);
    tip.AddTool(&owner, "<b>Tool B</b>", &toolB, 2);
    // Start from a point of the owner without a tool.
    MoveTo(QPoint(580, 380));
}

void TipWindowTest::TearDown() {
    tip.DestroyWindow();
    owner.hide();
}

void TipWindowTest::MoveTo(QPoint ownerPoint) {
    MoveToScreen(owner.mapToGlobal(ownerPoint));
}

void TipWindowTest::MoveToScreen(QPoint screenPoint) {
    QCursor::setPos(screenPoint);
    QCoreApplication::processEvents();
}

bool TipWindowTest::WaitShown(int milliseconds) {
    // Visible is not yet painted, so a recorded paint is required too. Paints are not cleared
    // here: one from an earlier showing also counts.
    return WaitFor([&] { return tip.isVisible() && !tip.paints.empty(); }, milliseconds);
}

void SavePicture(const QImage& image, const QString& name) {
    const QByteArray folder = qgetenv("ORVANTA_TEST_PICTURES");
    // Pictures are written only when the variable names a folder.
    if (folder.isEmpty() || image.isNull())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    image.save(QString::fromLocal8Bit(folder) + "/tip_" + name + ".png");
}

}  // namespace tiptest
