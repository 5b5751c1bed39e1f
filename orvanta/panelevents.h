#pragma once
// The panel-event callback the program registers with the link library. The library calls it
// on its own threads, where no window may be touched: it only copies the event into a record
// and posts it to the main window, which does the event's work on its own thread, in the
// order the events were posted.

#include <QByteArray>
#include <QEvent>

#include "orvanta/platform/wintypes.h"

class COrvantaDlg;

// One event as the library reported it; text for log lines (types 0 and 1), and for a lost
// link (type 5) the library's error text as it stood when the loss was reported.
struct PanelEventRecord {
    UINT type = 0;
    int value = 0;
    QByteArray text;
};

// The posted form of a record; the event owns it.
class PanelEventMessage : public QEvent {
public:
    explicit PanelEventMessage(PanelEventRecord r) : QEvent(Type()), record(std::move(r)) {}
    static QEvent::Type Type();
    PanelEventRecord record;
};

// The window events are posted to (null: events are dropped). The main window sets itself
// before it registers the callback and clears itself when it goes.
void SetPanelEventWindow(COrvantaDlg* window);

// The PanelEventCallback: posts the event to the main window; always 0. A state change is
// dropped while an earlier one still waits to be handled.
int OnPanelEvent(UINT type, const char* text, int value);

// Called by the main window just before it handles a state change, so that the next one is
// posted again.
void StateChangeHandled();
