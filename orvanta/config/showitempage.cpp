// Filling the parameter table with one page of the item table: the items in order, each as
// its block of rows (or, on transposed pages, columns), every cell showing one element of the
// program's configuration image or device lists.

#include <QApplication>
#include <QFontMetrics>

#include "orvanta/config/cellbuttons.h"
#include "orvanta/config/configitemnumbers.h"
#include "orvanta/config/configitemtable.h"
#include "orvanta/config/configmodedlg.h"
#include "orvanta/config/configstore.h"
#include "orvanta/config/infogetters.h"
#include "orvanta/config/itemcells.h"
#include "orvanta/controls/listconstants.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/monitor/monitortexts.h"
#include "orvanta/platform/codepage.h"
#include "orvanta/platform/inputblock.h"
#include "orvanta/platform/waitcursor.h"
#include "orvanta/sharedfonts.h"

namespace {

// Numbers of interface texts: the heading of the only column on a single-column page, and the
// heading over the row names.
constexpr int kValueHeadingText = 19;
constexpr int kDescriptionText = 18;
constexpr uint32_t kOptionWord1 = 8048;
constexpr int kHideUserCodesBit = 6;
// Byte offsets in the configuration image: one word with a bit per channel, and an array with one
// 32-bit word per channel, so channel index 3 has its type at 452 + 12 = 464.
constexpr uint32_t kActiveChannels = 5728;
constexpr uint32_t kChannelTypes = 452;
constexpr uint32_t kTypeGprs = 2, kTypeCidGsm = 8, kTypeVoiceGsm = 0x80;
constexpr int kInformationMargin = 10;

// Walks the null-terminated page list instead of indexing it, so a page number past the end gives
// null and never reads beyond the terminator.
const CFG_PAGE* PageAt(int section, int page) {
    if (section < 0 || section >= kConfigSectionCount || page < 0)
        return nullptr;
    const CFG_PAGE* const* pages = ConfigItemTable[section]->pages;
    for (int p = 0; pages[p]; ++p)
        if (p == page)
            return pages[p];
    return nullptr;
}

// Measured afresh for each filling, in the application's default font, because the column widths
// in ItemCellSettings are derived from these values.
CellMeasures MeasureCells() {
    const QFontMetrics fm(QApplication::font());
    CellMeasures m;
    m.charW = fm.horizontalAdvance(QLatin1Char('W'));
    m.dateTimeW = fm.horizontalAdvance(QStringLiteral("999.99.99 99:99"));
    m.dateW = fm.horizontalAdvance(QStringLiteral("999.99.99"));
    m.timeW = fm.horizontalAdvance(QStringLiteral("99:99:99"));
    return m;
}

bool Gprs(uint32_t type) {
    return type == kTypeGprs;
}
bool GsmVoiceOrCid(uint32_t type) {
    return type == kTypeCidGsm || type == kTypeVoiceGsm;
}

// A back-up cell that may not be ticked: the channel itself, an active back-up channel, or a
// GPRS channel paired with a GSM one.
bool BackupLocked(int j, int i) {
    if (i == j || (CfgWord(kActiveChannels) >> i & 1u))
        return true;
    const uint32_t a = CfgWord(kChannelTypes + 4u * uint32_t(i));
    const uint32_t b = CfgWord(kChannelTypes + 4u * uint32_t(j));
    return (Gprs(a) && GsmVoiceOrCid(b)) || (Gprs(b) && GsmVoiceOrCid(a));
}

// Width an information row's text takes in its cell (the cells' font, a margin each side).
// The panel's answers can be longer than the row's width: the Ethernet module's, with every
// part of each address three digits long.
int InformationTextWidth(const CFG_ITEM* item, int codePage) {
    // Without a getter there is no text to measure, and a width of 0 leaves the column as it is.
    if (!GetItemInfoGetter(item))
        return 0;
    const QByteArray text = QByteArray::fromStdString(ItemInformationText(item));
    return QFontMetrics(GetSharedFont(SharedFont::Normal12))
               .horizontalAdvance(DecodeCodePage(text, codePage)) +
           kInformationMargin;
}

// Only shown information items count, so a page whose information rows are all hidden does not
// wait for the panel.
bool HasInformationRows(const CFG_PAGE* page) {
    for (int k = 0; page->items[k]; ++k)
        if (page->items[k]->shown && page->items[k]->kind == kItemInformation)
            return true;
    return false;
}

}  // namespace

// Decides for both probing and filling, so the two agree on which items have cells. The keypad
// number and the access tag learn and delete items are left out even when they are marked as
// shown.
bool CConfigModeDlg::IsItemSkipped(const CFG_ITEM* item) const {
    if (!item->shown || IsItemNumber(item, kItemNoKeypadNumber))
        return true;
    if ((item->kind == kItemLearn || item->kind == kItemDelete) &&
        (IsItemNumber(item, kItemNoLearnAccessTag) || IsItemNumber(item, kItemNoDeleteAccessTag)))
        return true;
    // Only the cell kind is looked at, so unmeasured default widths are enough here.
    return GetItemCellSettings(item, CellMeasures()).cellKind < 0;
}

// Returns TRUE when the page was filled or, for a probe, when it may be shown. A probe changes
// neither the table nor the remembered page.
BOOL CConfigModeDlg::ShowItemPage(int section, int page, BOOL probe) {
    // The page already on display is not filled again and gives FALSE, for a probe as well. A
    // caller that wants fresh cells must show another page first.
    if (section == m_shownSection && page == m_shownPage)
        return FALSE;
    const CFG_PAGE* p = PageAt(section, page);
    if (!p)
        return FALSE;
    if (probe) {
        for (int k = 0; p->items[k]; ++k) {
            const CFG_ITEM* item = p->items[k];
            // The first items decide: a hidden one met before any item with cells rules the page
            // out, except the clear-log item, which may be hidden without that effect.
            if (!item->shown && !IsItemNumber(item, kItemNoClearLog))
                return FALSE;
            if (!IsItemSkipped(item))
                return TRUE;
        }
        return TRUE;
    }
    WaitCursor wait;
    if (HasInformationRows(p)) {
        // The panel's answers are waited for with events dispatched; the dialog takes no
        // input meanwhile.
        InputBlock noInput;
        // The texts are fetched before the table is emptied, because the information cells and
        // their column widths are made from them further down.
        RefreshInformationTexts();
    }
    // Hidden while it is emptied and rebuilt, so the half-filled table is not seen; it is shown
    // again after UpdateLayout.
    m_table.hide();
    m_table.DeleteAll();
    const CellMeasures measures = MeasureCells();
    const bool transposed = p->transposed == 1;
    int r0 = 0, c0 = 0;
    bool first = true;
    for (int k = 0; p->items[k]; ++k) {
        const CFG_ITEM* item = p->items[k];
        if (IsItemSkipped(item))
            continue;
        // The page is remembered at its first laid-out item, before any cell is made, so code that
        // asks for the shown page during the filling gets the new one.
        if (first) {
            m_shownSection = section;
            m_shownPage = page;
            first = false;
        }
        const ItemCellSettings s = GetItemCellSettings(item, measures);
        if (transposed)
            LayOutTransposed(item, s, &c0);
        else
            LayOutNormal(item, s, section, &r0);
    }
    // A lone column would be headed "1", which numbers nothing, so it gets the value heading and
    // is widened if the text needs more room than the cells.
    if (!transposed && m_table.GetColumnCount() == 1) {
        const QByteArray value(GetInterfaceText(kValueHeadingText));
        m_table.SetColumnHeading(0, value);
        const int width =
            QFontMetrics(QApplication::font()).horizontalAdvance(InterfaceText(kValueHeadingText)) +
            10;
        if (m_table.GetColumnWidth(0) < width)
            m_table.SetColumnWidth(0, width);
    }
    m_table.UpdateLayout();
    m_table.show();
    SetPageTitle(QByteArray(PanelText(ConfigItemTable[section]->name)) + " : " +
                 PanelText(p->name));
    return TRUE;
}

// Goes by the page on display, not one being probed. With no valid page PageAt gives null and the
// answer is false.
bool CConfigModeDlg::IsTransposedPage() const {
    const CFG_PAGE* p = PageAt(m_shownSection, m_shownPage);
    return p && p->transposed == 1;
}

// Appends the item's block below the rows already there: r0 is the next free row and is carried on
// from item to item. Element (j, i) goes to table row r0 and column i.
void CConfigModeDlg::LayOutNormal(const CFG_ITEM* item, const ItemCellSettings& s, int section,
                                  int* r0) {
    m_table.SetColumnHeading(-1, s.b == 1 ? QByteArray(GetInterfaceText(kDescriptionText))
                                          : QByteArray(PanelText(ConfigItemTable[section]->name)));
    for (int j = 0; j < s.a; ++j) {
        const int row = m_table.InsertRow(*r0, ItemRowHeading(item, s, j));
        if (row < 0)
            return;
        // The row keeps its element number within the item, since the table row also counts the
        // items above it. With two rows above, element row 1 sits in table row 3 but still carries
        // 1.
        m_table.SetRowData(row, uintptr_t(j));
        for (int i = 0; i < s.b; ++i) {
            // Columns are looked at once per item, on its first row. They are shared by all items
            // of the page, so they are added when missing and only ever widened: 60 then 40 stays
            // 60.
            if (j == 0) {
                if (i >= m_table.GetColumnCount())
                    m_table.InsertColumn(i, QByteArray::number(i + 1), LVCFMT_CENTER, s.width);
                else if (m_table.GetColumnWidth(i) < s.width)
                    m_table.SetColumnWidth(i, s.width);
            }
            MakeCell(item, s, row, i, j, i);
            m_table.SetCellData(row, i, item);
            SetCellStates(item, row, i, j, i, false);
            // The column holds an information text whole.
            if (item->kind == kItemInformation) {
                const int width = InformationTextWidth(item, m_table.GetCodePage());
                if (m_table.GetColumnWidth(i) < width)
                    m_table.SetColumnWidth(i, width);
            }
        }
        ++*r0;
    }
}

// Each item takes columns here and its elements run downwards. c0 is the next free column and is
// carried on from item to item.
void CConfigModeDlg::LayOutTransposed(const CFG_ITEM* item, const ItemCellSettings& settings,
                                      int* c0) {
    ItemCellSettings s = settings;
    // The settings describe a normal page, so rows and columns trade places: an item of 1 row and
    // 32 columns becomes 32 rows in 1 column.
    std::swap(s.a, s.b);
    m_table.SetColumnHeading(-1, "##");
    const int length = ItemTextLength(item);
    for (int k = 0; k < s.b; ++k) {
        if (m_table.InsertColumn(*c0, ItemColumnHeading(item), LVCFMT_CENTER, s.width) < 0)
            return;
        for (int r = 0; r < s.a; ++r) {
            // Rows belong to the whole page, so one is inserted only where earlier items had fewer
            // elements. If that fails, the rest of this column is left out.
            if (k == 0 && r >= m_table.GetRowCount() &&
                m_table.InsertRow(r, QByteArray::number(r + 1)) < 0)
                break;
            // Numbers and codes lie one 32-bit word apart, so row 3 reads 12 bytes past the item's
            // offset. Texts lie one text length apart, and SIA codes 4 bytes.
            if (s.cellKind == SCK_DECIMAL || s.cellKind == SCK_CODE) {
                const int value = int(CfgWord(uint32_t(item->offset) + 4u * uint32_t(r)));
                m_table.SetCell(r, *c0, s.cellKind, QByteArray(), &value);
            } else {
                const QByteArray text =
                    item->kind == kItemSiaCode
                        ? SiaCodeText(CfgField(uint32_t(item->offset) + 4u * uint32_t(r), 4))
                        : CfgText(uint32_t(item->offset) + uint32_t(r * length), length);
                m_table.SetCell(r, *c0, s.cellKind, text, nullptr);
            }
            m_table.SetCellData(r, *c0, item);
            if (s.textLimit > 0)
                m_table.SetCellTextLimit(r, *c0, s.textLimit);
            SetCellStates(item, r, *c0, r, *c0, true);
        }
        ++*c0;
    }
}

// Makes the cell at table position (row, col) from element (j, i) of the item. What the last
// argument of SetCell points to depends on the kind: a BYTE for ticks, an int for numbers, a CTime
// for dates and times, a function for buttons and callbacks.
void CConfigModeDlg::MakeCell(const CFG_ITEM* item, const ItemCellSettings& s, int row, int col,
                              int j, int i) {
    switch (s.cellKind) {
        case SCK_CHECK: {
            const BitAddress at = ItemBitAddress(item, s, j, i);
            const BYTE ticked = (CfgWord(at.offset) >> at.bit & 1u) ? 1 : 0;
            m_table.SetCell(row, col, SCK_CHECK, QByteArray(), &ticked);
            break;
        }
        case SCK_RADIO: {
            const uint32_t word = CfgWord(uint32_t(item->offset) + 4u * uint32_t(i));
            // A radio cell is ticked only when the word is exactly its one bit: with b = 1 a word
            // of 2 ticks it and 3 does not. The test b < 32 keeps the shift within the word.
            const BYTE ticked = item->b < 32 && word == (1u << item->b) ? 1 : 0;
            m_table.SetCell(row, col, SCK_RADIO, QByteArray(), &ticked);
            break;
        }
        case SCK_DECIMAL:
        case SCK_HEX:
        case SCK_CODE: {
            const int value = int(CfgWord(ElementWordOffset(item, s, j, i)));
            m_table.SetCell(row, col, s.cellKind, QByteArray(), &value);
            break;
        }
        case SCK_TEXT: {
            const int length = ItemTextLength(item);
            // Texts of one item lie end to end: with a length of 10, element 2 starts 20 bytes
            // after the item's offset.
            const uint32_t at = uint32_t(item->offset) + uint32_t(i * length);
            const QByteArray text =
                item->kind == kItemSiaCode ? SiaCodeText(CfgField(at, 4)) : CfgText(at, length);
            m_table.SetCell(row, col, SCK_TEXT, text, nullptr);
            break;
        }
        case SCK_DATETIME: {
            // The only cell kind here that shows nothing from the image or the panel: it is given
            // the PC's present time.
            const CTime now = CTimeNow();
            m_table.SetCell(row, col, SCK_DATETIME, "dd.MM.yyyy HH:mm", &now);
            break;
        }
        case SCK_DATE: {
            // Dates are indexed by the row element j, one date per row, whereas the times below
            // are indexed by the column element i.
            const CTime date = StoredDateToCell(CfgWord(uint32_t(item->offset) + 4u * uint32_t(j)));
            m_table.SetCell(row, col, SCK_DATE, "dd.MM.yyyy", &date);
            break;
        }
        case SCK_TIME: {
            const CTime time = StoredTimeToCell(CfgWord(uint32_t(item->offset) + 4u * uint32_t(i)));
            m_table.SetCell(row, col, SCK_TIME, "HH:mm", &time);
            break;
        }
        case SCK_BUTTON:
            m_table.SetCell(row, col, SCK_BUTTON, ButtonCaption(item, i),
                            reinterpret_cast<const void*>(ButtonCallbackOf(item)));
            break;
        case SCK_CALLBACK:
            m_table.SetCell(row, col, SCK_CALLBACK, QByteArray(),
                            reinterpret_cast<const void*>(GetItemInfoGetter(item)));
            break;
        default:
            break;
    }
    if (s.textLimit > 0)
        m_table.SetCellTextLimit(row, col, s.textLimit);
}

// Runs after the cell exists and only adds locks, never lifts one, so it suits freshly made cells;
// (j, i) is the element and (row, col) its place in the table.
void CConfigModeDlg::SetCellStates(const CFG_ITEM* item, int row, int col, int j, int i,
                                   bool transposed) {
    // With the hiding bit set the codes are greyed out on both page layouts, but made read-only
    // here only on normal pages.
    if (IsItemNumber(item, kItemNoUserCode) && (CfgWord(kOptionWord1) >> kHideUserCodesBit & 1u)) {
        m_table.SetCellDisabled(row, col, TRUE);
        if (!transposed)
            m_table.SetCellReadOnly(row, col, TRUE);
    }
    if (IsItemNumber(item, kItemNoChannelBackup) && BackupLocked(j, i))
        m_table.SetCellReadOnly(row, col, TRUE);
    if ((IsItemNumber(item, kItemNoKeypadTamperToOutput) || IsItemNumber(item, kItemNoPairKeypad) ||
         IsItemNumber(item, kItemNoRemoveKeypad)) &&
        i == 0)
        m_table.SetCellReadOnly(row, col, TRUE);
    if (item->kind == kItemDeviceSettings && IsDeviceSettingsLocked(item, i))
        m_table.SetCellReadOnly(row, col, TRUE);
}

// Brings one device's column up to date without refilling the page. The table column doubles as
// the element index, as on normal pages.
void CConfigModeDlg::ShowDeviceColumn(int col) {
    for (int row = 0; row < m_table.GetRowCount(); ++row) {
        const auto* item = static_cast<const CFG_ITEM*>(m_table.GetCellData(row, col));
        if (!item || !m_table.GetCell(row, col))
            continue;
        if (item->kind == kItemLearn)
            m_table.SetCellText(row, col, ButtonCaption(item, col));
        else if (item->kind == kItemDeviceSettings)
            m_table.SetCellReadOnly(row, col, IsDeviceSettingsLocked(item, col) ? TRUE : FALSE);
        else
            continue;
        m_table.RedrawCell(row, col);
    }
}
