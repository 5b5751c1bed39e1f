#pragma once
// CRichToolTip: a tip window that shows TipMarkup for "tools", rectangles in windows of the
// program. Create installs an application event filter that relays the owner's mouse and key
// events to RelayEvent; the tooltip finds the tool under the cursor, waits for the mouse to
// rest, shows a balloon whose anchor points at the cursor, hides it after a time or on any
// click or key, and lets a click on a link of the tip reach a registered window. The embedded
// drawer lays out and draws the markup; the tooltip draws the shape, fill, border and shadow.
// Where the desktop composites, the tip window has an alpha channel: its shadow and whatever
// lies outside its shape are clear pixels over the windows below, and no copy of the screen is
// ever taken. On an X server without a compositor it is cut to its shape and has no shadow.
// A tip that shows a tool's text follows it: when the text changes, the tip on the screen is
// laid out again at the point it points at.
//
// The object is itself the tip widget: its font and paint device are what owners measure
// their markup with. Its window is a child of the owner's, so it is a member of the owner's
// object (or otherwise destroyed before the owner). It lives on the thread of its owner window;
// nothing here is locked.

#include <QBrush>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <functional>
#include <map>
#include <vector>

#include "orvanta/platform/dialogex.h"
#include "orvanta/tooltip/richhtmldrawer.h"
#include "orvanta/tooltip/tipgeometry.h"

class QToolBar;

// One tool: a rectangle of a window with its tip and the settings that override the defaults.
struct tagRICHTOOLTIP_INFO {
    UINT id = 0;      // the caller's identifier; not unique
    CRect rect;       // client coordinates of the tool's window; empty = the whole window alone
    QByteArray text;  // TipMarkup; empty shows nothing
    UINT mask = 0;    // TIPM_* bits of the fields below that are given
    UINT styles = 0;  // carried with the record; not interpreted
    UINT direction = 0;
    int effect = 0;
    UINT behaviour = 0;
    BYTE granularity = 0;
    BYTE transparency = 0;
    COLORREF colorBegin = 0;
    COLORREF colorMid = 0;
    COLORREF colorEnd = 0;
};

// Mask bits of a tool record.
enum : UINT {
    TIPM_STYLES = 0x01,
    TIPM_EFFECT = 0x02,  // effect and granularity
    TIPM_COLORS = 0x04,
    TIPM_DIRECTION = 0x08,
    TIPM_BEHAVIOUR = 0x10,
    TIPM_TRANSPARENCY = 0x20,
};

// TooltipBehaviour flags.
enum TooltipBehaviour : UINT {
    TIPB_RESHOW = 0x01,         // each move in the same tool queues its tip anew
    TIPB_FOLLOW_MOUSE = 0x02,   // the tip window follows the mouse inside its tool
    TIPB_KEEP_IN_TOOL = 0x04,   // moving in the same tool keeps the tip, restarts the auto-pop
    TIPB_KEEP_OVER_TIP = 0x08,  // the tip stays while the cursor is over it
    TIPB_NO_AUTOPOP = 0x10,     // the tip stays until something hides it
};

// Delay types of SetDelayTime and GetDelayTime.
enum TipDelay : UINT {
    TIPDELAY_AUTOPOP = 2,
    TIPDELAY_INITIAL = 3,
    TIPDELAY_FADEIN = 4,
    TIPDELAY_FADEOUT = 5,
    TIPDELAY_ANIMATION = 6,
};

// States of a tip.
enum TipState : int {
    TIPSTATE_HIDDEN = 0,
    TIPSTATE_FADINGIN = 1,
    TIPSTATE_SHOWN = 2,
    TIPSTATE_HIDING = 3,
};

// Sent by the drawer to its tooltip when the hovered link changes.
constexpr UINT WM_DRAWER_REPAINT = WM_USER + 101;  // 0x465
// Notification to the notify window just before a tip is laid out.
constexpr UINT TIPN_BEFORESHOW = WM_USER + 100;  // 0x464

// The record of TIPN_BEFORESHOW; the receiver may change the point and the tool.
struct NMTIPDISPLAY {
    NMHDR hdr;
    QWidget* toolWindow = nullptr;  // null for a tip at a point
    QPoint* point = nullptr;        // screen point the tip will point at
    tagRICHTOOLTIP_INFO* tool = nullptr;
};

class CRichToolTip : public CDialogEx {
    Q_OBJECT
public:
    CRichToolTip();
    ~CRichToolTip() override;

    // Creates the (hidden) tip window owned by owner and starts the animation timer.
    BOOL Create(QWidget* owner, BOOL balloon);
    bool DestroyWindow() override;
    // Interprets one event aimed at the owner's widgets or at the tip; always 0.
    LRESULT RelayEvent(QObject* target, QEvent* event);
    // The owner's choice of the events the tooltip's filter relays (its PreTranslateMessage):
    // every event of the owner's widgets and of the tip while none is set.
    void SetRelayFilter(std::function<bool(QObject*, QEvent*)> relayed) {
        m_relayFilter = std::move(relayed);
    }
    // True while a tip is fading in or shown.
    BOOL IsVisible() const;
    TipState GetState() const { return m_nState; }
    int GetCurrentTransparency() const { return m_nCurrentTransparency; }

    // --- Tools ---
    void AddTool(QWidget* wnd, const QByteArray& text, const CRect* rect = nullptr, UINT id = 0);
    void AddTool(QWidget* wnd, UINT textId, const CRect* rect = nullptr, UINT id = 0);
    void AddTool(QWidget* wnd, const QByteArray& text, const QImage& icon, const CRect* rect,
                 UINT id);
    void AddTool(QWidget* wnd, UINT textId, const QImage& icon, const CRect* rect, UINT id);
    void AddTool(QWidget* wnd, const QByteArray& text, UINT iconId, const QSize* size,
                 const CRect* rect, UINT id);
    void AddTool(QWidget* wnd, UINT textId, UINT iconId, const QSize* size, const CRect* rect,
                 UINT id);
    void AddTool(QWidget* wnd, const QByteArray& text, UINT bitmapId, COLORREF mask,
                 const QSize* size, const CRect* rect, UINT id);
    void AddTool(QWidget* wnd, UINT textId, UINT bitmapId, COLORREF mask, const QSize* size,
                 const CRect* rect, UINT id);
    // The registry step all forms end in.
    void AddTool(QWidget* wnd, const tagRICHTOOLTIP_INFO& info);
    BOOL GetToolInfo(tagRICHTOOLTIP_INFO& out, QWidget* wnd, UINT id) const;
    BOOL GetToolInfoByRect(tagRICHTOOLTIP_INFO& out, QWidget* wnd, const CRect* rect) const;
    void UpdateTipText(const QByteArray& text, QWidget* wnd, UINT id);
    void DelTool(QWidget* wnd, UINT id);
    void RemoveTool(QWidget* wnd, const CRect* rect);
    void RemoveAllTools();
    void SetToolRect(QWidget* wnd, UINT id, const CRect* rect);
    void AddToolBar(QToolBar* bar);

    // --- Showing and hiding ---
    void ShowTipAtPoint(const QPoint* point, const QByteArray& text, const QImage& icon = {});
    void ShowTipAtPoint(const QPoint* point, UINT textId, const QImage& icon = {});
    void ShowTipAtPoint(const QPoint* point, const QByteArray& text, UINT iconId,
                        const QSize* size);
    void ShowTipAtPoint(const QPoint* point, UINT textId, UINT iconId, const QSize* size);
    void ShowTipAtPoint(const QPoint* point, tagRICHTOOLTIP_INFO& info);
    // Shows the text of the tool (wnd, id) as a tip at a point, which then follows the tool's
    // text; without such a tool as an empty text.
    void ShowToolAtPoint(const QPoint* point, QWidget* wnd, UINT id);
    // The normal hide, with the fade-out when one is set.
    void HideTip();
    // The links of the markup as a menu the keys follow, at a screen point: one item for each
    // link, with its text and picture, in the order they stand; the item chosen does what a
    // click on its link does. False, with nothing shown, when the markup has no link.
    bool ShowLinkMenu(const QPoint& screenPoint, const QByteArray& text, QWidget* parent);

    // --- Settings ---
    void SetLinkCallback(CDialogEx* wnd, UINT msg, LPARAM lParam);
    void SetDefaultBehaviour(UINT flags) { m_nDefaultBehaviour = flags; }
    UINT GetDefaultBehaviour() const { return m_nDefaultBehaviour; }
    void SetDelayTime(UINT type, UINT ms);
    UINT GetDelayTime(UINT type) const;
    void SetImageList(int bitmapId, int cx, int cy, int count, COLORREF mask);
    void SetImageList(const QImage& bitmap, int cx, int cy, int count, COLORREF mask);
    void SetShadow(int offsetX, int offsetY, BYTE darkness, BOOL gradient, int depthX, int depthY);
    void SetCharset(BYTE charset);
    BOOL IsRightToLeft() const { return m_bRightToLeft; }
    void SetMaxWidth(int width) { m_drawer.SetMaxWidth(width); }
    void SetBackground(COLORREF color);
    void SetBackground(COLORREF begin, COLORREF end);
    void SetBackground(COLORREF begin, COLORREF mid, COLORREF end);
    void SetBackgroundEffect(int effect, BYTE granularity);
    void SetBorder(COLORREF color, int width, int height);
    void SetBorder(const QBrush& brush, int width, int height);
    void RemoveBorder();
    void SetDirection(UINT code) { m_nDefaultDirection = code; }
    UINT GetDirection() const { return m_nDefaultDirection; }
    void SetTransparency(BYTE percent);
    BYTE GetTransparency() const { return m_nDefaultTransparency; }
    void SetSize(int index, int value);
    int GetSize(int index) const;
    void SetDefaultSizes(BOOL balloon);
    void SetNotify(BOOL on);
    void SetNotifyWindow(CDialogEx* wnd) { m_pNotifyWnd = wnd; }
    void SetHoverRepaint(BOOL on) { m_bHoverRepaint = on; }
    void SetDebugMode(BOOL on) { m_bDebugMode = on; }
    void LoadStyleSheet(const char* text) { m_drawer.LoadStyleSheet(text); }
    void LoadStyleSheetResource(int id, const char* library) {
        m_drawer.LoadStyleSheetResource(id, library);
    }
    void SetStyleRule(const QByteArray& selector, const QByteArray& properties) {
        m_drawer.SetStyleRule(selector, properties);
    }
    QByteArray GetStyleSheet() const { return m_drawer.GetStyleSheet(); }
    void SetLineBreakChars(bool on) { m_drawer.SetLineBreakChars(on); }
    void SetImageShadow(int offsetX, int offsetY, int darken, bool gradient, int depthX,
                        int depthY) {
        m_drawer.SetImageShadow(offsetX, offsetY, darken, gradient, depthX, depthY);
    }
    CRichHtmlDrawer& GetDrawer() { return m_drawer; }

    // --- Steps of the display (public for the owners that drive a tip themselves) ---
    // The tool under a point in the owner's client coordinates; null when none (with
    // checkEnabled), else the window there.
    QWidget* FindToolAt(QPoint ownerClientPoint, tagRICHTOOLTIP_INFO& out, BOOL checkEnabled);
    BOOL IsCursorOverTip() const;
    // Markup describing the window under the point, for debug mode.
    QByteArray BuildDebugText(QPoint ownerClientPoint);
    // Final direction and geometry of the tip last laid out.
    UINT GetFinalDirection() const { return m_nFinalDirection; }
    const CRect& GetWindowRect() const { return m_rcWindow; }
    const CRect& GetBodyRect() const { return m_rcBody; }
    const CRect& GetTextRect() const { return m_rcText; }
    QPoint GetAnchor() const { return m_ptAnchor; }
    const QRegion& GetTipRegion() const { return m_region; }
    // The picture the last paint composed: the tip and, where the desktop composites, its
    // shadow on clear pixels (premultiplied alpha); else the tip alone, opaque.
    const QImage& GetComposedImage() const { return m_frame; }
    // True when the tip window has an alpha channel (decided as the tip last showed).
    bool IsTranslucent() const { return m_bTranslucent; }
    // Composes a paint of the tip at transparency t and shows it: into painter when given,
    // else onto the tip window at once.
    void PaintTip(QPainter* painter, int transparency);
    // Frames the shape with the border brush and thickness.
    virtual BOOL DrawBorder(QImage& dc, const QRegion& region);

protected:
    LRESULT WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(int id) override;
    void OnPaint(QPainter& painter) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using ToolList = std::vector<tagRICHTOOLTIP_INFO>;

    // Registry.
    ToolList* ToolsOf(QWidget* wnd);
    const ToolList* ToolsOf(QWidget* wnd) const;
    void ForgetWindow(QObject* wnd);
    int RegisterIcon(const QImage& icon);
    BOOL FindToolInWindow(QWidget* wnd, QPoint screenPoint, tagRICHTOOLTIP_INFO& out) const;
    QWidget* FindToolBarButton(QPoint screenPoint, tagRICHTOOLTIP_INFO& out) const;
    bool IsRelayed(QObject* watched) const;
    bool IsInToolBar(QObject* watched) const;

    // Decisions and timers.
    void OnRelayedMouseMove(QPoint screenPoint);
    void OnMoveOverTools(QPoint screenPoint, QPoint ownerPoint);
    void OnRelayedLeftPress(QPoint screenPoint);
    void QueueTip(QWidget* toolWindow, const tagRICHTOOLTIP_INFO& record, BOOL useDelay,
                  int atPoint);
    void HideTipNow();
    void RestartAutoPop();
    void MoveTipToPoint(QPoint screenPoint);
    void ForgetShownTool();
    void TakeNextAsShown();
    void OnShowTimer();
    void OnHideTimer();
    void OnFadeInTimer();
    void OnFadeOutTimer();
    void OnAnimationTimer();

    // Layout and painting.
    void DisplayTip(const QPoint* screenPoint);
    void FollowDesktopComposition();
    void LayOutTip(QPoint screenPoint);
    CRect PlacementArea(QPoint screenPoint) const;
    void ShowTipWindow(QPoint position);
    void PlaceTipWindow(QPoint position);
    bool HasShadow() const;
    void FillDefaults(tagRICHTOOLTIP_INFO& record) const;
    void MakeBackground(const tagRICHTOOLTIP_INFO& record);
    const QImage& ShadowLayer(int transparency);
    void CopyFrameTo(QPainter& painter) const;
    void FollowToolText(QWidget* wnd, const tagRICHTOOLTIP_INFO& tool);
    void RebuildFollowedTip();
    void ComposeTip(int transparency);
    void FreeTipObjects();

    CRichHtmlDrawer m_drawer;
    QPointer<QWidget> m_pOwner;
    std::function<bool(QObject*, QEvent*)> m_relayFilter;
    QPointer<CDialogEx> m_pNotifyWnd;
    BOOL m_bHoverRepaint = TRUE;
    BOOL m_bDebugMode = FALSE;
    BOOL m_bRightToLeft = FALSE;
    QPoint m_ptLastMouse;
    QPointer<QWidget> m_pShownToolWnd;
    int m_nShownAtPoint = 0;
    tagRICHTOOLTIP_INFO m_shownTool;
    BOOL m_bPendingUsesDelay = FALSE;
    BOOL m_bPendingShow = FALSE;
    QPointer<QWidget> m_pNextToolWnd;
    int m_nNextAtPoint = 0;
    tagRICHTOOLTIP_INFO m_nextTool;
    UINT m_nFinalDirection = 0;
    int m_nCurrentTransparency = 0;
    TipState m_nState = TIPSTATE_HIDDEN;
    COLORREF m_crBegin, m_crMid, m_crEnd;
    QImage m_background;
    QBrush m_borderBrush;  // Qt::NoBrush = no border
    int m_nBorderWidth = 1;
    int m_nBorderHeight = 1;
    BOOL m_bShadowGradient = TRUE;
    int m_nShadowOffsetX = 6;
    int m_nShadowOffsetY = 6;
    int m_nShadowDepthX = 7;
    int m_nShadowDepthY = 7;
    BYTE m_nShadowDarkness = 50;
    QRegion m_region;
    UINT m_nAutoPopDelay = 5000;
    UINT m_nInitialDelay = 500;
    UINT m_nFadeInStep = 0;
    UINT m_nFadeOutStep = 0;
    UINT m_nDefaultBehaviour = 0;
    int m_nDefaultEffect = 0;
    UINT m_nDefaultDirection = 16;
    UINT m_nDefaultStyles = 0;
    BYTE m_nDefaultGranularity = 0;
    BYTE m_nDefaultTransparency = 0;
    BOOL m_bFadeInEnabled = TRUE;
    BOOL m_bFadeOutEnabled = TRUE;
    TipSizes m_sizes = kBalloonTipSizes;
    CRect m_rcText;
    CRect m_rcBody;
    CRect m_rcWindow;
    QPoint m_ptAnchor;
    std::map<const QObject*, ToolList> m_tools;  // by tool window; dropped when it dies
    std::vector<QPointer<QToolBar>> m_toolBars;
    std::map<qint64, int> m_iconIds;  // icons given to the forms with an icon, by cache key

    // Qt painting: a timer paint composes m_frame and repaints; the paint then only copies it.
    QImage m_frame;
    QImage m_tipImage;     // the tip with its markup and border, before the blend
    QImage m_shadowLayer;  // the shadow of the grey below on clear pixels
    int m_nShadowedGrey = -1;
    bool m_bTranslucent = false;
    QPoint m_ptPointedAt;  // the screen point the tip on the screen points at
    // The tool whose text the tip on the screen (or queued) shows; none for a text of its own.
    QPointer<QWidget> m_pFollowedWnd;
    CRect m_followedRect;
    bool m_bRebuildQueued = false;
    bool m_bFrameReady = false;
    bool m_bDisplayPending = false;  // a tip was displayed and has not been painted yet
};

// One label and value row of the debug tip: '<' in the value becomes '?', and a value longer
// than 25 characters is cut to its first 21 and " ...".
QByteArray DebugTextRow(const QByteArray& label, QByteArray value);
