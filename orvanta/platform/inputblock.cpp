/*
 * Swallows user input to the top-level widgets that exist when an InputBlock is constructed, for
 * as long as that object lives. An application-wide event filter tests the event's type first,
 * then looks for the receiver's window in that list; paints and timers pass, and windows created
 * later stay usable.
 */
#include "orvanta/platform/inputblock.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>
#include <algorithm>

namespace {

bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        // A close() called by the program sends this event too, so it is refused as well.
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}

}  // namespace

InputBlock::InputBlock() {
    // Hidden windows are listed too, so one shown during the block takes no input either.
    for (QWidget* window : QApplication::topLevelWidgets())
        m_windows.emplace_back(window);
    qApp->installEventFilter(this);
}

InputBlock::~InputBlock() {
    qApp->removeEventFilter(this);
}

bool InputBlock::IsBlocked(QObject* receiver, const QEvent* event) const {
    if (!IsInput(event->type()))
        return false;
    // A close request reaches the window system's window before its widget.
    const auto isBlocked = [receiver](const QPointer<QWidget>& w) {
        // A window deleted during the block leaves a null entry.
        if (!w)
            return false;
        if (receiver->isWindowType())
            return w->windowHandle() == receiver;
        // A key sent to a child control counts for its dialog, since window() climbs to the top
        // level.
        return receiver->isWidgetType() && static_cast<QWidget*>(receiver)->window() == w;
    };
    return std::any_of(m_windows.begin(), m_windows.end(), isBlocked);
}

bool InputBlock::eventFilter(QObject* receiver, QEvent* event) {
    if (!IsBlocked(receiver, event))
        return false;
    event->ignore();  // a refused close leaves the window open
    return true;
}
