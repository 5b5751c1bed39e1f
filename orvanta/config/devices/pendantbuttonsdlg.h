#pragma once
// The pendant buttons dialog: the command of each of the four buttons of a user's pendant and
// of the two lower buttons pressed together.

#include "orvanta/config/devices/commandboxesdlg.h"

class CPendantButtonsDlg : public CCommandBoxesDlg {
    Q_OBJECT
public:
    static constexpr int kRows = 5;
    explicit CPendantButtonsDlg(QWidget* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Offset of button row `row` (0 to 4) of user `user` in the configuration image.
    static uint32_t CellOffset(int row, int user);

    int m_userIndex = 0;

private:
    std::vector<CommandButtonRow> Rows() const;
};
