#include "orvanta/platform/userinput.h"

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

CUserInputSeen::CUserInputSeen(QWidget* window) : m_window(window) {
    window->installEventFilter(this);
}

bool CUserInputSeen::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_window && e->type() == QEvent::Show) {
        // Each showing starts anew: what the window system does with the window now is its
        // placement, whatever the user did before it was hidden.
        m_seen = false;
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
    }
    return false;
}
