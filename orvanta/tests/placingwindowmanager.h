#pragma once
// A window manager on the test's X server as far as places go, as openbox is one: it takes the
// redirect of the root window's children, frames each window it maps in borders and a title bar
// of its own and places the frame at one place, grants each configure a program asks for, and
// gives the window back to the root window when the program hides it. Move moves a frame on its
// own, as sway centres a floating window once it was exposed; DragTitleBar carries it with the
// pointer, as the window manager carries out the user's drag of the title bar.
#include <xcb/xcb.h>

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <map>
#include <memory>

class QSocketNotifier;
class QWidget;

class PlacingWindowManager {
public:
    // The frame around each window: borders of 4 pixels and a title bar of 24.
    static constexpr QMargins kFrame{4, 24, 4, 4};

    explicit PlacingWindowManager(QPoint place);
    ~PlacingWindowManager();
    PlacingWindowManager(const PlacingWindowManager&) = delete;
    PlacingWindowManager& operator=(const PlacingWindowManager&) = delete;

    bool IsRunning() const { return m_running; }

    // Its own move of the window's frame to the place; the pointer stays where it is.
    void Move(const QWidget* window, QPoint to);
    // The user presses the title bar (the press is the window manager's, the program never sees
    // it) and drags the frame to the place: the pointer moves with the frame.
    void DragTitleBar(const QWidget* window, QPoint to);
    // Puts the pointer at the point of the screen.
    void PutPointer(QPoint at);

private:
    struct Framed {
        xcb_window_t frame;
        QRect client;  // the window in the screen's coordinates
    };

    void Handle();
    void Manage(xcb_window_t window);
    void Unmanage(xcb_window_t window);
    void Configure(const xcb_configure_request_event_t& r);
    // Puts the window at the rectangle, its frame around it, and tells the program where it is.
    void Place(xcb_window_t window, const QRect& client);

    QPoint m_place;
    xcb_connection_t* m_c;
    xcb_window_t m_root = XCB_NONE;
    bool m_running = false;
    std::map<xcb_window_t, Framed> m_framed;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
