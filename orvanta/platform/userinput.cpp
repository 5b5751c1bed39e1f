#include "orvanta/platform/userinput.h"

#include <QCursor>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

bool IsUsersInput(const QEvent& e) {
    if (!e.spontaneous())
        return false;
    switch (e.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            return true;
        case QEvent::KeyPress:
            return !static_cast<const QKeyEvent&>(e).isAutoRepeat();
        default:
            return false;
    }
}

bool IsDragOfTheFrame(QPoint pointer, QPoint pointerAtShowing, const QRect& frame,
                      const QRect& client) {
    return pointer != pointerAtShowing && frame.contains(pointer) && !client.contains(pointer);
}

CUserInputSeen::CUserInputSeen(QWidget* window) : m_window(window) {
    window->installEventFilter(this);
}

bool CUserInputSeen::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_window && e->type() == QEvent::Show) {
        // Each showing starts anew: what the window system does with the window now is its
        // placement, whatever the user did before it was hidden.
        m_seen = false;
        m_pointerAtShowing = QCursor::pos();
        QWindow* handle = m_window->windowHandle();
        if (handle != m_handle.data()) {
            if (m_handle)
                m_handle->removeEventFilter(this);
            m_handle = handle;
            if (handle)
                handle->installEventFilter(this);
        }
    } else if (watched == m_handle.data() && IsUsersInput(*e)) {
        m_seen = true;
    } else if (watched == m_window && e->type() == QEvent::Move && !m_seen) {
        // Seen before the window's own handler of the move asks whether it is the user's.
        m_seen = IsDragOfTheFrame(QCursor::pos(), m_pointerAtShowing, m_window->frameGeometry(),
                                  m_window->geometry());
    }
    return false;
}
