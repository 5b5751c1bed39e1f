#pragma once
// A wait box owned by the window that waits, closed and deleted with the object.

#include <memory>

#include "orvanta/interfacetexts.h"
#include "orvanta/utilitydialogs.h"

class WaitBox {
public:
    // Shows the box with the interface text; with cancel it offers Cancel (usable after 5 s,
    // as are Esc and the close request), which sets WaitBoxCancelled, cleared here first.
    WaitBox(QWidget* owner, int text, bool cancel = false)
        : m_box(std::make_unique<CWaitDlg>(owner)) {
        m_box->m_strText = InterfaceText(text);
        m_box->m_bCancel = cancel;
        if (cancel)
            WaitBoxCancelled = false;
        m_box->ShowModeless();
    }
    ~WaitBox() { Close(); }
    WaitBox(const WaitBox&) = delete;
    WaitBox& operator=(const WaitBox&) = delete;
    void Close() {
        if (m_box)
            m_box->DestroyWindow();
        m_box.reset();
    }

private:
    std::unique_ptr<CWaitDlg> m_box;
};
