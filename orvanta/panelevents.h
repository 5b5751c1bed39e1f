#pragma once
// The panel-event callback the program registers with the link library. The library calls it
// on its own threads, where no window may be touched: it only copies the event into a record
// and posts it to the main window, which does the event's work on its own thread, in the
// order the events were posted.

#include <QByteArray>
#include <QEvent>
#include <cstdint>

#include "orvanta/platform/wintypes.h"

class COrvantaDlg;

// One event as the library reported it; text for log lines (types 0 and 1), and for a lost
// link (type 5) the library's error text as it stood when the loss was reported.
struct PanelEventRecord {
    UINT type = 0;
    int value = 0;
    QByteArray text;
    // A log line: the program's memory-log request current when the library reported it.
    uint64_t logRequest = 0;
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

// The monitors' memory-log requests, on the user-interface thread. A monitor begins one just
// before it calls GetMemoryLog and is given its number: the log lines the library reports from
// then on carry it; lines reported before, which may still wait to be handled, carry an earlier
// one. A request is answered once a line carrying it (or a later one) is handled, or its log
// failed or never came.
uint64_t BeginLogRequest();
void LogRequestAnswered(uint64_t request);
// Whether a request made before now is not answered yet: its log, still on its way, answers
// a request made now in its place (the library sends nothing while a log is on its way).
bool EarlierLogOnItsWay();
// A new connection: no log is on its way, every request made before is answered.
void ForgetLogRequests();
