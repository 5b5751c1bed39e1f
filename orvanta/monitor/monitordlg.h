#pragma once
// The monitor window (dialog 1112): the state grid on the left, seven drawn buttons along the
// bottom whose rich-text panels carry the commands, and the panel's memory log on the right.
// The main window runs it modally while a panel is connected with full access and feeds it
// the panel's events through AddLogLine, RefreshStates and OnPictureEvent.

#include <QImage>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>

#include "orvanta/customdlg.h"
#include "orvanta/monitor/listboxex.h"
#include "orvanta/monitor/memorylog.h"
#include "orvanta/monitor/monitorbuttons.h"
#include "orvanta/monitor/stategrid.h"
#include "orvanta/monitor/tipdc.h"
#include "orvanta/platform/privatefolder.h"
#include "orvanta/platform/resources.h"
#include "orvanta/tooltip/richtooltip.h"

class CWaitDlg;
class QLabel;
struct MonitorLinkPlan;

inline constexpr UINT WM_MONITOR_LINK = 0x8100;
inline constexpr UINT WM_MONITOR_SHOW_PICTURES = 0x8101;
inline constexpr UINT WM_MONITOR_WAIT_OPEN = 0x8102;
inline constexpr UINT WM_MONITOR_WAIT_CLOSE = 0x8103;

// The wait box the monitor has open (the log wait or a picture request), or null.
extern CWaitDlg* g_pMonitorWaitDlg;
// Picture events seen during a request: stored (8), check error (7), camera busy (6); the
// request's cancel is the wait box's WaitBoxCancelled.
extern bool g_bPictureStored;
extern bool g_bPictureCheckError;
extern bool g_bPictureCameraBusy;

// How long the monitor waits: for the first log line, for a picture, for the next picture
// after one was stored, and for the panel information. Tests shorten them.
struct MonitorWaitTimes {
    int logMs = 30000;
    int pictureMs = 90000;
    int nextPictureMs = 60000;
    int panelInfoSeconds = 60;
};
MonitorWaitTimes& MonitorWaits();

class CMonitorDlg : public CCustomDlg {
    Q_OBJECT
public:
    explicit CMonitorDlg(QWidget* parent);
    ~CMonitorDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    void OnCommand(int id) override;
    LRESULT WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(int id) override;
    void DoDataExchange(bool save) override;

    // --- What the main window feeds in ---
    // One memory-log line: time before the first " - ", then the text; category's low byte is
    // the filter bit; new lines go first.
    void AddLogLine(const QString& line, int category, BOOL isNew);
    // Repaints the grid at once and rebuilds the zone and output panels.
    void RefreshStates();
    // Camera-picture events: 6 camera busy, 7 check error, 8 picture stored.
    void OnPictureEvent(int type);
    // The panel's log did not come whole (the library asked for it three times): the log wait
    // ends and a box says so with the library's text.
    void OnLogIncomplete();
    // Whether a log line of the memory-log request numbered request (BeginLogRequest) is of
    // the log this window asked for. A line of a request made before the window's is not.
    // Nor is the log that answered the window's request in place of an earlier monitor's,
    // still on its way when the window opened: the window then asks for its own.
    bool TakesLogLine(uint64_t request);

    // --- State grid ---
    void DrawStateGrid(QImage& dc, const CRect& client);
    void GetCellRect(int n, CRect* out) const;
    BOOL BuildCellTip(int index, QByteArray& out) const;

    // --- Control panels and commands ---
    void BuildPanelMarkup(int row, QByteArray& out) const;
    LRESULT OnMonitorLink(WPARAM wParam, LPARAM lParam);
    void OnBypassButton();
    void OnOutputsButton();
    void OnPicturesButton();
    void OnChime();
    void OnResetGeneralAlarms();
    void OnRestartPanel();
    void OnFullPanelInfo();

    // --- Memory log ---
    void RefillLog();
    LRESULT OnWaitOpen(WPARAM, LPARAM);
    LRESULT OnWaitClose(WPARAM, LPARAM);
    void SaveMemoryLog();
    void OnDrawItem(const ListBoxDrawItem& item);
    // The tip of a log row whose text is cut: the whole text; empty for a text that fits.
    QString LogRowTip(int index) const;
    // The filter panel at a screen point (the log list's right click).
    void ShowLogFilter(const QPoint& screenPoint);
    // The filter as a menu at the log's current row (the Menu key on the list).
    void ShowLogFilterMenu();

    // --- Camera pictures ---
    void RequestPictures(int zone);
    LRESULT OnShowPictures(WPARAM wParam, LPARAM lParam);

    // --- What tests read ---
    CRichToolTip& Tip() { return m_tooltip; }
    // The text of a tool of the tooltip, or an empty text.
    QByteArray GetToolText(UINT id) const;
    CListBoxEx& LogList() { return *m_ctlLog; }
    const LogLines& GetLogLines() const { return m_logLines; }
    int GetLogLineCount() const { return m_logLines.Count(); }
    // Line i in the order of the lines (0 = head) as "time|text", and its category.
    QString GetLogLine(int i) const;
    int GetLogLineCategory(int i) const;
    int GetCellCount() const { return m_nCellCount; }
    int GetFocusedCell() const { return m_nFocusedCell; }
    int GetLogFilter() const { return m_nLogFilter; }
    // The number of the memory-log request the window made when it opened.
    uint64_t GetLogRequest() const { return m_nLogRequest; }
    bool IsBusy() const { return m_bBusy; }
    int GetButtonState(int row) const { return m_nButtonState[row]; }
    const QByteArray& GetCellTitle(int n) const;
    const QString& GetPictureFolder() const { return m_strPictureFolder; }
    void SetPictureFolder(const QString& folder) { m_strPictureFolder = folder; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void OnMouseMove(const QPoint& point) override;
    void OnMouseLeave() override;
    void OnLButtonUp(const QPoint& point) override;
    void OnMove(const QPoint& topLeft) override;
    void OnDrawnButtonPressed(int command) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void PlaceWindow();
    void PlaceControls();
    void SetUpTooltip();
    void AddTools();
    void DrawStateIcon(QPainter& dc, int index, QByteArray& title, int& x, int& y, bool focus);
    void UpdateButtons(const QPoint& cursor);
    void UpdateCursor(const QPoint& cursor);
    QPoint ButtonCentre(int row) const;
    QPoint CellCentre(int n) const;
    void ShowPanelAtCursor(int row);
    void ShowPanelTip(int row, const QPoint& at);
    bool PreTranslateKey(QObject* watched, QKeyEvent* key);
    bool DeliverKey(QObject* target, QKeyEvent* key);
    bool OnTabKey(bool backward);
    bool OnEnterKey(QObject* watched);
    bool OnGridKey(int key);
    void OfferCellCommands();
    bool OfferCommands(const QByteArray& markup, const CRect& item);
    void FocusPlace(int place);
    int FocusPlaceOf(QObject* widget) const;
    void ShowFocusedCellTip(int before);
    void RepaintCell(int n);
    bool Confirm(const QByteArray& question);
    void RunLink(const MonitorLinkPlan& plan);
    void SetLogFilter(int filter);
    // Asks for the window's log: at the opening, or once an earlier monitor's log that
    // answered the first request has come or failed.
    void AskForLog(bool afterEarlierLog);
    void DrawLogText(const ListBoxDrawItem& item, const LOG_LINE& line);
    // The text column of a log row.
    CRect LogTextColumn(const CRect& row) const;
    int WaitForPictures(const QString& file);
    void FinishPictureRequest(int zone, int received, bool smallPictures);
    QString PictureFile() const;

    CRichToolTip m_tooltip;
    std::unique_ptr<TipDC> m_tipDC;
    CArtwork m_stateIcons;
    CArtwork m_buttonImages;
    CArtwork m_logIcons;
    QImage m_backBuffer;
    CListBoxEx* m_ctlLog;
    bool m_bBusy = true;
    CRect m_rcGrid;
    CRect m_rcButtons[kMonitorButtonCount];
    int m_nButtonState[kMonitorButtonCount];
    int m_nFocusedCell = 0;
    int m_nCellCount = 0;
    int m_nGridColumns = kGridColumns;
    QLabel* m_ctlTimeHeader;
    QLabel* m_ctlTextHeader;
    int m_nTimeWidth = 150;
    int m_nLogFilter = kLogFilterAll;
    LogLines m_logLines;
    // The pictures' folder: the user's own, made at the first request (unless one was set).
    QString m_strPictureFolder;
    PrivateFolder m_pictureFolder;
    QString m_strPicturePrefix = QStringLiteral("~MIVO_");
    // The titles of the cells drawn by the last paint.
    std::vector<QByteArray> m_cellTitles;
    // The panel information box while it is up, so that closing the monitor can close it.
    QPointer<QWidget> m_infoBox;
    // The window's memory-log request (BeginLogRequest).
    uint64_t m_nLogRequest = 0;
    // The first log to come answers an earlier monitor's request, not this window's.
    bool m_bEarlierLogFirst = false;
    // A record of the log came, and the list showed the log's lines: the log wait box is not
    // opened after that.
    bool m_bLogRecordCame = false;
    bool m_bLogShown = false;
};
