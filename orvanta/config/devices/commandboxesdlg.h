#pragma once
// The base of the two dialogs that give a command to each button of a device: a row of a
// picture and a drop-down list per button, the lists holding the commands in code order, and
// the codes read from and written to a table of the working configuration image.

#include <QString>
#include <cstdint>
#include <vector>

#include "orvanta/customdlg.h"

class QComboBox;

struct CommandButtonRow {
    int icon;       // control id of the picture
    int image;      // its image resource
    int box;        // control id of the list
    uint32_t cell;  // offset of the button's code in the configuration image
};

class CCommandBoxesDlg : public CCustomDlg {
    Q_OBJECT
public:
    CCommandBoxesDlg(UINT templateId, QWidget* parent);

    void DoDataExchange(bool save) override;
    QComboBox* Box(int row) const { return m_boxes[size_t(row)]; }

    QString m_header;

protected:
    // Builds the template: the header, one row per button, OK at the bottom.
    void AddRows(int rowCount);
    // Fills every list with the names and selects each row's stored code (0 when it is none of
    // them); the lists get the shared Normal12 font.
    void LoadRows(const std::vector<CommandButtonRow>& rows, const std::vector<QString>& names);
    // Each row's code := its list's selection, 0 without one.
    void StoreRows(const std::vector<CommandButtonRow>& rows);
    static std::vector<CommandButtonRow> RowIds(int rowCount);

private:
    std::vector<QComboBox*> m_boxes;
};
