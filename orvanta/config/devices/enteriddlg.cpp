/*
 * Asks for a device identifier and, when a wireless keypad is being learnt, for its module. The
 * caller sets the texts, m_id and m_module beforehand; DoDataExchange moves the values to the
 * controls and back, checking the identifier's range. OnInitDialog reads the learning target from
 * the panel state to decide whether the module can be chosen.
 */
#include "orvanta/config/devices/enteriddlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "orvanta/config/devices/paneltext.h"
#include "orvanta/platform/dataexchange.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

// The learning target of a wireless keypad, alone in the target word.
constexpr uint32_t kTargetRadioKeypad = 1u << paneldata::stat::Target_Radio_Keypad_Bit;

}  // namespace

CEnterIdDlg::CEnterIdDlg(QWidget* parent) : CCustomDlg(1080, parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetDialogFont(QStringLiteral("Tahoma"), 9);
    SetTemplateSize(186, 92);
    auto* prompt = new QLabel;
    prompt->setAlignment(Qt::AlignCenter);
    AddControl(IDC_ENTER_ID_PROMPT, prompt, 4, 4, 178, 22);
    QLineEdit* edit = NewDigitsEdit();
    edit->setAlignment(Qt::AlignCenter);
    AddControl(IDC_ENTER_ID_EDIT, edit, 48, 32, 90, 13);
    // One group: the two buttons are exclusive as children of the same window.
    auto* rf = new QRadioButton(QStringLiteral("Module 1"));
    auto* can = new QRadioButton(QStringLiteral("Module 2"));
    // Both stay disabled unless OnInitDialog finds the keypad target. For other devices the user
    // cannot change the module the dialog was opened with.
    rf->setEnabled(false);
    can->setEnabled(false);
    AddControl(IDC_ENTER_ID_RF_MODULE, rf, 14, 52, 80, 11);
    AddControl(IDC_ENTER_ID_CAN_MODULE, can, 98, 52, 84, 11);
    auto* done = new QPushButton(QStringLiteral("Done"));
    done->setDefault(true);
    AddControl(IDOK, done, 65, 70, 56, 15);
    edit->setFocus(Qt::OtherFocusReason);
}

void CEnterIdDlg::DoDataExchange(bool save) {
    if (!save)
        SetDlgItemText(IDC_ENTER_ID_PROMPT, m_prompt);
    ExchangeUnsigned(this, IDC_ENTER_ID_EDIT, save, m_id, kFirstDeviceId, kLastDeviceId);
    // After a refused identifier m_module keeps its earlier value.
    if (IsDataExchangeFailed())
        return;
    if (save) {
        // -1 means that neither button is ticked.
        m_module = IsDlgButtonChecked(IDC_ENTER_ID_RF_MODULE)    ? 0
                   : IsDlgButtonChecked(IDC_ENTER_ID_CAN_MODULE) ? 1
                                                                 : -1;
    } else {
        CheckDlgButton(IDC_ENTER_ID_RF_MODULE, m_module == 0);
        CheckDlgButton(IDC_ENTER_ID_CAN_MODULE, m_module == 1);
    }
}

BOOL CEnterIdDlg::OnInitDialog() {
    CCustomDlg::OnInitDialog();
    setWindowTitle(m_title);
    SetDlgItemText(IDC_ENTER_ID_RF_MODULE, PanelString(818));
    SetDlgItemText(IDC_ENTER_ID_CAN_MODULE, PanelString(819));
    // The whole word is compared, not just the keypad bit: with a second target bit set the
    // buttons remain disabled.
    if (paneldata::ReadU32(paneldata::kSTAT, paneldata::stat::Learn_Target_State) ==
        kTargetRadioKeypad) {
        EnableDlgItem(IDC_ENTER_ID_RF_MODULE, true);
        EnableDlgItem(IDC_ENTER_ID_CAN_MODULE, true);
        UpdateData(FALSE);
    }
    // The band spans the full width from the top edge to just below the prompt.
    AddBand(0, 0, GetClientRect().Width(), GetControlRect(IDC_ENTER_ID_PROMPT).bottom + 2);
    GetDlgItem(IDC_ENTER_ID_EDIT)->setFocus(Qt::OtherFocusReason);
    return TRUE;
}
