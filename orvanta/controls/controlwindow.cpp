/*
 * Finds a control's dialog, delivers messages at once or calls later through the event loop, and
 * tells whether an editor still holds the focus.
 */
#include "orvanta/controls/controlwindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMetaObject>
#include <QWidget>

#include "orvanta/platform/dialogex.h"

CDialogEx* FindOwnerDialog(const QWidget* widget) {
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* dlg = qobject_cast<CDialogEx*>(w))
            return dlg;
    return nullptr;
}

LRESULT SendToWindow(QWidget* window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (auto* dlg = qobject_cast<CDialogEx*>(window))
        return dlg->WindowMessage(msg, wParam, lParam);
    if (auto* wnd = dynamic_cast<CWndMessages*>(window))
        return wnd->WindowMessage(msg, wParam, lParam);
    return 0;
}

// Queued even within one thread, so the call runs only after the current handler has returned to
// the event loop; it is dropped if the receiver is destroyed first.
void PostCall(QObject* receiver, std::function<void()> call) {
    QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
}

bool KeepsFocus(const QWidget* editor) {
    const QWidget* focus = QApplication::focusWidget();
    if (!editor || !focus)
        return false;
    if (focus == editor || editor->isAncestorOf(focus))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(editor);
    // The drop-down list is a window of its own, which the ancestor test above does not reach;
    // without this, opening it would count as leaving the editor.
    const QWidget* popup = combo ? combo->view()->window() : nullptr;
    return popup && (focus == popup || popup->isAncestorOf(focus));
}
