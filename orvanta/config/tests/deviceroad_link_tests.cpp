// Wireless devices end to end, as a user works with them: the program with the real link
// library against the panel simulator, the configuration editor reached through the main
// window's Configuration button, device buttons pressed in the editor, the dialogs answered
// with clicks and keys, and Send.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "orvanta/config/configitemnumbers.h"
#include "orvanta/config/configmodedlg.h"
#include "orvanta/config/devices/enteriddlg.h"
#include "orvanta/config/devices/outputcfgdlg.h"
#include "orvanta/config/devices/radiozonedlgs.h"
#include "orvanta/config/tests/editorfixture.h"
#include "orvanta/config/tests/itemtablewalk.h"
#include "orvanta/enterpass.h"
#include "orvanta/mainbuttons.h"
#include "orvanta/orvanta.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/sharedfonts.h"
#include "orvanta/tests/linkfixture.h"
#include "paneldata/devicelists.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"
#include "testing/panelsim/panelcommands.h"
#include "testing/panelsim/paneldevices.h"
#include "testing/panelsim/panelsimulator.h"

namespace {

using namespace std::chrono_literals;
namespace st = paneldata::stat;
namespace cfg = paneldata::cfg;

// The simulator is started with these two codes and the prompts are answered with the same ones,
// so they must stay in step.
constexpr const char* kInstaller = "5555";
constexpr const char* kUser = "1234";
// The deletion test writes only the two low bytes of kPir and kKeypad into the lists, so both must
// stay below 65536.
constexpr uint32_t kPir = 4242;
constexpr uint32_t kPendant = 3003;
constexpr uint32_t kRelay = 2001;
constexpr uint32_t kKeypad = 5005;

// Reads three bytes, low byte first: D1 07 00 gives 0xD1 + 0x0700 = 2001. The bounds are not
// checked, so offset + 2 must lie inside the vector.
uint32_t IdAt(const std::vector<uint8_t>& bytes, uint32_t offset) {
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16;
}

// A copy of n bytes, for comparing a whole record at once; offset + n must not pass the end of the
// vector.
std::vector<uint8_t> Bytes(const std::vector<uint8_t>& bytes, uint32_t offset, uint32_t n) {
    return std::vector<uint8_t>(bytes.begin() + offset, bytes.begin() + offset + n);
}

// Skips entries that are not shown, even when the number matches. An unknown number gives a null
// item and -1 for the places, which Press turns into a test failure.
PlacedItem PlaceOf(int number) {
    for (const PlacedItem& p : AllItems(ConfigItemTable))
        if (IsItemNumber(p.item, number) && p.item->shown)
            return p;
    return {-1, -1, -1, nullptr};
}

// Deletes the selected old text before typing, so the field ends up with the new text alone. The
// cast is unchecked: the widget passed must be a QLineEdit.
void TypeInto(QWidget* edit, const QString& text) {
    auto* line = static_cast<QLineEdit*>(edit);
    line->setFocus(Qt::MouseFocusReason);
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, text);
}

// Ties the simulated panel, its wireless devices and the real program together. A test visits the
// editor through InEditor, once or several times, and what one visit has sent is looked up in the
// panel's model or in the next visit.
class DeviceRoad : public MainWindowLinkTest {
protected:
    void SetUp() override {
        // Stops here if the base could not be set up, since all that follows builds on it.
        ASSERT_NO_FATAL_FAILURE(MainWindowLinkTest::SetUp());
        StartPanel({}, kInstaller, kUser);
        // Built on the running panel, so StartPanel has to come first.
        devices = std::make_unique<panelsim::PanelDevices>(*panel);
        // Only these two are in the air from the start, with the types the panel is expected to
        // report for them; a test that needs other types adds its own devices.
        devices->AddDeviceInAir(kPir, '1');
        devices->AddDeviceInAir(kRelay, 'W');
    }
    void TearDown() override {
        // The main window goes first, then the devices, which were built on the panel and so must
        // be gone before the base takes its own parts down.
        main.reset();
        devices.reset();
        MainWindowLinkTest::TearDown();
    }
    // Enters configuration mode with the codes, runs work in the open editor, closes it.
    void InEditor(const std::function<void(CConfigModeDlg*, EditorDriver&)>& work) {
        // Supplied before configuration mode is entered, because the prompts come up on the way
        // in: installer code first, then user code.
        AnswerCodePrompts({kInstaller, kUser});
        // Drops the frames of earlier steps, so what is received from here on belongs to this
        // visit.
        panel->ClearReceived();
        ASSERT_NO_FATAL_FAILURE(InConfigMode([&](CConfigModeDlg* editor) {
            RunEditorEvents();
            EditorDriver user(editor);
            work(editor, user);
            // A failed ASSERT inside work leaves only that function, so the editor is still closed
            // here and the test does not hang in it.
            QTest::keyClick(editor, Qt::Key_Escape);
        }));
        // The editor's close left configuration mode; the next entry starts after the panel
        // saw the exit.
        ASSERT_TRUE(WaitForConfigModeExit());
    }
    // Takes the driver as an argument because each visit to the editor makes a new one. A failed
    // ASSERT ends only this call, not the test.
    static void Press(EditorDriver& user, int number, int col) {
        const PlacedItem place = PlaceOf(number);
        ASSERT_NE(place.item, nullptr) << number;
        user.SelectPage(place.section, place.page);
        const int row = user.RowOf(number, col);
        ASSERT_GE(row, 0) << "item " << number << " column " << col;
        user.ClickCell(row, col);
    }
    // Learns the device of the button with the identifier typed (on the CAN bus module).
    static void Learn(EditorDriver& user, int number, int col, uint32_t id, bool can = false) {
        // Waits for the dialog before the button is pressed. The identifier and the module choice
        // are captured by value, so the handler does not depend on the arguments of Learn still
        // being alive.
        WhenShown(FindShown<CEnterIdDlg>, [id, can](QWidget* w) {
            auto* dlg = static_cast<CEnterIdDlg*>(w);
            if (can)
                QTest::mouseClick(dlg->GetDlgItem(IDC_ENTER_ID_CAN_MODULE), Qt::LeftButton);
            TypeInto(dlg->GetDlgItem(IDC_ENTER_ID_EDIT), QString::number(id));
            QTest::mouseClick(dlg->GetDlgItem(IDOK), Qt::LeftButton);
        });
        Press(user, number, col);
    }
    // The drawn Send button, clicked; the question answered Yes.
    void Send(CConfigModeDlg* editor) {
        // Prepared before the click, so the question finds its answer.
        boxes.Answer(IDYES);
        // The count before the click; the wait below looks for a rise above it, so a configuration
        // stored by an earlier send cannot pass for this one.
        const size_t stored = commands->ConfigurationsStored();
        // The button is painted by the editor and is no widget of its own, so the pointer is aimed
        // at the centre of its rectangle and the click goes to the editor.
        const QPoint centre = editor->GetButtonRect(3).ToQRect().center();
        // The button lights under the pointer only when it arrives there.
        QTest::mouseMove(editor, QPoint(5, editor->height() - 5));
        QTest::mouseMove(editor, centre);
        QTest::mouseClick(editor, Qt::LeftButton, {}, centre);
        ASSERT_TRUE(WaitFor([&] { return commands->ConfigurationsStored() > stored; }, 10000))
            << "boxes: " << BoxTexts() << " button state " << editor->GetButtonState(3)
            << " sent " << int(editor->m_configSent);
    }
    // Returns a copy of the panel's list as it is now. A test that waits for a change must call
    // this again in each check, as the WaitFor conditions do.
    std::vector<uint8_t> PanelStat() const { return panel->model().Structure(paneldata::kSTAT); }
    std::vector<uint8_t> PanelCfg() const { return panel->model().Structure(paneldata::kCFG); }

    // Created in SetUp once the panel runs, and released in TearDown before the panel's fixture.
    std::unique_ptr<panelsim::PanelDevices> devices;
};

TEST_F(DeviceRoad, LearntZoneAndPendantReachThePanelAndTheZoneDialogShowsItsRecord) {
    ConnectAsAdministrator();
    InEditor([&](CConfigModeDlg* editor, EditorDriver& user) {
        Learn(user, kItemNoLearnRadioZone, 4, kPir);
        Learn(user, kItemNoLearnPendant, 2, kPendant);
        Send(editor);
    });
    const std::vector<uint8_t> stat = PanelStat();
    // Zone 5 is column 4, so its identifier is at 3 * 4 = 12 and its record at 5 * 4 = 20. The
    // pendant in column 2 has its identifier at 3 * 2 = 6.
    EXPECT_EQ(IdAt(stat, st::RadioZoneIDsList + 12), kPir);
    EXPECT_EQ(IdAt(stat, st::PendantIDsList + 6), kPendant);
    EXPECT_EQ(stat[st::RadioZonesConfig + 20], '1') << "the panel learnt a PIR";
    const std::vector<uint8_t> image = PanelCfg();
    // A learn also has to switch the device on in the configuration: bit 4 for zone 5, bit 2 for
    // the third pendant, and the zone's 32-bit link word at 4 * 4 = 16.
    EXPECT_TRUE(paneldata::Load32(image.data() + cfg::Zone_is_Active) & (1u << 4));
    EXPECT_EQ(paneldata::Load32(image.data() + cfg::alt_flags_zone_link + 16), 1u);
    EXPECT_TRUE(paneldata::Load32(image.data() + cfg::Pendant_User) & (1u << 2));

    // The PIR's settings as the panel keeps them: a gain of 2.
    std::vector<uint8_t> panelStat = PanelStat();
    // The second byte of zone 5's record. It is changed in a copy, written back to the panel's
    // model and then sent as device lists, so that the program learns of it as well.
    panelStat[st::RadioZonesConfig + 21] = 0x02;
    panel->model().SetStructure(paneldata::kSTAT, panelStat);
    ASSERT_TRUE(panelsim::SendDeviceLists(*panel));
    InEditor([&](CConfigModeDlg* editor, EditorDriver& user) {
        // Proves that the handler ran; if the dialog never opened, the expectations inside it
        // would be passed over silently.
        bool shown = false;
        WhenShown(FindShown<CPIRCfgDlg>, [&](QWidget* w) {
            auto* dlg = static_cast<CPIRCfgDlg*>(w);
            shown = true;
            EXPECT_EQ(dlg->Box(1101)->currentText(), QStringLiteral(" 2"));
            QComboBox* gain = dlg->Box(1101);
            gain->setFocus(Qt::MouseFocusReason);
            // Two steps down from 2 select 4, the value the panel must hold at the end.
            QTest::keyClick(gain, Qt::Key_Down);
            QTest::keyClick(gain, Qt::Key_Down);
            SavePictureWithCaption(dlg, QStringLiteral("deviceroad_pir"));
            QTest::mouseClick(dlg->GetDlgItem(IDOK), Qt::LeftButton);
        });
        Press(user, kItemNoZoneDevice, 4);
        EXPECT_TRUE(shown);
        Send(editor);
    });
    // Send waits only until the configuration is stored; the device record is a separate list, so
    // its arrival is waited for here.
    EXPECT_TRUE(WaitFor([&] { return PanelStat()[st::RadioZonesConfig + 21] == 0x04; }));
}

TEST_F(DeviceRoad, RelayBoardPulseTimesRoundTrip) {
    ConnectAsAdministrator();
    InEditor([&](CConfigModeDlg* editor, EditorDriver& user) {
        Learn(user, kItemNoLearnRadioOutput, 2, kRelay);
        Send(editor);
    });
    // Without the type reported by the panel the next visit would have no relay board settings to
    // open, so the test stops here.
    ASSERT_EQ(PanelStat()[st::RadioOutputsConfig + 10], 'W');
    InEditor([&](CConfigModeDlg* editor, EditorDriver& user) {
        WhenShown(FindShown<COutputCfgDlg>, [](QWidget* w) {
            auto* dlg = static_cast<COutputCfgDlg*>(w);
            // Output 3 is column 2, with its record at offset 10. The two times are the fourth and
            // fifth bytes of that record, looked up below at 13 and 14.
            TypeInto(dlg->GetDlgItem(IDC_PULSE_ON_TIME), QStringLiteral("30"));
            TypeInto(dlg->GetDlgItem(IDC_PULSE_OFF_TIME), QStringLiteral("40"));
            SavePictureWithCaption(dlg, QStringLiteral("deviceroad_relay_board"));
            QTest::mouseClick(dlg->GetDlgItem(IDOK), Qt::LeftButton);
        });
        Press(user, kItemNoOutputDevice, 2);
        Send(editor);
    });
    EXPECT_TRUE(WaitFor([&] {
        // One copy serves both comparisons, so the two bytes are judged from the same state of the
        // list.
        const std::vector<uint8_t> s = PanelStat();
        return s[st::RadioOutputsConfig + 13] == 30 && s[st::RadioOutputsConfig + 14] == 40;
    }));
    // Read back and left with Esc, the dialog marks nothing: the editor's close asks nothing.
    const size_t asked = boxes.Boxes().size();
    InEditor([&](CConfigModeDlg*, EditorDriver& user) {
        // Filled by the handler; if the dialog does not open they stay empty and the comparisons
        // below fail.
        QString on, off;
        WhenShown(FindShown<COutputCfgDlg>, [&](QWidget* w) {
            auto* dlg = static_cast<COutputCfgDlg*>(w);
            on = dlg->GetDlgItemText(IDC_PULSE_ON_TIME);
            off = dlg->GetDlgItemText(IDC_PULSE_OFF_TIME);
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        Press(user, kItemNoOutputDevice, 2);
        EXPECT_EQ(on, QStringLiteral("30"));
        EXPECT_EQ(off, QStringLiteral("40"));
    });
    // The visit with Esc must have added no box, neither in the dialog nor when the editor closed.
    EXPECT_EQ(boxes.Boxes().size(), asked) << BoxTexts();
}

TEST_F(DeviceRoad, KeypadPairedOnTheCanBusReachesTheKeypadList) {
    ConnectAsAdministrator();
    InEditor([&](CConfigModeDlg* editor, EditorDriver& user) {
        Learn(user, kItemNoPairKeypad, 1, kKeypad, true);
        Send(editor);
    });
    const std::vector<uint8_t> stat = PanelStat();
    // A keypad's entry is 8 bytes long, so column 1 starts at offset 8: the module comes first and
    // the identifier begins at the fifth byte, offset 12.
    EXPECT_EQ(stat[st::KeypadIDsList + 8], 1) << "the CAN bus module";
    EXPECT_EQ(IdAt(stat, st::KeypadIDsList + 12), kKeypad);
}

TEST_F(DeviceRoad, DeletingZone5AndKeypad3TalksToThePanelAndTheNextSendWritesTheClearedRecords) {
    // The devices are put into the panel's model before the program connects, so the test begins
    // with them already learnt and needs no learn of its own.
    std::vector<uint8_t> learnt = PanelStat();
    learnt[st::RadioZoneIDsList + 12] = uint8_t(kPir);
    learnt[st::RadioZoneIDsList + 13] = uint8_t(kPir >> 8);
    learnt[st::RadioZonesConfig + 20] = '1';
    // A settings byte other than zero, so that clearing only the type would not be enough to pass.
    learnt[st::RadioZonesConfig + 21] = 0x5A;
    // Keypad 3 on the RF module.
    const uint32_t keypad3 = st::KeypadIDsList + 16;
    // Clears the whole entry first, which leaves 0 in the module byte; then 5005 (0x138D) goes in
    // as 8D 13 from the fifth byte.
    std::fill_n(learnt.begin() + keypad3, 8, uint8_t(0));
    learnt[keypad3 + 4] = uint8_t(kKeypad);
    learnt[keypad3 + 5] = uint8_t(kKeypad >> 8);
    panel->model().SetStructure(paneldata::kSTAT, learnt);
    ConnectAsAdministrator();
    InEditor([&](CConfigModeDlg* editor, EditorDriver& user) {
        // The deletion's frames the panel received: structure * 10000 + offset, and value.
        const auto conversation = [&] {
            std::vector<std::pair<int, uint32_t>> frames;
            for (const panelsim::SimFrame& f : panel->Received()) {
                // Lets through only the frames that belong to a deletion. A frame of structure 1
                // at offset 2296 is listed as 12296, and the request counts only if bit 3 of its
                // value is set.
                const bool stat = f.structure == 1 && (f.offset == 72 || f.offset == 2296 || f.offset == 80);
                const bool request = f.structure == 17 && f.offset == 0 && (f.value() & 8);
                if (stat || request)
                    frames.push_back({f.structure * 10000 + f.offset, f.value()});
            }
            return frames;
        };
        // No: only the target reached the panel.
        panel->ClearReceived();
        boxes.Answer(IDNO);
        Press(user, 179, 4);
        Link().SetAreaDelinquencyAlarm(0);  // a mark behind everything sent before
        // That nothing more was sent cannot be waited for directly. This frame is sent after the
        // answer No, so once it has arrived, anything the deletion sent before it would be in the
        // list too. Its offset is not among those listed.
        ASSERT_TRUE(panel->WaitForFrame([](const auto& f) { return f.structure == 1 && f.offset == 848; }, 5s));
        EXPECT_EQ(conversation(), (std::vector<std::pair<int, uint32_t>>{{10072, 2}}));
        EXPECT_EQ(devices->DeletionsDone(), 0u);

        // Yes: target, index, state and request in that order; the panel drops the device.
        panel->ClearReceived();
        boxes.Answer(IDYES);
        Press(user, 179, 4);
        // Waits for at least four frames; the exact comparison below then also catches a surplus
        // one or a wrong order.
        ASSERT_TRUE(WaitFor([&] { return conversation().size() >= 4; }));
        EXPECT_EQ(devices->DeletionsDone(), 1u);
        // The index sent is 4, counted from 0, for the zone the user knows as 5.
        EXPECT_EQ(conversation(), (std::vector<std::pair<int, uint32_t>>{
                                      {10072, 2}, {12296, 4}, {10080, 4}, {170000, 8}}));
        EXPECT_EQ(IdAt(PanelStat(), st::RadioZoneIDsList + 12), 0u);
        // All five bytes must be zero, the settings byte 0x5A included.
        const std::vector<uint8_t> noRecord(5, 0);
        EXPECT_EQ(Bytes(PanelStat(), st::RadioZonesConfig + 20, 5), noRecord) << "zone 5";

        // Keypad 3: no keypad there any more, its identifier zero, on the panel and in the
        // editor's lists.
        boxes.Answer(IDYES);
        Press(user, kItemNoRemoveKeypad, 2);
        // The count runs on from the zone's deletion, so 2 means that the keypad's deletion is
        // done as well.
        ASSERT_TRUE(WaitFor([&] { return devices->DeletionsDone() == 2; }));
        // The first seven bytes of the 8-byte entry: the mark for no keypad, then zeros through
        // the identifier. The eighth byte is not compared.
        const std::vector<uint8_t> noKeypad{paneldata::kNoKeypad, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(Bytes(PanelStat(), keypad3, 7), noKeypad);
        const std::vector<uint8_t> program(paneldata::STAT, paneldata::STAT + paneldata::kStatSize);
        EXPECT_EQ(Bytes(program, keypad3, 7), noKeypad);

        // Ensures that the frames found below come from this send and not from the deletions.
        panel->ClearReceived();
        Send(editor);
        panelsim::SimFrame list;
        ASSERT_TRUE(panel->WaitForFrame(
            [](const auto& f) { return f.structure == 1 && f.offset == st::RadioZoneIDsList; }, 5s, &list));
        // The frame starts at the beginning of the identifier list, so zone 5 is at offset 12 of
        // its data.
        EXPECT_EQ(IdAt(list.data, 12), 0u);
        panelsim::SimFrame keypads;
        ASSERT_TRUE(panel->WaitForFrame(
            [](const auto& f) { return f.structure == 1 && f.offset == st::KeypadIDsList; }, 5s,
            &keypads));
        // The whole list must have been sent; this also guarantees that the bytes taken from
        // offset 16 exist.
        ASSERT_EQ(keypads.data.size(), size_t(st::KeypadIDsList_Size));
        EXPECT_EQ(Bytes(keypads.data, 16, 7), noKeypad);
        // Checked again after the send, which must not bring the deleted devices back to the
        // panel.
        EXPECT_EQ(Bytes(PanelStat(), keypad3, 7), noKeypad);
        EXPECT_EQ(Bytes(PanelStat(), st::RadioZonesConfig + 20, 5), noRecord) << "zone 5";
    });
}

// Two devices swapped between two places of a page: learnt and sent, read back, both deleted,
// then each learnt at the other's place. Until the panel has reported the new devices' types
// (configuration mode entered again after the send) neither settings button opens anything;
// afterwards each opens the settings of the device now there.
struct SwapCase {
    const char* name;
    // Item numbers of three buttons that belong to the same place; each is pressed in column colA
    // or colB.
    int learn, remove, settings;
    int colA, colB;                      // the first places of devices A and B
    panelsim::DeviceInAir a, b;
    // The settings dialog each place opens at the end (B now at colA, A at colB); an empty
    // title: a device without settings, whose button stays grey.
    const char* titleAtA;
    const char* titleAtB;
};
// gtest finds this overload through the parameter's type and prints the case by its name.
void PrintTo(const SwapCase& c, std::ostream* os) {
    *os << c.name;
}

class DeviceSwap : public DeviceRoad, public ::testing::WithParamInterface<SwapCase> {
protected:
    static void Show(EditorDriver& user, int number) {
        const PlacedItem place = PlaceOf(number);
        user.SelectPage(place.section, place.page);
    }
    // Needs the page to be on display already: a button that is not on it gives false, the same as
    // one that can be pressed.
    bool Locked(EditorDriver& user, int col) const {
        const int row = user.RowOf(GetParam().settings, col);
        return row >= 0 && user.Table().IsCellReadOnly(row, col);
    }
    // Presses the settings button of the place; the title of the dialog it opened (closed with
    // Esc after its picture), empty when none opened.
    std::string PressSettings(EditorDriver& user, int col, const QString& picture) {
        // Stays empty unless the handler runs, which is how the caller learns that no dialog
        // opened.
        std::string title;
        WhenShown([] { return FindShown<CRadioDeviceDlg>(); },
                  [&](QWidget* w) {
                      title = w->windowTitle().toStdString();
                      SavePictureWithCaption(w, picture);
                      QTest::keyClick(w, Qt::Key_Escape);
                  });
        Press(user, GetParam().settings, col);
        RunEditorEvents();
        // When no dialog came, the wait is still registered. Left in place it could answer a later
        // dialog, and it would write to a title that no longer exists.
        DropPendingWaits();
        return title;
    }
};

TEST_P(DeviceSwap, ADeviceLearntWhereADeletedOneWasHasNoSettingsUntilThePanelReportsIt) {
    const SwapCase& c = GetParam();
    // The panel can report a type only for a device it finds in the air, so both are added before
    // anything is learnt.
    devices->AddDeviceInAir(c.a.id, c.a.type);
    devices->AddDeviceInAir(c.b.id, c.b.type);
    const QString picture = QStringLiteral("deviceswap_%1").arg(QLatin1String(c.name));
    ConnectAsAdministrator();
    InEditor([&](CConfigModeDlg* editor, EditorDriver& user) {
        Learn(user, c.learn, c.colA, c.a.id);
        Learn(user, c.learn, c.colB, c.b.id);
        Send(editor);
    });
    InEditor([&](CConfigModeDlg* editor, EditorDriver& user) {
        EditorDriver::SizeForUse(editor);
        Show(user, c.learn);
        // The second visit must begin with the types known; otherwise the locked buttons further
        // down would prove nothing about the swap.
        ASSERT_FALSE(Locked(user, c.colA)) << "the panel reported device A";
        for (int col : {c.colA, c.colB}) {
            // One answer is given for each deletion, as each one asks its own question.
            boxes.Answer(IDYES);
            Press(user, c.remove, col);
        }
        ASSERT_TRUE(WaitFor([&] { return devices->DeletionsDone() == 2; }));
        // B goes to A's old place and A to B's, after both deletions are done on the panel.
        Learn(user, c.learn, c.colA, c.b.id);
        Learn(user, c.learn, c.colB, c.a.id);
        SavePictureWithCaption(editor, picture + QStringLiteral("_swapped"));
        // Counted after the deletion questions, so that only a box caused by the presses below
        // would raise the number.
        const size_t shown = boxes.Boxes().size();
        for (int col : {c.colA, c.colB}) {
            EXPECT_TRUE(Locked(user, col)) << "column " << col;
            EXPECT_EQ(PressSettings(user, col, picture + QStringLiteral("_wrongdevice")), "")
                << "column " << col;
        }
        EXPECT_EQ(boxes.Boxes().size(), shown) << BoxTexts();
        // The new identifiers have to reach the panel, or the next visit would have no types to
        // show.
        Send(editor);
    });
    InEditor([&](CConfigModeDlg* editor, EditorDriver& user) {
        EditorDriver::SizeForUse(editor);
        Show(user, c.learn);
        SavePictureWithCaption(editor, picture + QStringLiteral("_reported"));
        const struct {
            int col;
            const char* title;
            const char* which;
        } places[] = {{c.colA, c.titleAtA, "A"}, {c.colB, c.titleAtB, "B"}};
        for (const auto& place : places) {
            // An empty title stands for a locked button and for no dialog, so one value drives
            // both expectations.
            const std::string title = place.title;
            EXPECT_EQ(Locked(user, place.col), title.empty()) << "place " << place.which;
            const QString settings = picture + QStringLiteral("_settings") + place.which;
            EXPECT_EQ(PressSettings(user, place.col, settings), title) << "place " << place.which;
        }
    });
}

// The titles describe the places after the swap. For the outputs, place A first holds the relay
// board and ends with 2002 of type 'E', so its title is empty, while place B ends with the relay
// board.
INSTANTIATE_TEST_SUITE_P(
    Places, DeviceSwap,
    ::testing::Values(
        // Zones 1 and 5: a magnet and a PIR.
        SwapCase{"radiozones", kItemNoLearnRadioZone, 179, kItemNoZoneDevice, 0, 4,
                 {1002, '2'}, {1001, '1'}, "Wireless PIR Configuration",
                 "Wireless Magnet Configuration"},
        // Outputs 1 and 3: a relay board and an output without settings.
        SwapCase{"radiooutputs", kItemNoLearnRadioOutput, 66, kItemNoOutputDevice, 0, 2,
                 {kRelay, 'W'}, {2002, 'E'}, "", "Wireless Relay Board Configuration"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// What a page shows of each cell: its caption or text, and whether it can be pressed or edited.
struct ShownCell {
    QByteArray text;
    // Compared with FALSE when it is read from the table, so any nonzero answer becomes plain true
    // and two showings compare equal.
    bool readOnly;
    bool disabled;
    bool operator==(const ShownCell&) const = default;
};
// Lets a failed comparison of two pages list each cell's caption and state in readable form.
void PrintTo(const ShownCell& c, std::ostream* os) {
    *os << '"' << c.text.constData() << '"' << (c.readOnly ? " read-only" : "") << (c.disabled ? " disabled" : "");
}

// Goes through the table row by row and copies each text, so the result outlives later changes to
// the page. Two pages are equal only with the same number of cells and the same content in the
// same order.
std::vector<ShownCell> ShownPage(const CSmartTable& table) {
    std::vector<ShownCell> cells;
    for (int r = 0; r < table.GetRowCount(); ++r)
        for (int c = 0; c < table.GetColumnCount(); ++c)
            cells.push_back({table.GetCellText(r, c), table.IsCellReadOnly(r, c) != FALSE,
                             table.IsCellDisabled(r, c) != FALSE});
    return cells;
}

struct DevicePageCase {
    const char* name;
    // The buttons to learn and to remove, as item numbers in the same column of one page.
    int learn;
    int remove;
    int settings;  // the device-settings button of the page, 0 for none
    int col;
    panelsim::DeviceInAir device;  // type 0: a pendant, which the panel stores as written
    bool hebrew;                   // the interface language
};
void PrintTo(const DevicePageCase& c, std::ostream* os) {
    *os << c.name;
}

class DevicePage : public DeviceRoad, public ::testing::WithParamInterface<DevicePageCase> {
protected:
    // Another page of the section, then the device page again: a new showing of it.
    static void ShowAgain(EditorDriver& user, int number) {
        const PlacedItem place = PlaceOf(number);
        // Any page other than the device's own will do: page 1 if the device is on page 0,
        // otherwise page 0. The section must therefore have at least two pages.
        user.SelectPage(place.section, place.page == 0 ? 1 : 0);
        user.SelectPage(place.section, place.page);
    }
    static void Show(EditorDriver& user, int number) {
        const PlacedItem place = PlaceOf(number);
        user.SelectPage(place.section, place.page);
    }
    // False also when the button is not on the page shown, so the page must be selected first.
    // Cases without a settings button do not call it.
    bool SettingsLocked(EditorDriver& user) const {
        const int row = user.RowOf(GetParam().settings, GetParam().col);
        return row >= 0 && user.Table().IsCellReadOnly(row, GetParam().col);
    }
};

TEST_P(DevicePage, AfterALearnAndADeletionThePageShowsWhatANewShowingShows) {
    const DevicePageCase& c = GetParam();
    // Set before connecting and before the editor is opened, so that the pages are built in the
    // chosen language and with its fonts.
    if (c.hebrew) {
        UseInterfaceLanguage(2);
        CreateSharedFonts(177);
    }
    if (c.device.type)
        devices->AddDeviceInAir(c.device.id, c.device.type);
    ConnectAsAdministrator();
    const QString picture = QStringLiteral("devicepage_%1").arg(QLatin1String(c.name));
    InEditor([&](CConfigModeDlg* editor, EditorDriver& user) {
        EditorDriver::SizeForUse(editor);
        Learn(user, c.learn, c.col, c.device.id);
        // The page as the learn left it, without being shown anew; ShowAgain below must produce
        // exactly the same cells.
        const std::vector<ShownCell> learnt = ShownPage(user.Table());
        EXPECT_EQ(user.Table().GetCellText(user.RowOf(c.learn, c.col), c.col),
                  QByteArray::number(c.device.id));
        if (c.settings) {
            // The panel reports the device's type only when configuration mode is entered
            // again after the send: until then the settings cannot open.
            EXPECT_TRUE(SettingsLocked(user));
        }
        SavePictureWithCaption(editor, picture + QStringLiteral("_learnt"));
        ShowAgain(user, c.learn);
        EXPECT_EQ(ShownPage(user.Table()), learnt);
        Send(editor);
        // The send alone does not unlock the settings. Within the same visit a click on the button
        // must still bring up no message; the count is taken after Send, whose own question would
        // otherwise be included.
        if (c.settings) {
            const size_t asked = boxes.Boxes().size();
            user.ClickCell(user.RowOf(c.settings, c.col), c.col);
            EXPECT_EQ(boxes.Boxes().size(), asked) << "the settings button answered: " << BoxTexts();
        }
    });
    InEditor([&](CConfigModeDlg* editor, EditorDriver& user) {
        EditorDriver::SizeForUse(editor);
        Show(user, c.learn);
        if (c.settings) {
            EXPECT_FALSE(SettingsLocked(user)) << "the panel has reported the device";
        }
        SavePictureWithCaption(editor, picture + QStringLiteral("_reported"));
        boxes.Answer(IDYES);
        Press(user, c.remove, c.col);
        // The page is read only after the panel has carried out the deletion.
        ASSERT_TRUE(WaitFor([&] { return devices->DeletionsDone() == 1; }));
        const std::vector<ShownCell> deleted = ShownPage(user.Table());
        // An empty place shows the identifier 0 as its caption, not an empty text.
        EXPECT_EQ(user.Table().GetCellText(user.RowOf(c.learn, c.col), c.col), QByteArray("0"));
        if (c.settings) {
            EXPECT_TRUE(SettingsLocked(user));
        }
        SavePictureWithCaption(editor, picture + QStringLiteral("_deleted"));
        ShowAgain(user, c.learn);
        // The same check as after the learn: the page updated in place must match the one built
        // again.
        EXPECT_EQ(ShownPage(user.Table()), deleted);
    });
}

// The pendant has type 0, so it is not put in the air, and settings 0, so the checks on the
// settings button are skipped. The columns count from 0: 4 is zone 5 and 2 is output 3.
INSTANTIATE_TEST_SUITE_P(
    Pages, DevicePage,
    ::testing::Values(
        DevicePageCase{"radiozone_hebrew", kItemNoLearnRadioZone, 179, kItemNoZoneDevice, 4, {1001, '1'}, true},
        DevicePageCase{"radiooutput", kItemNoLearnRadioOutput, 66, kItemNoOutputDevice, 2, {2001, 'W'}, false},
        DevicePageCase{"pendant", kItemNoLearnPendant, 29, 0, 1, {3003, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
