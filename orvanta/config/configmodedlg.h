#pragma once
// The configuration-mode dialog (dialog 132): the Administrator's editor of the whole panel
// configuration, a section menu on the left and the parameter table of one page on the right,
// a logo above the menu, the page title above the table and four drawn buttons (New, Open,
// Save, Send) at the top right.

#include <QByteArray>
#include <QImage>
#include <QString>

#include "orvanta/config/configglobals.h"
#include "orvanta/configfile/sendconfig.h"
#include "orvanta/controls/sidebarmenuctrl.h"
#include "orvanta/controls/smarttable.h"
#include "orvanta/customdlg.h"
#include "orvanta/platform/crect.h"
#include "orvanta/platform/resources.h"
#include "orvanta/tooltip/richtooltip.h"

struct CFG_ITEM;
struct CFG_PAGE;
struct ItemCellSettings;

inline constexpr int IDC_CONFIG_SIDEBAR = 1019;
inline constexpr int IDC_CONFIG_TITLE = 1020;
inline constexpr int IDC_CONFIG_TABLE = 1050;
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int IDC_SEND_CONFIG = 1022;
inline constexpr int kConfigButtonCount = 4;
// The commands of the drawn buttons, from the left.
inline constexpr int kConfigButtonCommands[kConfigButtonCount] = {ID_FILE_NEW, ID_FILE_OPEN,
                                                                  ID_FILE_SAVE, IDC_SEND_CONFIG};
inline constexpr int kConfigButtonSize = 40;
// The size type of the layout run once by the initialisation.
inline constexpr int kConfigInitialLayout = 99;

class CConfigModeDlg : public CCustomDlg {
    Q_OBJECT
public:
    explicit CConfigModeDlg(QWidget* parent);
    ~CConfigModeDlg() override;

    BOOL OnInitDialog() override;
    // Enter: commits an open in-place edit or opens the focus cell's editor; never closes.
    void OnOK() override;
    // Escape, the close box and the main window's IDCANCEL; safe to reach twice. An open
    // cell's text is stored first, as Enter stores it, and counts as an edit. With edits
    // not yet sent it offers the send; without a panel, with changes not yet saved, it asks
    // whether to save them. What decides nothing (a question closed without an answer, Yes
    // and no file written, a send the panel did not take) keeps the dialog open on the edits.
    void OnCancel() override;
    // The program's end from outside it (a stop signal): the dialog ends without a question,
    // the edits neither sent nor saved dropped as the main window's close drops them (an open
    // cell's text with them); a panel in configuration mode leaves it.
    void EndWithProgram();
    void OnCommand(int id) override;
    LRESULT OnNotify(const NMHDR* hdr) override;
    LRESULT WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(int id) override;

    // Shows page `page` of section `section` in the table; with probe set only answers
    // whether the page has anything to show.
    BOOL ShowItemPage(int section, int page, BOOL probe);
    // The caption: "Change Configuration" and where the configuration came from.
    void UpdateTitle();
    // After a learn or a deletion in column col of a device page: its learn captions and
    // settings buttons show the device lists as a new showing of the page would.
    void ShowDeviceColumn(int col);

    // The table's notifications and its tip question.
    void OnCellChanged(const NMHDR* notify, LRESULT* result);
    void OnCellClear(const NMHDR* notify, LRESULT* result);
    LRESULT OnCellToolTip(WPARAM size, LPARAM buffer);

    // The file commands (drawn buttons 1 to 3) and the check after a file was loaded.
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    int VerifyConfigFile(const QString& path, int expected);
    bool IsNetworkConfigChanged();
    bool IsCanBusConfigChanged();
    void ApplyDelinquencyChanges();
    // Drawn button 4: the configuration to the panel.
    ConfigSend OnSendConfig();
    // Before a disconnect closes the dialog: when edits wait to be sent, which can no longer
    // happen, asks whether to save the configuration to a file and on Yes runs Save. False
    // when that question was closed without an answer, or Yes wrote no file (the file dialog
    // cancelled, the save failed): the dialog then stays open on its edits without the link,
    // and its close asks again.
    bool OfferToSaveUnsentEdits();
    // True while the dialog stays open on edits the question to save them kept after the
    // link went.
    bool IsKeptAfterDisconnect() const { return m_bKeptAfterDisconnect; }

    // What tests and the other pieces read.
    int GetButtonState(int i) const { return m_buttonStates[i]; }
    const CRect& GetButtonRect(int i) const { return m_buttonRects[i]; }
    const QByteArray& GetPageTitle() const { return m_pageTitle; }
    QSize GetMinTrackSize() const { return m_minTrackSize; }
    CRichToolTip& ButtonTips() { return m_buttonTips; }

    CSmartTable m_table;
    CRichToolTip m_buttonTips;
    // 1 when nothing waits to be sent to the panel.
    BYTE m_configSent = 1;
    CSideBarMenuCtrl m_sideBar;
    // Path of the configuration file last opened, or the text set by New.
    QString m_filePath;
    int m_shownSection = -1;
    int m_shownPage = -1;

protected:
    void OnPaint(QPainter& painter) override;
    void OnMouseMove(const QPoint& point) override;
    void OnMouseLeave() override;
    void OnLButtonUp(const QPoint& point) override;
    void OnMove(const QPoint& topLeft) override;
    void OnDrawnButtonPressed(int command) override;
    void OnDrawnButtonFocus(int command, bool in) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void PlaceWindow();
    void SetUpButtonTips();
    void AddButtonHolders();
    void FillSideBar();
    void OnSize(int type, int cx, int cy);
    void RegisterButtonTips();
    void UpdateButtonStates(const QPoint& cursor);
    bool IsButtonOn(int i) const;
    // The drawn button of a command, or -1.
    static int ButtonOfCommand(int command);
    void DrawTitle(QPainter& painter, const CRect& rect) const;
    // The tip of the title drawn in rect: its whole text when the place cuts it, else empty.
    QString TitleTip(const CRect& rect, const QPaintDevice* device) const;
    static int TitleRoom(const CRect& rect);
    void SetPageTitle(const QByteArray& title);

    // Page filling.
    bool IsItemSkipped(const CFG_ITEM* item) const;
    void LayOutNormal(const CFG_ITEM* item, const ItemCellSettings& s, int section, int* r0);
    void LayOutTransposed(const CFG_ITEM* item, const ItemCellSettings& s, int* c0);
    void MakeCell(const CFG_ITEM* item, const ItemCellSettings& s, int row, int col, int j, int i);
    void SetCellStates(const CFG_ITEM* item, int row, int col, int j, int i, bool transposed);

    // Storing, one kind family each; false when the call is to end without the common end.
    bool StoreBits(const CFG_ITEM* item, int row, int col);
    bool StoreChoice(const CFG_ITEM* item, int row, int col);
    bool StoreCode(const CFG_ITEM* item, int row, int col);
    bool StoreText(const CFG_ITEM* item, int row, int col);
    bool StoreNumber(const CFG_ITEM* item, int row, int col);
    bool StoreAccount(const CFG_ITEM* item, int row, int col);
    void StoreDateTime(int row, int col);
    void StoreTimeOrDate(const CFG_ITEM* item, int row, int col);
    void StoreIpAddress(const CFG_ITEM* item, int row, int col);
    void StoreDigitText(const CFG_ITEM* item, int row, int col);
    void StoreBackup(const CFG_ITEM* item, int row, int col, int j);
    void LockBackupColumn(int row, int col, bool active);
    void ReopenEditor(int row, int col);
    bool IsTransposedPage() const;

    QSize m_minTrackSize;
    BYTE m_initializing = 1;
    CArtwork m_logoImage;
    CArtwork m_buttonImages;
    CRect m_buttonRects[kConfigButtonCount];
    int m_buttonStates[kConfigButtonCount] = {};
    QWidget* m_title = nullptr;
    QByteArray m_pageTitle;
    // The first close is under way (a send it offers may close the dialog itself).
    bool m_closing = false;
    // The link went while edits waited to be sent, and the question to save them decided
    // nothing (closed without an answer, or Yes and no file written).
    bool m_bKeptAfterDisconnect = false;
};
