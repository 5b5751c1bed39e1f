#pragma once
// One cell of the parameter table: its kind, value, how the value is shown, its flags, and
// its drawing into the table's data list.

#include <QByteArray>
#include <array>
#include <cstddef>

#include "orvanta/controls/celltime.h"
#include "orvanta/platform/colorref.h"
#include "orvanta/platform/crect.h"
#include "orvanta/platform/wintypes.h"

class CSmartTable;
class QComboBox;
class QImage;
class QPaintDevice;
class QPainter;
class QString;

// Kinds of a cell (SmartCellKind).
enum SmartCellKind : int {
    SCK_TEXT = 0,
    SCK_DECIMAL = 1,
    SCK_HEX = 2,
    SCK_CODE = 3,
    SCK_OPTIONS = 4,
    SCK_CHECK = 5,
    SCK_RADIO = 6,
    SCK_DATETIME = 7,
    SCK_DATE = 8,
    SCK_TIME = 9,
    SCK_BUTTON = 10,
    SCK_ICON = 11,
    SCK_CALLBACK = 12,
};

// The cell strip (resource 126): 30 slots of 20 x 20 places, for a device of `ratio`.
const QImage& CellStrip(qreal ratio = 1);

class CSmartCell {
public:
    using ButtonCallback = void (*)(int column);
    using TextCallback = void (*)(char* buffer);
    static constexpr int kMaxOptions = 20;
    static constexpr size_t kCallbackTextSize = 1024;
    static constexpr COLORREF kDefaultBackground = 0xFFE7D9;
    // The text on a cell's own fill and on its button faces, whatever the desktop's palette.
    static constexpr COLORREF kText = 0x000000;

    CSmartCell(CSmartTable* owner, int kind);

    CSmartTable* GetOwner() const { return m_owner; }
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    const QByteArray& GetText() const { return m_text; }
    void SetText(const QByteArray& text) { m_text = text; }
    int GetValue() const { return m_value; }
    void SetValue(int value) { m_value = value; }
    BYTE GetCheck() const { return m_check; }
    void SetCheck(BYTE check) { m_check = check ? 1 : 0; }
    CTime GetTime() const { return m_time; }
    void SetTime(CTime time) { m_time = time; }
    int GetIconIndex() const { return m_icon; }
    void SetIconIndex(int index) { m_icon = index; }
    const void* GetUserData() const { return m_userData; }
    void SetUserData(const void* data) { m_userData = data; }
    ButtonCallback GetButtonCallback() const { return m_buttonCallback; }
    void SetButtonCallback(ButtonCallback callback) { m_buttonCallback = callback; }
    TextCallback GetTextCallback() const { return m_textCallback; }
    void SetTextCallback(TextCallback callback) { m_textCallback = callback; }
    COLORREF GetBackground() const { return m_background; }
    void SetBackground(COLORREF color) { m_background = color; }
    int GetTextLimit() const { return m_textLimit; }
    void SetTextLimit(int limit) { m_textLimit = limit; }
    BYTE IsReadOnly() const { return m_readOnly; }
    void SetReadOnly(BOOL on) { m_readOnly = on ? 1 : 0; }
    BYTE IsDisabled() const { return m_disabled; }
    void SetDisabled(BOOL on) { m_disabled = on ? 1 : 0; }

    // Copies the value by kind into out, at most size bytes: texts (kinds 0 and 12) cut and
    // terminated, the check state 1 byte, the time 8, the icon index and numbers 4. Returns
    // the bytes written.
    size_t GetValue(void* out, size_t size) const;

    BOOL AddOption(const QByteArray& text);
    void ClearOptions();
    int GetOptionCount() const { return m_optionCount; }
    QByteArray GetOption(int index) const;
    // Adds the options to the box and selects the one of the value.
    void FillComboBox(QComboBox* combo) const;

    // The text the cell shows (not for check boxes, radio cells, buttons and icons). An
    // option index outside the options is set to 0 first.
    QByteArray DisplayText();
    // shown is the part of rect the list shows: the text is centred in what shows of its
    // place, and one wider than that is drawn cut, with an ellipsis.
    void Draw(QPainter* dc, CRect rect, BOOL selected, const CRect& shown);
    // The whole text of a cell drawn so when what shows of its place cuts it, else empty: what
    // its tip shows.
    QByteArray CutText(const CRect& rect, const CRect& shown, const QPaintDevice* device);

private:
    // The text drawn (a button's caption) and the place it is centred in: within the cell's
    // rectangle, the part of it that shows; no text for the kinds that show a picture.
    QByteArray DrawnText();
    CRect TextArea(const CRect& rect, const CRect& shown) const;
    QString DecodedText(const QByteArray& text) const;
    void DrawButton(QPainter* dc, CRect rect, BOOL selected, const CRect& shown);
    void DrawStripSlot(QPainter* dc, const CRect& rect, int slot) const;
    void DrawOptionArrow(QPainter* dc, const CRect& rect) const;
    void DrawCentred(QPainter* dc, const CRect& area, const QByteArray& text, int lift) const;

    CSmartTable* m_owner;
    ButtonCallback m_buttonCallback = nullptr;
    TextCallback m_textCallback = nullptr;
    int m_kind;
    QByteArray m_text;
    int m_value = 0;
    BYTE m_check = 0;
    CTime m_time;
    int m_icon = 0;
    std::array<QByteArray, kMaxOptions> m_options;
    int m_optionCount = 0;
    const void* m_userData = nullptr;
    COLORREF m_background = kDefaultBackground;
    int m_textLimit = 256;
    BYTE m_readOnly = 0;
    BYTE m_disabled = 0;
};
