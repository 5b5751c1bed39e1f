#pragma once
// Whether the user has given a window input since it last showed: a press of a mouse button,
// a turn of the wheel or a key pressed, as the window system delivers them to the window, or a
// drag of its frame, whose press goes to the window manager. A move of a window that follows
// such input is the user's; one without it is a placement by the window manager, which may
// come at any time after the showing (sway centres a window after it was exposed), or the
// program's own.

#include <QObject>
#include <QPoint>
#include <QPointer>

class QEvent;
class QRect;
class QWidget;
class QWindow;

// True for the user's own input in an event the window system delivers to a window: not the
// pointer's crossings and moves, which a window moved under a still pointer gets too, nor a
// held key's repeats and releases, which may belong to a key pressed in another window.
bool IsUsersInput(const QEvent& e);

// True for a move of a window that a drag of its frame made: the pointer lies on the frame, the
// title bar or border the window manager draws around the client area, as the grab point moves
// with the frame, and has left the point where it was when the window showed. A window manager
// that places the window under a still pointer leaves the pointer where it was, and seldom on
// the new frame. A window without a known frame has none to be dragged by.
bool IsDragOfTheFrame(QPoint pointer, QPoint pointerAtShowing, const QRect& frame,
                      const QRect& client);

class CUserInputSeen : public QObject {
public:
    // Watches the top-level widget's showings and moves, and the window system's window it
    // shows in.
    explicit CUserInputSeen(QWidget* window);

    bool Seen() const { return m_seen; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* m_window;
    // The window system's window watched; a new one is watched from the next showing.
    QPointer<QWindow> m_handle;
    QPoint m_pointerAtShowing;
    bool m_seen = false;
};
