#pragma once
// The base of the radio-device dialogs: one drop-down list per setting of a device's record,
// loaded from the record when the dialog opens and stored back by Done. Each dialog is a table
// of its settings; the base builds the template from it.

#include <QString>
#include <span>
#include <vector>

#include "orvanta/customdlg.h"
#include "paneldata/radiodevice.h"

class QComboBox;

inline constexpr int IDC_DEVICE_HEADER = 1038;

// One setting: its box and label, the label's panel text (0: the template label stays), the
// record field the box's index is stored in, and the box's options in index order.
struct RadioSetting {
    int box;
    int label;
    int labelText;
    const char* templateLabel;
    paneldata::RadioDeviceField field;
    std::span<const char* const> options;
    bool hidden = false;
};

class CRadioDeviceDlg : public CCustomDlg {
    Q_OBJECT
public:
    // titleText: the interface text of the window title. extraRows: rows the subclass adds
    // below the boxes.
    CRadioDeviceDlg(UINT templateId, int titleText, std::span<const RadioSetting> settings,
                    QWidget* parent, int extraRows = 0);

    BOOL OnInitDialog() override;
    // The zone dialogs: bytes 1 to 4 of the zone record cleared, then each box stored.
    void OnOK() override;
    void DoDataExchange(bool save) override;

    QComboBox* Box(int id) const;
    std::span<const RadioSetting> Settings() const { return m_settings; }

    // Text of static 1038, two lines; set by the caller.
    QString m_header;
    // The device's index in its list; set by the caller.
    int m_deviceIndex = 0;

protected:
    // A choice of the user in a box (not a selection set by the program).
    virtual void OnSelChange(int) {}
    // Top of row `row` in dialog units; rows count the visible settings first.
    static int RowTop(int row);
    // The value a box stores: its selection, or the value it was loaded with when it has none
    // (a stored value without an option must not turn into all ones).
    uint8_t ChosenValue(size_t setting) const;
    // Sets each box's field from the chosen values, in table order.
    void StoreBoxes();

private:
    std::span<const RadioSetting> m_settings;
    std::vector<QComboBox*> m_boxes;
    std::vector<uint8_t> m_loaded;
    int m_titleText;
};

// Clears the setting bytes 1 to 4 of a zone record (output false) or an output record; an index
// outside its list is ignored.
void ClearRadioDeviceSettings(int deviceIndex, bool output);
