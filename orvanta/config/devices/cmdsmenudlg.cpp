/*
 * Shows one keypad's control menu as a ticked, ordered list and writes it back. OnInitDialog reads
 * the keypad's codes from the working configuration into rows that carry their code as item data,
 * then adds the remaining commands unticked. Up and Down only swap rows in the list; the
 * configuration is not touched until OnOK packs the ticked codes into the keypad's positions.
 * m_keypadIndex selects the cells for both reading and writing, so it must be set before the
 * dialog is initialised and left alone afterwards.
 */
#include "orvanta/config/devices/cmdsmenudlg.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "orvanta/config/devices/keypadcommands.h"
#include "orvanta/config/devices/paneltext.h"
#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/listctrl.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/platform/codepage.h"
#include "orvanta/sharedfonts.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

constexpr int kHeader = 1038;
// COLORREF holds blue in the high byte and red in the low one: this is a pale blue (red D9, green
// E7, blue FF), and the text colour below is a dark blue.
constexpr COLORREF kListBackground = 0xFFE7D9;
constexpr COLORREF kListText = 0x400000;

}  // namespace

CCmdsMenuDlg::CCmdsMenuDlg(QWidget* parent) : CCustomDlg(1081, parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetDialogFont(QStringLiteral("Tahoma"), 9);
    SetTemplateSize(204, 196);
    setWindowTitle(QStringLiteral("Make Control Menu"));
    auto* header = new QLabel;
    header->setAlignment(Qt::AlignCenter);
    AddControl(kHeader, header, 4, 4, 196, 20);
    m_list = new CListCtrl;
    m_list->SetDlgCtrlID(IDC_MENU_LIST);
    m_list->SetHeaderHeight(0);
    AddControl(IDC_MENU_LIST, m_list, 9, 32, 130, 156);
    auto* up = new QPushButton(QStringLiteral("&Up"));
    auto* down = new QPushButton(QStringLiteral("D&own"));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    for (QPushButton* b : {up, down, ok}) b->setFlat(true);
    ok->setDefault(true);
    AddControl(IDC_MENU_UP, up, 148, 32, 48, 15);
    AddControl(IDC_MENU_DOWN, down, 148, 52, 48, 15);
    AddControl(IDOK, ok, 148, 140, 48, 48);
}

// The table runs position by position, with nine 4-byte words in each, one per keypad. Position 2
// of keypad 3 is at 72 + 12 = 84 bytes from its start. A keypad index above 8 would land in the
// next position's words.
uint32_t CCmdsMenuDlg::CellOffset(int position, int keypad) {
    return paneldata::cfg::control_menu + 36 * uint32_t(position) + 4 * uint32_t(keypad);
}

// Carries the header text alone; the list is filled in OnInitDialog and read in OnOK.
void CCmdsMenuDlg::DoDataExchange(bool save) {
    if (save)
        m_header = GetDlgItemText(kHeader);
    else
        SetDlgItemText(kHeader, m_header);
}

void CCmdsMenuDlg::OnCommand(int id) {
    if (id == IDC_MENU_UP)
        OnUp();
    else if (id == IDC_MENU_DOWN)
        OnDown();
    else
        CCustomDlg::OnCommand(id);
}

BOOL CCmdsMenuDlg::OnInitDialog() {
    CCustomDlg::OnInitDialog();
    const int language = int(GetInterfaceLanguage());
    m_list->SetCodePage(CodePageForLanguage(language));
    setWindowTitle(PanelStringWithNumber(23, m_keypadIndex + 1));
    SetDlgItemText(IDC_MENU_UP, InterfaceText(118));
    SetDlgItemText(IDC_MENU_DOWN, InterfaceText(119));
    m_list->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    // Narrower than the list by a scroll bar, so that the vertical bar the 31 rows may need does
    // not cover the column or call for a horizontal one.
    m_list->InsertColumn(0, QByteArray(), LVCFMT_LEFT,
                         m_list->GetClientRect().Width() -
                             QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    m_list->SetBkColor(kListBackground);
    m_list->SetTextBkColor(kListBackground);
    m_list->SetTextColor(kListText);
    m_list->setFont(GetSharedFont(SharedFont::Normal12));
    auto append = [this](int code, bool ticked) {
        const int item = m_list->InsertItem(m_list->GetItemCount(), m_list->Encode(KeypadCommandName(code)));
        // The code travels with the row as its data; the search below and OnOK go by it and never
        // by the text.
        m_list->SetItemData(item, uintptr_t(code));
        m_list->SetCheck(item, ticked);
    };
    // The menu: the codes up to the first that is none (255, or outside 0 to 30).
    for (int p = 0; p < kPositions; ++p) {
        // Read as signed, so a word of 0xFFFFFFFF becomes -1 and ends the menu like 255 does.
        const int32_t code = int32_t(paneldata::Load32(paneldata::CurrentCfg + CellOffset(p, m_keypadIndex)));
        if (code == int32_t(kMenuEnd) || code < 0 || code >= kKeypadCommandCount)
            break;
        append(code, true);
    }
    // Then every command the menu does not hold, in code order.
    for (int code = 0; code < kKeypadCommandCount; ++code) {
        // A menu of 5, 2, 255 gives the ticked rows 5 and 2, followed by 0, 1, 3, 4, 6 and so on
        // up to 30, unticked.
        bool listed = false;
        for (int i = 0; i < m_list->GetItemCount() && !listed; ++i)
            listed = m_list->GetItemData(i) == uintptr_t(code);
        if (!listed)
            append(code, false);
    }
    const CRect list = GetControlRect(IDC_MENU_LIST);
    AddBand(list.left - 5, list.top - 5, list.Width() + 10, list.Height() + 10);
    return TRUE;
}

void CCmdsMenuDlg::MoveSelected(int step) {
    const int item = m_list->GetNextItem(-1, LVNI_SELECTED | LVNI_FOCUSED);
    const int other = item + step;
    // Without a selection item is -1, and a step of +1 would make other a valid 0, so item needs
    // its own test. The first row going up and the last going down stay where they are.
    if (item < 0 || other < 0 || other >= m_list->GetItemCount())
        return;
    // Text, code and tick are saved before the row is overwritten, and all three must move
    // together, or a name would stand beside another command's code.
    const QByteArray text = m_list->GetItemText(item, 0);
    const uintptr_t data = m_list->GetItemData(item);
    const BOOL ticked = m_list->GetCheck(item);
    m_list->SetItemText(item, 0, m_list->GetItemText(other, 0));
    m_list->SetItemData(item, m_list->GetItemData(other));
    m_list->SetCheck(item, m_list->GetCheck(other));
    m_list->SetItemText(other, 0, text);
    m_list->SetItemData(other, data);
    m_list->SetCheck(other, ticked);
    // The selection follows the moved command, so pressing the same button again moves it on.
    m_list->SetItemState(item, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_list->SetItemState(other, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list->EnsureVisible(other, FALSE);
    m_list->setFocus(Qt::OtherFocusReason);
}

void CCmdsMenuDlg::OnUp() {
    MoveSelected(-1);
}

void CCmdsMenuDlg::OnDown() {
    MoveSelected(+1);
}

void CCmdsMenuDlg::OnOK() {
    // A menu holding a code twice lists more than 31 commands: only 31 positions exist, and
    // the words after them belong to other settings.
    int p = 0;
    for (int i = 0; i < m_list->GetItemCount() && p < kPositions; ++i) {
        // An unticked row takes no position: 5 ticked, 2 unticked and 7 ticked are stored as 5, 7,
        // 255.
        if (!m_list->GetCheck(i))
            continue;
        paneldata::Store32(paneldata::CurrentCfg + CellOffset(p, m_keypadIndex),
                           uint32_t(m_list->GetItemData(i)));
        ++p;
    }
    // A full menu of 31 has no room for the end mark and needs none, since reading stops after the
    // last position. Words behind the mark keep their old codes, which reading does not reach.
    if (p < kPositions)
        paneldata::Store32(paneldata::CurrentCfg + CellOffset(p, m_keypadIndex), kMenuEnd);
    CCustomDlg::OnOK();
}
