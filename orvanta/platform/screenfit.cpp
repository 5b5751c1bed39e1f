/*
 * Rectangle arithmetic that picks a screen for a window and a place on it; only ProgramScreens
 * asks Qt. Its order matters, as AvailableAreaFor falls back to the first entry. With no screen
 * the area is empty, and KeptOnArea then returns the frame unchanged.
 */
#include "orvanta/platform/screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace {

qint64 AreaOf(const QRect& r) {
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

// One side: start and length of the window along it, on a span of the area.
int KeptOnSpan(int start, int length, int spanStart, int spanLength) {
    // This case also keeps the bounds of the clamp below in order. A length of 1200 on a span of
    // 1000 from 0 starts at -100, 100 over at each end.
    if (length > spanLength)
        return spanStart + (spanLength - length) / 2;
    return std::clamp(start, spanStart, spanStart + spanLength - length);
}

}  // namespace

QRect AvailableAreaFor(const QRect& frame, const std::vector<ScreenArea>& screens) {
    if (screens.empty())
        return {};
    const ScreenArea* best = &screens.front();
    qint64 most = 0;
    for (const ScreenArea& s : screens) {
        const qint64 held = AreaOf(s.geometry.intersected(frame));
        // Strictly more, so that of two equal shares the earlier screen wins.
        if (held > most) {
            most = held;
            best = &s;
        }
    }
    return best->available;
}

QRect KeptOnArea(const QRect& frame, const QRect& area) {
    if (area.isEmpty())
        return frame;
    const int x = KeptOnSpan(frame.x(), frame.width(), area.x(), area.width());
    const int y = KeptOnSpan(frame.y(), frame.height(), area.y(), area.height());
    return QRect(QPoint(x, y), frame.size());
}

std::vector<ScreenArea> ProgramScreens() {
    std::vector<ScreenArea> screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        screens.push_back({primary->geometry(), primary->availableGeometry()});
    for (const QScreen* s : QGuiApplication::screens())
        if (s != primary)
            screens.push_back({s->geometry(), s->availableGeometry()});
    return screens;
}
