#pragma once
// What the window system the program runs on tells it about its windows. Wayland keeps the
// places of windows to itself: a window's position reads as (0, 0) and a move is not obeyed, so
// a place there is neither stored nor asked for, and a tip is placed where the compositor need
// not turn it (orvanta/tooltip/tipdesktop.h).

#include <QString>

// The window system's name as Qt's platform plugin gives it ("xcb", "wayland", "offscreen").
QString WindowSystemName();
// True where the window system reports and obeys the places of windows on the screen.
bool WindowPlacesReported();

// For tests: while it lives, the name stands in for the platform's own.
class StandInWindowSystem {
public:
    explicit StandInWindowSystem(const QString& name);
    ~StandInWindowSystem();
    StandInWindowSystem(const StandInWindowSystem&) = delete;
    StandInWindowSystem& operator=(const StandInWindowSystem&) = delete;

private:
    QString m_previous;
};
