#pragma once
// How the controls reach their owners and themselves: windows that take messages, the owner
// dialog of a control, and calls queued behind everything posted before them.

#include <functional>

#include "orvanta/platform/wintypes.h"

class CDialogEx;
class QObject;
class QWidget;

// A window of the controls that takes messages from its child lists.
class CWndMessages {
public:
    virtual LRESULT WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) = 0;

protected:
    ~CWndMessages() = default;
};

// The nearest dialog above the widget (its parent first), or null.
CDialogEx* FindOwnerDialog(const QWidget* widget);

// Calls WindowMessage of the window (a dialog or a window of the controls); 0 for any other.
LRESULT SendToWindow(QWidget* window, UINT msg, WPARAM wParam, LPARAM lParam);

// True while the keyboard focus is in the editor or in a drop-down list of its own.
bool KeepsFocus(const QWidget* editor);

// Queues the call for the receiver's thread, behind everything posted before it; the call is
// dropped when the receiver is deleted first.
void PostCall(QObject* receiver, std::function<void()> call);
