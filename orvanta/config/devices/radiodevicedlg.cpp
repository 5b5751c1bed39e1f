/*
 * Builds a settings dialog from a table of settings, one label and list each, and moves the values
 * between the lists and a device's record. OnInitDialog keeps the stored values in m_loaded, OnOK
 * clears the record and StoreBoxes writes it anew. m_settings, m_boxes and m_loaded share one
 * index, hidden settings included. The table is held as a span, so it must outlive the dialog.
 */
#include "orvanta/config/devices/radiodevicedlg.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstring>

#include "orvanta/config/devices/paneltext.h"
#include "orvanta/interfacetexts.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

// Template geometry in dialog units.
constexpr int kWidth = 236;
constexpr int kFirstRow = 30;
constexpr int kRowStep = 16;
constexpr int kLabelWidth = 124;
constexpr int kBoxLeft = 134;
constexpr int kBoxWidth = 96;

}  // namespace

// Does nothing for an index outside the chosen list.
void ClearRadioDeviceSettings(int deviceIndex, bool output) {
    const int count = output ? paneldata::kRadioOutputCount : paneldata::kRadioZoneCount;
    if (deviceIndex < 0 || deviceIndex >= count)
        return;
    const uint32_t list =
        output ? paneldata::stat::RadioOutputsConfig : paneldata::stat::RadioZonesConfig;
    // Records are 5 bytes long and the first byte is kept: for device 2 bytes 11 to 14 of the list
    // become 0.
    std::memset(paneldata::STAT + list + 5 * uint32_t(deviceIndex) + 1, 0, 4);
}

int CRadioDeviceDlg::RowTop(int row) {
    return kFirstRow + kRowStep * row;
}

CRadioDeviceDlg::CRadioDeviceDlg(UINT templateId, int titleText,
                                 std::span<const RadioSetting> settings, QWidget* parent,
                                 int extraRows)
    : CCustomDlg(templateId, parent), m_settings(settings), m_titleText(titleText) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetDialogFont(QStringLiteral("Tahoma"), 9);
    auto* header = new QLabel;
    header->setAlignment(Qt::AlignCenter);
    AddControl(IDC_DEVICE_HEADER, header, 4, 4, kWidth - 8, 20);
    int row = 0;
    for (const RadioSetting& s : m_settings) {
        // Hidden settings stand at the first row's place, under the header.
        const int top = RowTop(s.hidden ? 0 : row);
        auto* label = new QLabel(QString::fromLatin1(s.templateLabel));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* box = new QComboBox;
        for (const char* option : s.options) box->addItem(QString::fromLatin1(option));
        label->setBuddy(box);
        AddControl(s.label, label, 4, top + 1, kLabelWidth, 11);
        AddControl(s.box, box, kBoxLeft, top, kBoxWidth, 12);
        // A hidden setting takes up no row but keeps its list, so its value is loaded and stored
        // like the others.
        if (s.hidden) {
            label->hide();
            box->hide();
        } else {
            ++row;
        }
        const int id = s.box;
        // activated comes from the user's choice only, so selecting the stored values in
        // OnInitDialog does not call OnSelChange. The id is captured by value because the loop
        // variable is gone by then.
        connect(box, &QComboBox::activated, this, [this, id] { OnSelChange(id); });
        m_boxes.push_back(box);
    }
    // Two visible settings and two extra rows put Done at 30 + 64 + 6 = 100 and make the template
    // 122 high.
    const int doneTop = RowTop(row + extraRows) + 6;
    auto* done = new QPushButton(QStringLiteral("Done"));
    done->setDefault(true);
    AddControl(IDOK, done, (kWidth - 56) / 2, doneTop, 56, 15);
    SetTemplateSize(kWidth, doneTop + 22);
    m_loaded.assign(m_settings.size(), 0);
}

QComboBox* CRadioDeviceDlg::Box(int id) const {
    return DlgItem<QComboBox>(id);
}

void CRadioDeviceDlg::DoDataExchange(bool save) {
    if (save)
        m_header = GetDlgItemText(IDC_DEVICE_HEADER);
    else
        SetDlgItemText(IDC_DEVICE_HEADER, m_header);
}

BOOL CRadioDeviceDlg::OnInitDialog() {
    CCustomDlg::OnInitDialog();
    setWindowTitle(InterfaceText(m_titleText));
    for (const RadioSetting& s : m_settings) {
        // A setting with text number 0 keeps its template label.
        if (s.labelText == 0)
            continue;
        QString text = PanelString(s.labelText);
        // A label shows "&" as a mnemonic mark; the panel's "&" is meant as the character.
        if (s.labelText == 848)
            text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        SetDlgItemText(s.label, text);
    }
    for (size_t i = 0; i < m_settings.size(); ++i) {
        m_loaded[i] = paneldata::GetRadioDeviceField(m_deviceIndex, m_settings[i].field);
        const int value = m_loaded[i];
        // A value beyond the list, such as 9 among 8 options, leaves the list without a selection
        // instead of showing a wrong option.
        m_boxes[i]->setCurrentIndex(value < m_boxes[i]->count() ? value : -1);
    }
    const CRect done = GetControlRect(IDOK);
    const CRect client = GetClientRect();
    AddBand(0, done.top - 5, client.Width(), client.Height() - done.top + 5);
    AddBand(0, 0, client.Width(), GetControlRect(IDC_DEVICE_HEADER).bottom + 5);
    return TRUE;
}

// Without a selection the loaded value is returned: the 9 from above is stored again as 9 unless
// the user picks an option.
uint8_t CRadioDeviceDlg::ChosenValue(size_t setting) const {
    const int index = m_boxes[setting]->currentIndex();
    return index >= 0 ? uint8_t(index) : m_loaded[setting];
}

void CRadioDeviceDlg::StoreBoxes() {
    for (size_t i = 0; i < m_settings.size(); ++i)
        paneldata::SetRadioDeviceField(m_deviceIndex, m_settings[i].field, ChosenValue(i));
}

void CRadioDeviceDlg::OnOK() {
    // Clearing first also zeroes whatever in those 4 bytes no setting covers. No loaded value is
    // lost, as StoreBoxes takes its values from the lists and m_loaded, not from the record. The
    // false selects the zone list, so a dialog for outputs needs its own OnOK.
    ClearRadioDeviceSettings(m_deviceIndex, false);
    StoreBoxes();
    CCustomDlg::OnOK();
}
