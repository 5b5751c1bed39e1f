#pragma once
// The settings dialog of a radio output's relay board: two drop-down lists and the pulse on
// and off times, 0 to 255 each.

#include "orvanta/config/devices/radiodevicedlg.h"

inline constexpr int IDC_PULSE_ON_TIME = 1129;
inline constexpr int IDC_PULSE_OFF_TIME = 1130;

class COutputCfgDlg : public CRadioDeviceDlg {
    Q_OBJECT
public:
    explicit COutputCfgDlg(QWidget* parent);

    BOOL OnInitDialog() override;
    // The pulse times are checked first: a refused one leaves the dialog open and the record
    // as it was.
    void OnOK() override;
    void DoDataExchange(bool save) override;

    unsigned m_pulseOnTime = 20;
    unsigned m_pulseOffTime = 20;
};
