// The radio-device dialogs: what each shows of a record and what Done stores, the switch rules
// of the magnet and TFM dialogs, the output dialog's pulse times, and Esc.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <functional>
#include <memory>

#include "orvanta/config/devices/outputcfgdlg.h"
#include "orvanta/config/devices/radiozonedlgs.h"
#include "orvanta/config/devices/tests/devicedialogtest.h"

namespace {

// Zero-based index: zone 4 is the one that the headers below call "Radio Zone #5", as output 2 is
// "Radio Output #3".
constexpr int kZone = 4;
constexpr int kOutput = 2;

using MakeDialog = std::function<std::unique_ptr<CRadioDeviceDlg>()>;
template <class D>
MakeDialog Make() {
    // Gives back a factory and not a dialog, because the case tables are evaluated before a test
    // body runs and a QWidget can't be built without a QApplication. Each test then gets its own
    // fresh dialog.
    return [] { return std::make_unique<D>(nullptr); };
}

struct StoreCase {
    const char* name;
    MakeDialog make;
    // The five bytes as stored before the dialog opens. Byte 0 is a character that stays the same
    // through Done in each case below; the settings lie in bytes 1 to 4.
    Record before;
    // The user's choices before Done (none: Done at once).
    std::function<void(CRadioDeviceDlg&)> choose;
    Record after;
};

class RadioDialogStore : public DeviceDialogTest, public ::testing::WithParamInterface<StoreCase> {};

// Puts the record in place, opens the dialog on it, makes the user's choices and presses Done,
// then compares all five bytes. Comparing the whole record also catches a setting that spills into
// a neighbour's bits.
TEST_P(RadioDialogStore, DoneStoresTheBoxesInTableOrder) {
    const StoreCase& c = GetParam();
    SetZoneRecord(kZone, c.before);
    std::unique_ptr<CRadioDeviceDlg> dlg = c.make();
    // The index is set only after construction, so the dialog can't read its record in the
    // constructor; it has to do so when it opens.
    dlg->m_deviceIndex = kZone;
    dlg->m_header = QStringLiteral("Radio Zone #5\nDevice configuration");
    // The lambda runs while the dialog is open and has to end by closing it; RunOpen then returns
    // the dialog's result code.
    const int result = RunOpen(*dlg, [&] {
        // Cases with nullptr hold an empty std::function, and calling one would throw.
        if (c.choose)
            c.choose(*dlg);
        ClickButton(*dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(ZoneRecord(kZone), c.after);
}

// Most cases choose nothing, so they show what loading and storing alone do to a record. In the
// first, 0xFF in byte 1 comes back as 0x3F (bits 0 to 5) and 0xFF in byte 2 as 0x2E (bits 1, 2, 3
// and 5). GasSupervision shows a choice together with this clearing: index 3 is stored one bit up,
// as 0x06, while the stray 0xFF, 0x11 and 0x22 become 0.
INSTANTIATE_TEST_SUITE_P(
    Records, RadioDialogStore,
    ::testing::Values(
        // Bytes 3 and 4 are cleared; bytes 1 and 2 keep the PIR's fields only. The gain of 7
        // has no option and is stored as it was loaded.
        StoreCase{"PirBytesThreeAndFourCleared", Make<CPIRCfgDlg>(), {'1', 0xFF, 0xFF, 0x5A, 0xA5},
                  nullptr, {'1', 0x3F, 0x2E, 0, 0}},
        StoreCase{"PirUnselectedGainKept", Make<CPIRCfgDlg>(), {'1', 0x05, 0, 0, 0}, nullptr,
                  {'1', 0x05, 0, 0, 0}},
        StoreCase{"PirChosenGain", Make<CPIRCfgDlg>(), {'1', 0x02, 0, 0, 0},
                  [](CRadioDeviceDlg& d) { Choose(d.Box(1101), 4); }, {'1', 0x04, 0, 0, 0}},
        StoreCase{"CameraFivePicturesKept", Make<CCamPIRCfgDlg>(), {'7', 0, 0x04, 0, 0}, nullptr,
                  {'7', 0, 0x04, 0, 0}},
        StoreCase{"CameraQualityAndColour", Make<CCamPIRCfgDlg>(), {'7', 0, 0, 0, 0},
                  [](CRadioDeviceDlg& d) {
                      // The two choices fill five adjacent bits across bytes 3 and 4: three from
                      // the 7 and two from the 3, together 0x03 and 0xE0. Using the highest values
                      // shows that neither choice overwrites the other.
                      Choose(d.Box(1109), 7);
                      Choose(d.Box(1110), 3);
                  },
                  {'7', 0, 0, 0x03, 0xE0}},
        // The hidden glass-break settings pass through Done; MEMS fall (3) and vibration (2)
        // stay apart.
        StoreCase{"GlassBreakHiddenSettingsKept", Make<CGBDCfgDlg>(), {'6', 0x6C, 0x01, 0, 0},
                  nullptr, {'6', 0x6C, 0x01, 0, 0}},
        // A stored AND logic sets bits 1 and 2 with bit 0, which read as sensitivity 3.
        StoreCase{"GlassBreakAndLogicRaisesSensitivity", Make<CGBDCfgDlg>(), {'6', 0x03, 0, 0, 0},
                  nullptr, {'6', 0x07, 0, 0, 0}},
        StoreCase{"MagnetAndLogic", Make<CMagCfgDlg>(), {'2', 0x07, 0, 0, 0}, nullptr,
                  {'2', 0x07, 0, 0, 0}},
        // In the TFM record the AND logic sets bit 1 too, which no TFM field names.
        StoreCase{"TfmAndLogicExtraBit", Make<CTFMCfgDlg>(), {'<', 0x15, 0, 0, 0}, nullptr,
                  {'<', 0x17, 0, 0, 0}},
        StoreCase{"GasSupervision", Make<CGasCfgDlg>(), {'5', 0xFF, 0x00, 0x11, 0x22},
                  [](CRadioDeviceDlg& d) { Choose(d.Box(1098), 3); }, {'5', 0, 0x06, 0, 0}},
        StoreCase{"FloodLeds", Make<CFloodCfgDlg>(), {'8', 0, 0, 0, 0},
                  [](CRadioDeviceDlg& d) { Choose(d.Box(1096), 1); }, {'8', 0, 0x20, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The reverse direction of the store cases: known bytes go in and the option texts are read from
// the open boxes. Both dialogs leave by Esc, so neither writes to the zone they share.
TEST_F(DeviceDialogTest, StoredValuesShowTheirOptions) {
    SetZoneRecord(kZone, {'7', 0, 0x04, 0, 0});
    CCamPIRCfgDlg dlg(nullptr);
    dlg.m_deviceIndex = kZone;
    RunOpen(dlg, [&] {
        EXPECT_EQ(dlg.Box(1102)->currentText(), QStringLiteral(" 5"));
        EXPECT_EQ(dlg.Box(1106)->currentText(), QStringLiteral("30 sec"));
        PressEsc(dlg);
    });
    // Replaced only after the first dialog has closed, since both use the same zone. Byte 2 holds
    // 0x06, which is index 3 one bit up, shown as 4 minutes.
    SetZoneRecord(kZone, {'1', 0x05, 0x06, 0, 0});
    CPIRCfgDlg pir(nullptr);
    pir.m_deviceIndex = kZone;
    RunOpen(pir, [&] {
        EXPECT_EQ(pir.Box(1101)->currentIndex(), -1) << "a gain of 5 has no option";
        EXPECT_EQ(pir.Box(1098)->currentText(), QStringLiteral(" 4 min"));
        PressEsc(pir);
    });
}

// Stores no record first, since the title, labels and header checked here don't come from one.
TEST_F(DeviceDialogTest, TitleLabelsAndHeader) {
    CCamPIRCfgDlg dlg(nullptr);
    dlg.m_deviceIndex = kZone;
    dlg.m_header = QStringLiteral("Radio Zone #5\nDevice configuration");
    RunOpen(dlg, [&] {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Wireless Camera PIR Configuration"));
        EXPECT_EQ(dlg.GetDlgItemText(1038), dlg.m_header);
        EXPECT_EQ(dlg.GetDlgItemText(1082), QStringLiteral("LED(s) are Enable"));
        // The panel's "&" is doubled, so that the label shows it.
        auto* colour = dlg.DlgItem<QLabel>(1097);
        EXPECT_EQ(colour->text(), QStringLiteral("Color && Resolut."));
        // The buddy link ties the label to its box, so the right text beside the wrong box fails
        // here.
        EXPECT_EQ(colour->buddy(), dlg.Box(1110));
        EXPECT_EQ(dlg.GetBandCount(), 2);
        SavePictureWithCaption(&dlg, QStringLiteral("device_campir"));
        PressEsc(dlg);
    });
}

struct PictureCase {
    const char* name;
    MakeDialog make;
    const char* title;
    // How many boxes the user can see, which may be fewer than the dialog has settings: the
    // glass-break dialog also carries hidden ones.
    int visibleBoxes;
};

class RadioDialogLook : public DeviceDialogTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(RadioDialogLook, TitleBoxesAndPicture) {
    const PictureCase& c = GetParam();
    // All dialogs of the suite open on the same '1' record, so the title and the number of boxes
    // must follow from the dialog's class and not from byte 0.
    SetZoneRecord(kZone, {'1', 0, 0, 0, 0});
    std::unique_ptr<CRadioDeviceDlg> dlg = c.make();
    dlg->m_deviceIndex = kZone;
    dlg->m_header = QStringLiteral("Radio Zone #5\nDevice configuration");
    RunOpen(*dlg, [&] {
        EXPECT_EQ(dlg->windowTitle(), QString::fromLatin1(c.title));
        int visible = 0;
        // Adds each bool as 0 or 1. The count has to be taken while the dialog is open, because Qt
        // reports a child as not visible when its window is hidden.
        for (const RadioSetting& s : dlg->Settings()) visible += dlg->Box(s.box)->isVisible();
        EXPECT_EQ(visible, c.visibleBoxes);
        SavePictureWithCaption(dlg.get(), QStringLiteral("device_%1").arg(QLatin1String(c.name)));
        PressEsc(*dlg);
    });
}

// The case name serves twice: as the test's suffix and in the picture's name, so "pir" gives
// "device_pir". It must therefore be unique and hold only characters that gtest allows in test
// names.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, RadioDialogLook,
    ::testing::Values(PictureCase{"pir", Make<CPIRCfgDlg>(), "Wireless PIR Configuration", 5},
                      PictureCase{"magnet", Make<CMagCfgDlg>(), "Wireless Magnet Configuration", 5},
                      PictureCase{"tfm", Make<CTFMCfgDlg>(), "Wireless TFM Detector Configuration", 5},
                      PictureCase{"glassbreak", Make<CGBDCfgDlg>(),
                                  "Wireless Glass-break Detector Configuration", 3},
                      PictureCase{"gas", Make<CGasCfgDlg>(), "Wireless Gas Detector Configuration", 2},
                      PictureCase{"flood", Make<CFloodCfgDlg>(),
                                  "Wireless Flood Detector Configuration", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The record holds bits that Done would clear, as the first store case shows. Any store on Esc
// would therefore change it, even one that lost the new gain.
TEST_F(DeviceDialogTest, EscLeavesTheRecord) {
    const Record before = {'1', 0xFF, 0xFF, 0x5A, 0xA5};
    SetZoneRecord(kZone, before);
    CPIRCfgDlg dlg(nullptr);
    dlg.m_deviceIndex = kZone;
    const int result = RunOpen(dlg, [&] {
        Choose(dlg.Box(1101), 0);
        PressEsc(dlg);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(ZoneRecord(kZone), before);
}

// The switch rules: start selections (internal, external, logic), one choice, the result.
struct RuleCase {
    const char* name;
    // Picks the dialog: true for the TFM, false for the magnet.
    bool tfm;
    // Selections of boxes 1099, 1100 and 1101, in that order; the result below uses the same
    // order.
    std::array<int, 3> start;
    int box;
    int index;
    std::array<int, 3> result;
};

class SwitchRules : public DeviceDialogTest, public ::testing::WithParamInterface<RuleCase> {};

// Sets the three boxes to the start, makes one choice as the user would and reads all three back.
// No record or index is needed, because the start replaces whatever the boxes showed on opening.
TEST_P(SwitchRules, ChoiceOfTheUser) {
    const RuleCase& c = GetParam();
    std::unique_ptr<CRadioDeviceDlg> dlg;
    if (c.tfm)
        dlg = std::make_unique<CTFMCfgDlg>(nullptr);
    else
        dlg = std::make_unique<CMagCfgDlg>(nullptr);
    RunOpen(*dlg, [&] {
        // setCurrentIndex moves a box without emitting QComboBox's activated signal, which stands
        // for a user's choice; the one choice under test goes through Choose.
        for (int i = 0; i < 3; ++i) dlg->Box(1099 + i)->setCurrentIndex(c.start[size_t(i)]);
        Choose(dlg->Box(c.box), c.index);
        const std::array<int, 3> shown = {dlg->Box(1099)->currentIndex(),
                                          dlg->Box(1100)->currentIndex(),
                                          dlg->Box(1101)->currentIndex()};
        EXPECT_EQ(shown, c.result);
        PressEsc(*dlg);
    });
}

// Disabling one switch enables the other and takes the logic back to 0, so {0, 1, 0} with external
// set to 0 gives {1, 0, 0}. Choosing AND enables both. In the TFM dialog the second box has a
// further option, 2 for temperature; AND moves that box to 1, the magnet.
INSTANTIATE_TEST_SUITE_P(
    Choices, SwitchRules,
    ::testing::Values(
        RuleCase{"MagnetInternalDisabled", false, {1, 0, 1}, 1099, 0, {0, 1, 0}},
        RuleCase{"MagnetExternalDisabled", false, {0, 1, 0}, 1100, 0, {1, 0, 0}},
        RuleCase{"MagnetAnd", false, {0, 1, 0}, 1101, 1, {1, 1, 1}},
        RuleCase{"MagnetEnabledChangesNothingElse", false, {0, 1, 0}, 1099, 1, {1, 1, 0}},
        RuleCase{"TfmExternalDisabled", true, {0, 2, 0}, 1100, 0, {1, 0, 0}},
        RuleCase{"TfmAndTakesTheMagnet", true, {1, 0, 0}, 1101, 1, {1, 1, 1}},
        RuleCase{"TfmTemperatureChangesNothingElse", true, {1, 1, 0}, 1100, 2, {1, 2, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceDialogTest, LoadingRunsNoRule) {
    // Both switches disabled with AND logic: shown as stored, as no choice was made.
    SetZoneRecord(kZone, {'2', 0x01, 0, 0, 0});
    CMagCfgDlg dlg(nullptr);
    dlg.m_deviceIndex = kZone;
    RunOpen(dlg, [&] {
        // Had the AND rule run while loading, both switches would show 1, as in the MagnetAnd
        // case.
        EXPECT_EQ(dlg.Box(1099)->currentIndex(), 0);
        EXPECT_EQ(dlg.Box(1100)->currentIndex(), 0);
        EXPECT_EQ(dlg.Box(1101)->currentIndex(), 1);
        PressEsc(dlg);
    });
}

class OutputDialog : public DeviceDialogTest {
protected:
    // Sends real key events, so that the edit's input filter sees each character;
    // QLineEdit::setText would bypass a validator.
    void TypeInto(int id, const QString& text) {
        auto* edit = dlg.DlgItem<QLineEdit>(id);
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        // The old text is deleted by its own key press, because an empty new text sends no keys
        // and would otherwise leave the loaded value standing.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    COutputCfgDlg dlg{nullptr};
};

// With all bits of bytes 1 and 2 set, Done keeps only 0x38 and 0x20. Bytes 3 and 4 are the on and
// off times, one byte each, so 255 is the largest time that fits. Only the on time is retyped; the
// 20 must come through untouched.
TEST_F(OutputDialog, LoadsAndStoresItsFourFields) {
    SetOutputRecord(kOutput, {'W', 0xFF, 0xFF, 10, 20});
    dlg.m_deviceIndex = kOutput;
    dlg.m_header = QStringLiteral("Radio Output #3\nDevice configuration");
    const int result = RunOpen(dlg, [&] {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Wireless Relay Board Configuration"));
        EXPECT_EQ(dlg.GetDlgItemText(1082), QStringLiteral("Flash LED(s) state : "));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_PULSE_ON_TIME), QStringLiteral("10"));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_PULSE_OFF_TIME), QStringLiteral("20"));
        EXPECT_EQ(dlg.Box(1097)->currentText(), QStringLiteral(" 60 min"));
        SavePictureWithCaption(&dlg, QStringLiteral("device_output"));
        TypeInto(IDC_PULSE_ON_TIME, QStringLiteral("255"));
        ClickButton(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(OutputRecord(kOutput), (Record{'W', 0x38, 0x20, 255, 20}));
}

// Characters other than digits are dropped one by one and the rest is kept, so a minus sign can't
// get into the field at all.
TEST_F(OutputDialog, DigitsOnly) {
    dlg.m_deviceIndex = kOutput;
    RunOpen(dlg, [&] {
        TypeInto(IDC_PULSE_OFF_TIME, QStringLiteral("1a-2 3"));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_PULSE_OFF_TIME), QStringLiteral("123"));
        PressEsc(dlg);
    });
}

struct RefusedCase {
    const char* name;
    // The field that gets the text, and also the one that must have the focus after the refusal.
    int edit;
    const char* typed;
    const char* message;
};

class OutputRefusal : public OutputDialog, public ::testing::WithParamInterface<RefusedCase> {};

// Done with a bad time must show one message owned by the dialog, return the focus to the field
// and store nothing. The record is compared while the dialog is still open and again after Esc, so
// a late store is caught too.
TEST_P(OutputRefusal, DialogStaysOpenAndRecordUnchanged) {
    const RefusedCase& c = GetParam();
    const Record before = {'W', 0x08, 0x20, 7, 9};
    SetOutputRecord(kOutput, before);
    dlg.m_deviceIndex = kOutput;
    const int result = RunOpen(dlg, [&] {
        TypeInto(c.edit, QString::fromLatin1(c.typed));
        ClickButton(dlg, IDOK);
        EXPECT_TRUE(dlg.isVisible());
        // ASSERT and not EXPECT, since the next lines index the first box and there may be none.
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(boxes.Boxes()[0].owner, &dlg);
        EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(c.edit));
        EXPECT_EQ(OutputRecord(kOutput), before);
        PressEsc(dlg);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(OutputRecord(kOutput), before);
}

// 256 is the first value past a byte. 4294967296 is 2 to the power 32, which would become 0 in 32
// bits and pass as valid if the range were checked after narrowing. An empty field gets a message
// of its own.
INSTANTIATE_TEST_SUITE_P(
    Values, OutputRefusal,
    ::testing::Values(
        RefusedCase{"OnTime256", IDC_PULSE_ON_TIME, "256", "Please enter an integer between 0 and 255."},
        RefusedCase{"OffTimeEmpty", IDC_PULSE_OFF_TIME, "", "Please enter a positive integer."},
        RefusedCase{"OnTimeWrapsInThirtyTwoBits", IDC_PULSE_ON_TIME, "4294967296",
                    "Please enter an integer between 0 and 255."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
