#pragma once
// The function keys dialog: the keypad command of each of the keys A to D of one keypad.

#include "orvanta/config/devices/commandboxesdlg.h"

class CFuncButtonsDlg : public CCommandBoxesDlg {
    Q_OBJECT
public:
    static constexpr int kRows = 4;
    explicit CFuncButtonsDlg(QWidget* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Offset of key `key` (0 to 3, A to D) of keypad `keypad` in the configuration image.
    static uint32_t CellOffset(int key, int keypad);

    int m_keypadIndex = 0;

private:
    std::vector<CommandButtonRow> Rows() const;
};
