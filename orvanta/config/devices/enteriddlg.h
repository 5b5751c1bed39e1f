#pragma once
// The identifier dialog: the decimal identifier of a wireless device being enrolled and, for a
// keypad, the module it is reached through.

#include <QString>

#include "orvanta/customdlg.h"

inline constexpr int IDC_ENTER_ID_PROMPT = 1038;
inline constexpr int IDC_ENTER_ID_EDIT = 1039;
inline constexpr int IDC_ENTER_ID_RF_MODULE = 1122;
inline constexpr int IDC_ENTER_ID_CAN_MODULE = 1124;

// The identifiers a device can carry; 0 and 0xFFFFFF mean no device.
inline constexpr unsigned kFirstDeviceId = 1;
inline constexpr unsigned kLastDeviceId = 16777214;

class CEnterIdDlg : public CCustomDlg {
    Q_OBJECT
public:
    explicit CEnterIdDlg(QWidget* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(bool save) override;

    QString m_prompt;
    QString m_title;
    unsigned m_id = 0;
    // 0 RF module, 1 CAN bus module.
    int m_module = 0;
};
