#pragma once
// Helpers of the tip window's tests: a real owner window with its tooltip, the cursor moved
// as a user moves it (QCursor::setPos makes the platform deliver the move), waits for a
// condition with a deadline, and the composed pictures saved for a person to look at.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QPainter>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "orvanta/tooltip/richtooltip.h"
#include "orvanta/tooltip/tests/eventcounter.h"

namespace tiptest {

constexpr UINT WM_TEST_LINK = 0x8100;

// The window that owns the tooltip: it paints a light pattern (so that the saved screen shows)
// and records the link messages and notifications it is sent.
class OwnerWindow : public CDialogEx {
public:
    OwnerWindow() { setWindowFlag(Qt::FramelessWindowHint); }
    struct Link {
        QByteArray text;
        BOOL tipVisible;
    };
    std::vector<Link> links;
    std::function<void(NMTIPDISPLAY&)> onBeforeShow;
    CRichToolTip* tip = nullptr;

    LRESULT WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_TEST_LINK)
            links.push_back({QByteArray(reinterpret_cast<const char*>(wParam)),
                             tip ? tip->IsVisible() : FALSE});
        return CDialogEx::WindowMessage(msg, wParam, lParam);
    }
    LRESULT OnNotify(const NMHDR* hdr) override {
        if (hdr->code == TIPN_BEFORESHOW && onBeforeShow)
            onBeforeShow(*reinterpret_cast<NMTIPDISPLAY*>(const_cast<NMHDR*>(hdr)));
        return 0;
    }

protected:
    bool OnEraseBkgnd(QPainter& p) override {
        p.fillRect(rect(), QColor(0xE8, 0xF0, 0xF8));
        p.setPen(QColor(0xB0, 0xC4, 0xDE));
        for (int x = 0; x < width(); x += 20) p.drawLine(x, 0, x, height());
        for (int y = 0; y < height(); y += 20) p.drawLine(0, y, width(), y);
        return true;
    }
};

// A tooltip that counts its paints, with the state and transparency of each.
class CountingTip : public CRichToolTip {
public:
    struct Paint {
        int state;
        int transparency;
    };
    std::vector<Paint> paints;

protected:
    void OnPaint(QPainter& p) override {
        paints.push_back({GetState(), GetCurrentTransparency()});
        CRichToolTip::OnPaint(p);
    }
};

// Processes events until the condition holds or the deadline passes.
bool WaitFor(const std::function<bool()>& condition, int milliseconds = 5000);
// Processes events for the given time (to show that something does not happen).
void Linger(int milliseconds);

// An owner at (100, 100), 600 x 400, shown and active, with its tooltip created.
class TipWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Moves the cursor to a point of the owner's client area.
    void MoveTo(QPoint ownerPoint);
    void MoveToScreen(QPoint screenPoint);
    QPoint Global(QPoint ownerPoint) const { return owner.mapToGlobal(ownerPoint); }
    // Waits until a tip window is painted on the screen.
    bool WaitShown(int milliseconds = 5000);
    bool TipWindowVisible() const { return tip.isVisible(); }

    OwnerWindow owner;
    CountingTip tip;
    const CRect toolA{50, 50, 250, 150};
    const CRect toolB{300, 50, 500, 150};
};

// Saves the image as tip_<name>.png into $ORVANTA_TEST_PICTURES, when that is set.
void SavePicture(const QImage& image, const QString& name);

}  // namespace tiptest
