/*
 * Extends the radio device dialog with two pulse times for an output. The base builds and loads
 * the lists; this class adds the edits, loads the times and replaces the storing on OK.
 */
#include "orvanta/config/devices/outputcfgdlg.h"

#include <QLabel>
#include <QLineEdit>
#include <iterator>

#include "orvanta/platform/dataexchange.h"

namespace {

using Options = const char* const[];

constexpr Options kOnOff = {" Disabled", " Enabled"};
constexpr Options kTimeout = {" No timeout", " 1 min",  " 2 min",  " 10 min",
                              " 15 min",     " 30 min", " 45 min", " 60 min"};

constexpr paneldata::RadioDeviceField kPulseOnField = 29;
constexpr paneldata::RadioDeviceField kPulseOffField = 30;

// The output dialog keeps its template labels.
constexpr RadioSetting kOutput[] = {
    {1096, 1082, 0, "Flash LED(s) state : ", 23, kOnOff},
    {1097, 1083, 0, "Activation timeout : ", 27, kTimeout},
};

}  // namespace

// The final 2 makes the base leave two rows free above Done for the edits.
COutputCfgDlg::COutputCfgDlg(QWidget* parent) : CRadioDeviceDlg(1123, 175, kOutput, parent, 2) {
    const struct {
        int label;
        const char* text;
        int edit;
    } rows[] = {{1088, "Pulse ON time : ", IDC_PULSE_ON_TIME},
                {1089, "Pulse OFF time : ", IDC_PULSE_OFF_TIME}};
    // The edits continue below the two lists: rows 2 and 3, at 62 and 78.
    int row = int(std::size(kOutput));
    for (const auto& r : rows) {
        auto* label = new QLabel(QString::fromLatin1(r.text));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        AddControl(r.label, label, 4, RowTop(row) + 1, 124, 11);
        AddControl(r.edit, NewDigitsEdit(), 134, RowTop(row), 40, 12);
        ++row;
    }
}

void COutputCfgDlg::DoDataExchange(bool save) {
    CRadioDeviceDlg::DoDataExchange(save);
    ExchangeUnsigned(this, IDC_PULSE_ON_TIME, save, m_pulseOnTime, 0, 255);
    ExchangeUnsigned(this, IDC_PULSE_OFF_TIME, save, m_pulseOffTime, 0, 255);
}

BOOL COutputCfgDlg::OnInitDialog() {
    // Read before the base initialises the dialog, so that the defaults of 20 are already replaced
    // when the edits are filled.
    m_pulseOnTime = paneldata::GetRadioDeviceField(m_deviceIndex, kPulseOnField);
    m_pulseOffTime = paneldata::GetRadioDeviceField(m_deviceIndex, kPulseOffField);
    return CRadioDeviceDlg::OnInitDialog();
}

void COutputCfgDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // Must come before the stores below, which it would otherwise wipe out.
    ClearRadioDeviceSettings(m_deviceIndex, true);
    paneldata::SetRadioDeviceField(m_deviceIndex, kPulseOnField, uint8_t(m_pulseOnTime));
    paneldata::SetRadioDeviceField(m_deviceIndex, kPulseOffField, uint8_t(m_pulseOffTime));
    StoreBoxes();
    // The base OnOK is not called: it would clear the settings of the radio zone with the same
    // index.
    EndDialog(IDOK);
}
