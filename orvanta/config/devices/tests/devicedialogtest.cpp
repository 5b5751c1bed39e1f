/*
 * Resets the program model before each test, copies 5-byte records in and out of STAT, and plays
 * the user in a modal dialog. RunOpen starts the dialog and its action; the other helpers send
 * clicks and keys from within that action.
 */
#include "orvanta/config/devices/tests/devicedialogtest.h"

#include <cstring>

#include "orvanta/programmodel.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace st = paneldata::stat;

void DeviceDialogTest::SetUp() {
    ProgramTest::SetUp();
    ResetProgramModel(0);
}

namespace {

// Indexes are not checked; the caller must stay within the list.
uint8_t* RecordAt(uint32_t list, int index) {
    return paneldata::STAT + list + 5 * uint32_t(index);
}

}  // namespace

Record ZoneRecord(int zone) {
    Record r;
    std::memcpy(r.data(), RecordAt(st::RadioZonesConfig, zone), 5);
    return r;
}
void SetZoneRecord(int zone, const Record& record) {
    std::memcpy(RecordAt(st::RadioZonesConfig, zone), record.data(), 5);
}
Record OutputRecord(int output) {
    Record r;
    std::memcpy(r.data(), RecordAt(st::RadioOutputsConfig, output), 5);
    return r;
}
void SetOutputRecord(int output, const Record& record) {
    std::memcpy(RecordAt(st::RadioOutputsConfig, output), record.data(), 5);
}

int RunOpen(CDialogEx& dialog, const std::function<void()>& act) {
    // Registered before DoModal, which does not return until the dialog has ended.
    WhenShown([&dialog]() -> QWidget* { return dialog.isVisible() ? &dialog : nullptr; },
              [act](QWidget*) { act(); });
    return dialog.DoModal();
}

void ClickButton(CDialogEx& dialog, int id) {
    QTest::mouseClick(dialog.GetDlgItem(id), Qt::LeftButton);
}

void PressEsc(CDialogEx& dialog) {
    QWidget* focused = dialog.focusWidget();
    QTest::keyClick(focused ? focused : &dialog, Qt::Key_Escape);
}

// The index must be an existing option: past either end the arrow keys no longer move the
// selection and the loop would not finish.
void Choose(QComboBox* box, int index) {
    box->setFocus(Qt::MouseFocusReason);
    if (box->currentIndex() < 0)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
}
