#pragma once
// The settings dialogs of the radio zone devices, one per device type: camera PIR, PIR,
// magnet, TFM detector, glass-break, gas and flood detector. Each is its table of settings
// over the radio-device dialog base; the magnet and TFM dialogs add the switch rules.

#include "orvanta/config/devices/radiodevicedlg.h"

class CCamPIRCfgDlg : public CRadioDeviceDlg {
    Q_OBJECT
public:
    explicit CCamPIRCfgDlg(QWidget* parent);
};

class CPIRCfgDlg : public CRadioDeviceDlg {
    Q_OBJECT
public:
    explicit CPIRCfgDlg(QWidget* parent);
};

// The switch rules of the two-input devices: at least one input stays enabled, and AND logic
// has both inputs enabled. They run on the user's choices only.
class CSwitchDeviceDlg : public CRadioDeviceDlg {
    Q_OBJECT
public:
    using CRadioDeviceDlg::CRadioDeviceDlg;

protected:
    void OnSelChange(int box) override;
};

class CMagCfgDlg : public CSwitchDeviceDlg {
    Q_OBJECT
public:
    explicit CMagCfgDlg(QWidget* parent);
};

class CTFMCfgDlg : public CSwitchDeviceDlg {
    Q_OBJECT
public:
    explicit CTFMCfgDlg(QWidget* parent);
};

// Three visible settings; four more (AGC, MEMS fall and vibration, their logic) are loaded and
// stored but never shown.
class CGBDCfgDlg : public CRadioDeviceDlg {
    Q_OBJECT
public:
    explicit CGBDCfgDlg(QWidget* parent);
};

class CGasCfgDlg : public CRadioDeviceDlg {
    Q_OBJECT
public:
    explicit CGasCfgDlg(QWidget* parent);
};

class CFloodCfgDlg : public CRadioDeviceDlg {
    Q_OBJECT
public:
    explicit CFloodCfgDlg(QWidget* parent);
};
