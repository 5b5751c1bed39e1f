#pragma once
// The tip window of a table list: one tool, the whole list, re-added for every cell under the
// pointer, so that each new cell asks for its own text. Shown after the initial delay, hidden
// after the automatic-pop delay, painted from m_tipText in the shared Text font, right to left
// when asked.

#include <QBasicTimer>
#include <QByteArray>
#include <QWidget>
#include <functional>

#include "orvanta/platform/crect.h"
#include "orvanta/platform/wintypes.h"

constexpr UINT TTDT_RESHOW = 1;
constexpr UINT TTDT_AUTOPOP = 2;
constexpr UINT TTDT_INITIAL = 3;

class CExtToolTipCtrl : public QWidget {
    Q_OBJECT
public:
    // At most this many characters of a tip text are used: the whole of the owner's answer
    // (a buffer of 256), so that a value too wide for its cell can be read in its tip.
    static constexpr int kMaxTipChars = 255;
    // Asks the text of the tool under the pointer; false gives no tip.
    using TextRequest = std::function<bool(QByteArray* text)>;

    explicit CExtToolTipCtrl(QWidget* owner);

    void SetTextRequest(TextRequest request) { m_request = std::move(request); }
    void SetRightToLeft(bool on) { m_rightToLeft = on; }
    bool IsRightToLeft() const { return m_rightToLeft; }
    void SetDelayTime(UINT type, int milliseconds);
    void SetMargin(const CRect& margins) { m_margins = margins; }
    void SetCodePage(int codePage) { m_codePage = codePage; }
    // An inactive tip shows nothing.
    void Activate(BOOL on);
    bool HasTool() const { return m_hasTool; }
    void AddTool();
    void DelTool();
    // The owner hands its pointer events on: a move (screen position), a press, a leave.
    void RelayMouseMove(const QPoint& globalPos);
    void RelayHide();
    // A request for the current tool's text is on its way (the initial delay runs).
    bool IsPending() const { return m_initialTimer.isActive(); }
    // The text handed over by the last request, cut to kMaxTipChars characters.
    const QByteArray& RequestedText() const { return m_requested; }

    // The text the window paints; the owner of the table sets it while it answers.
    QByteArray m_tipText;

protected:
    void paintEvent(QPaintEvent*) override;
    void timerEvent(QTimerEvent* e) override;

private:
    void ShowTip();
    QByteArray PaintedText() const;

    TextRequest m_request;
    QBasicTimer m_initialTimer;
    QBasicTimer m_popTimer;
    QByteArray m_requested;
    QPoint m_lastPos;
    CRect m_margins;
    int m_initialDelay = 10;
    int m_reshowDelay = 2;
    int m_popDelay = 5000;
    int m_codePage = 1252;
    bool m_rightToLeft = false;
    bool m_active = false;
    bool m_hasTool = false;
    bool m_asked = false;     // the current tool has asked for its text
    bool m_wasShown = false;  // a tip was up when the tool changed
};
