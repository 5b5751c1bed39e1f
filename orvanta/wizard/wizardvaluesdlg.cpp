/*
 * Runs the values page from fields the caller sets beforehand: OnInitDialog builds one grid row
 * per value and shows m_values, and a committed cell comes back through OnNotify to OnCellChanged.
 * That method reads the whole grid into m_values, tests the changed row, and either records its
 * text in m_accepted or puts the accepted text back. ApplyPage moves text between grid and
 * m_values and clamps numbers, but leaves the code and identifier tests to OnCellChanged. Item
 * kind, number, value count and formats must be set before the page opens, since the columns and
 * rows are built from them.
 */
#include "orvanta/wizard/wizardvaluesdlg.h"

#include <cstdlib>
#include <cstring>

#include "orvanta/config/configitemnumbers.h"
#include "orvanta/controls/filterphonechars.h"
#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/packdigitstring.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/uiservices.h"
#include "orvanta/wizard/wizardcolumns.h"
#include "orvanta/wizard/wizardrepchnltypedlg.h"
#include "paneldata/devicelists.h"
#include "paneldata/fields.h"

namespace {

namespace cfg = paneldata::cfg;

constexpr int kShownRows = 8;
constexpr int kCodeErrorText = 179;
constexpr int kErrorCaption = 11;
constexpr int kDeviceInUseText = 268;
constexpr uint32_t kNoCode = 0xFFFFFFFFu;
constexpr int kMinRemotePasswordDigits = 4;

uint32_t CfgWord(uint32_t offset) {
    return paneldata::Load32(paneldata::CurrentCfg + offset);
}

bool CfgBit(uint32_t offset, int bit) {
    return (CfgWord(offset) >> bit & 1u) != 0;
}

bool IsServerChannel(int channel) {
    return IsServerChannelType(CfgWord(cfg::alt_flags_channel_type + 4u * uint32_t(channel)));
}

QByteArray PhoneChars(const QByteArray& text) {
    QString filtered = QString::fromLatin1(text);
    FilterPhoneChars(filtered);
    return filtered.toLatin1();
}

void ShowRefusal(const QString& text) {
    ShowMessageBox(nullptr, text, InterfaceText(kErrorCaption), MB_OK | MB_ICONWARNING);
}

// The identifiers of a device list the program holds, 0 for none.
uint32_t StoredIdentifier(int itemNumber, int index) {
    const uint8_t* stat = paneldata::StructBuffer(paneldata::kSTAT);
    const uint32_t list = itemNumber == kItemNoLearnRadioZone ? paneldata::stat::RadioZoneIDsList
                                                              : paneldata::stat::PendantIDsList;
    paneldata::DeviceId id;
    std::memcpy(id.bytes, stat + list + 3u * uint32_t(index), 3);
    return paneldata::IsNoDevice(id) ? 0 : paneldata::DeviceIdValue(id);
}

}  // namespace

// kNoBound is -1, so -1 itself cannot serve as a bound; a row without bounds keeps its number
// unclamped.
CWizardValuesDlg::CWizardValuesDlg(QWidget* parent) : CWizardBaseDlg(parent) {
    m_min.fill(kNoBound);
    m_max.fill(kNoBound);
}

int CWizardValuesDlg::ValueCellKind(int itemKind) {
    switch (itemKind) {
        case 2: case 3: case 7: case 21: case 22: case 23: case 24: case 40:
            return EGC_DECIMAL;
        case 8:
            return EGC_HEX;
        case 14:
            return EGC_DIGITS;
        default:
            return EGC_TEXT;
    }
}

BOOL CWizardValuesDlg::OnInitDialog() {
    CWizardBaseDlg::OnInitDialog();
    // Fewer than eight rows shrink the grid by their pitch; it is centred in the band.
    const int client = m_grid->GetClientRect().Height();
    // The missing rows are subtracted from the client height, which keeps the rounding remainder
    // and the frame. With a client height of 165, a pitch of 20 and 3 rows, 165 - 20 * 5 leaves
    // 65, and an outer height of 169 becomes 69.
    int height = m_grid->height();
    if (m_valueCount < kShownRows) {
        const int pitch = client / kShownRows;
        const int shrunk = client - pitch * (kShownRows - m_valueCount);
        height = height - client + shrunk;
    }
    CentreGridInBand(height);
    m_grid->SetFontHeight(-15);
    m_grid->SetRightAlignFirstColumn(TRUE);
    int w = m_grid->GetClientRect().Width();
    if (m_valueCount > kShownRows)
        w -= ScrollBarWidth();
    m_grid->InsertColumn(0, "Descr", LVCFMT_RIGHT | LVCFMT_FIXED_WIDTH, w * 3 / 5 - 1, 0, FALSE,
                         EGC_TEXT);
    m_grid->InsertColumn(1, "Value", LVCFMT_LEFT | LVCFMT_FIXED_WIDTH, w * 2 / 5, 1, TRUE,
                         ValueCellKind(m_itemKind));
    m_grid->SetTextLimit(m_textLimit);
    for (int i = 0; i < m_valueCount; ++i) {
        const QByteArray& format = m_rowFormat.isEmpty() ? m_rowFormats[size_t(i)] : m_rowFormat;
        m_grid->InsertItem(i, FormatNumberText(format.constData(), i + 1));
        // The opening values count as accepted without a test, so the first refused entry has a
        // text to return to.
        m_accepted[size_t(i)] = m_values[size_t(i)];
    }
    ApplyPage(FALSE);
    FitColumnsToContent(m_grid);
    m_grid->SetFocusRow(0);
    m_grid->SetFocusColumn(1);
    return TRUE;
}

// The row is the channel number. A server channel keeps its text unfiltered, because a host name
// needs characters a phone number does not.
bool CWizardValuesDlg::FiltersPhoneRow(int row) const {
    return m_itemKind == kItemAddress && m_itemNumber == kItemNoChannelPhone &&
           !IsServerChannel(row);
}

// Text within the bounds stays as typed, leading zeros included. With bounds 1 and 99, "120"
// becomes "99", and an empty decimal cell reads as 0 and becomes "1". The digit and hex kinds
// write the bound as upper-case hex, so 0x1F gives "1F".
void CWizardValuesDlg::ClampRow(int row, int kind) {
    const size_t i = size_t(row);
    if (m_min[i] == kNoBound && m_max[i] == kNoBound)
        return;
    const QByteArray& text = m_values[i];
    int value = 0;
    if (kind == EGC_DECIMAL)
        value = std::atoi(text.constData());
    else if (kind == EGC_DIGITS)
        value = int(PackDigitString(text.constData(), FALSE));
    else
        value = int(std::strtoul(text.constData(), nullptr, 16));
    auto write = [&](int bound) {
        m_values[i] = kind == EGC_DECIMAL ? QByteArray::number(bound)
                                          : QByteArray::number(uint32_t(bound), 16).toUpper();
        SetCellText(row, 1, m_values[i]);
    };
    if (m_min[i] != kNoBound && value < m_min[i]) {
        write(m_min[i]);
        // The maximum is tested against the raised value, so it wins if the two bounds cross.
        value = m_min[i];
    }
    if (m_max[i] != kNoBound && value > m_max[i])
        write(m_max[i]);
}

BOOL CWizardValuesDlg::ApplyPage(BOOL save) {
    const int kind = ValueCellKind(m_itemKind);
    for (int row = 0; row < m_valueCount; ++row) {
        const size_t i = size_t(row);
        if (save) {
            m_values[i] = CellText(row, 1).trimmed();
            if (kind == EGC_DECIMAL || kind == EGC_HEX || kind == EGC_DIGITS)
                ClampRow(row, kind);
            continue;
        }
        if (FiltersPhoneRow(row))
            m_values[i] = PhoneChars(m_values[i]);
        SetCellText(row, 1, m_values[i]);
    }
    return TRUE;
}

LRESULT CWizardValuesDlg::OnNotify(const NMHDR* hdr) {
    if (hdr->idFrom == uintptr_t(IDC_WIZARD_GRID) && hdr->code == EGN_CELLCHANGED)
        OnCellChanged(reinterpret_cast<const NMSMARTCELL*>(hdr)->row);
    return 0;
}

void CWizardValuesDlg::Restore(int row) {
    m_values[size_t(row)] = m_accepted[size_t(row)];
    SetCellText(row, 1, m_values[size_t(row)]);
}

void CWizardValuesDlg::OnCellChanged(int row) {
    if (row < 0 || row >= m_valueCount)
        return;
    // All rows are read, not just the changed one, so the duplicate tests below compare with what
    // the grid shows now, after trimming and clamping.
    ApplyPage(TRUE);
    const size_t r = size_t(row);
    if (m_itemKind == kItemCode && RefusesCode(row)) {
        ShowRefusal(InterfaceText(kCodeErrorText));
        Restore(row);
        return;
    }
    if (FiltersPhoneRow(row)) {
        m_values[r] = PhoneChars(m_values[r]);
        SetCellText(row, 1, m_values[r]);
    }
    if ((m_itemNumber == kItemNoLearnRadioZone || m_itemNumber == kItemNoLearnPendant) &&
        IdentifierInUse(row)) {
        ShowRefusal(PanelTextString(kDeviceInUseText));
        Restore(row);
        return;
    }
    m_accepted[r] = m_values[r];
}

bool CWizardValuesDlg::RefusesCode(int row) const {
    const QByteArray& entry = m_values[size_t(row)];
    const uint32_t code = PackDigitString(entry.constData(), TRUE);
    const int length = int(entry.size());
    // An empty entry passes here, since it means no code rather than a short one.
    if (CfgBit(cfg::Limit_user_code_length, cfg::Limit_user_code_length_Bit) && length >= 1 &&
        length <= 3)
        return true;
    // A duress digit of 0 turns this rule off. With the digit 4, the user code "4821" is refused
    // and "1482" is not, as the first character alone counts.
    const uint32_t duress = CfgWord(cfg::duress_digit);
    if (duress != 0 && m_itemNumber == kItemNoUserCode && !entry.isEmpty() &&
        uint32_t(entry.at(0) - '0') == duress)
        return true;
    // The remote-access password takes 4 to 8 digits, as in the table editor.
    if (m_itemNumber == kItemNoRemoteAccessPassword && length < kMinRemotePasswordDigits)
        return true;
    // This must come before the comparisons: unused user codes and time-zone passwords are stored
    // as all ones too, so clearing a row would otherwise clash with the first empty slot. The
    // installer code may not be cleared.
    if (code == kNoCode)
        return m_itemNumber == kItemNoInstallerCode;
    if (m_itemNumber == kItemNoRemoteAccessPassword)
        return code == 0;
    auto isTimeZonePassword = [code] {
        for (uint32_t j = 0; j < 8; ++j)
            if (CfgWord(cfg::time_zone_password + 4 * j) == code)
                return true;
        return false;
    };
    if (m_itemNumber == kItemNoUserCode) {
        if (code == CfgWord(cfg::installer_code) || isTimeZonePassword())
            return true;
        // Both the stored code and the edited row of each other user block an entry. If user 3
        // changes 1234 to 5678 on the page, neither is free for user 5 until the page is stored.
        // The row itself is skipped, so retyping its own code is no conflict.
        for (int j = 0; j < 32; ++j) {
            if (j == row)
                continue;
            if (CfgWord(cfg::user_code + 4 * uint32_t(j)) == code)
                return true;
            if (j < m_valueCount &&
                PackDigitString(m_values[size_t(j)].constData(), TRUE) == code)
                return true;
        }
        return false;
    }
    // The reverse of the user-code test, so the two kinds stay distinct whichever is entered last.
    if (m_itemNumber == kItemNoInstallerCode) {
        for (uint32_t j = 0; j < 32; ++j)
            if (CfgWord(cfg::user_code + 4 * j) == code)
                return true;
        return isTimeZonePassword();
    }
    return false;
}

bool CWizardValuesDlg::IdentifierInUse(int row) const {
    // Identifiers compare as numbers; 0 (and an empty row) is no device and stays free.
    const uint32_t id = uint32_t(std::atoi(m_values[size_t(row)].constData()));
    if (id == 0)
        return false;
    const int listSize =
        m_itemNumber == kItemNoLearnRadioZone ? paneldata::kRadioZoneCount : paneldata::kPendantCount;
    // The whole device list is searched, not just the page. Rows on the page count with their
    // edited text, so an identifier removed there is free at once, and the entries beyond them
    // come from STAT.
    for (int j = 0; j < listSize; ++j) {
        if (j == row)
            continue;
        const uint32_t other = j < m_valueCount
                                   ? uint32_t(std::atoi(m_values[size_t(j)].constData()))
                                   : StoredIdentifier(m_itemNumber, j);
        if (other == id)
            return true;
    }
    return false;
}
