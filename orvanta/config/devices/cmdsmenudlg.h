#pragma once
// The control-menu dialog: which keypad commands the menu of one keypad holds, and in which
// order. The list holds every command, the menu's ticked and first in menu order; Up and Down
// move the selected command.

#include <QString>

#include "orvanta/customdlg.h"

class CListCtrl;

inline constexpr int IDC_MENU_LIST = 1040;
inline constexpr int IDC_MENU_UP = 1004;
inline constexpr int IDC_MENU_DOWN = 1007;

class CCmdsMenuDlg : public CCustomDlg {
    Q_OBJECT
public:
    // Menu positions of a keypad; a menu shorter than that ends with kMenuEnd.
    static constexpr int kPositions = 31;
    static constexpr uint32_t kMenuEnd = 255;

    explicit CCmdsMenuDlg(QWidget* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id) override;
    void DoDataExchange(bool save) override;
    void OnUp();
    void OnDown();

    // Offset of menu position `position` of keypad `keypad` in the configuration image.
    static uint32_t CellOffset(int position, int keypad);

    CListCtrl* m_list;
    int m_keypadIndex = 0;
    QString m_header;

private:
    // Swaps the selected and focused item with its neighbour by step (-1 up, +1 down).
    void MoveSelected(int step);
};
