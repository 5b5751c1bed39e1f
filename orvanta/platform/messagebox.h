#pragma once
// The message box: a modal box with the caller's text, caption, buttons and icon, returning
// the id of the button pressed. Tests answer boxes through a hook instead of showing them.

#include <QColor>
#include <QString>
#include <functional>

#include "orvanta/platform/wintypes.h"

class QWidget;

struct MessageBoxRequest {
    QWidget* owner = nullptr;  // none: the program's active window
    QString text;
    QString caption;
    UINT style = MB_OK;    // MB_ buttons, icon and flags
    int iconResource = 0;  // an image resource that replaces the standard icon, or 0
    QColor textColor;      // invalid: the platform's colours
    QColor backgroundColor;
    // Called with the box once it is up, so that an owner can close it while it runs.
    using ShownBox = std::function<void(QWidget* box)>;
    ShownBox shown;
};

using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;

// Installs a hook that answers every box in place of the user (an empty hook shows boxes
// again); returns the hook it replaces.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// Shows the box modally (or asks the hook) and returns IDOK, IDCANCEL, IDYES, IDNO, ... A
// Yes/No question closed without an answer (its window's close request, or Esc) returns
// IDCANCEL.
int RunMessageBox(const MessageBoxRequest& request);
