#pragma once
// Helpers of the device dialog tests: a fresh program model per test, the records and tables
// the dialogs work on, and a user's clicks and keys while a dialog runs modally.

#include <QComboBox>
#include <QTest>
#include <array>
#include <cstdint>
#include <functional>

#include "orvanta/config/configstore.h"
#include "orvanta/platform/dialogex.h"
#include "orvanta/tests/testsupport.h"

class DeviceDialogTest : public ProgramTest {
protected:
    void SetUp() override;
};

using Record = std::array<uint8_t, 5>;
// Record index of the zone (output false) or output list in the program's STAT.
Record ZoneRecord(int zone);
void SetZoneRecord(int zone, const Record& record);
Record OutputRecord(int output);
void SetOutputRecord(int output, const Record& record);

// Runs the dialog modally; act runs once it is shown and must end it. Returns DoModal's result.
int RunOpen(CDialogEx& dialog, const std::function<void()>& act);
// A click on a push button of the dialog, as the user does it.
void ClickButton(CDialogEx& dialog, int id);
void PressEsc(CDialogEx& dialog);
// The user's choice in a drop-down list: the arrow keys from the shown option to index (from no
// selection, the first Down shows option 0).
void Choose(QComboBox* box, int index);
