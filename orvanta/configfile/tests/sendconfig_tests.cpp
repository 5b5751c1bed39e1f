// Sending the configuration to the panel: which exports run in which order and what their
// answers do to the device-list flags and the dialog, the question and the reports, the
// disconnect after a network restart request, and the dialog while the library waits.

#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "orvanta/config/configmodedlg.h"
#include "orvanta/configfile/sendconfig.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/programmodel.h"
#include "orvanta/tests/fakelink.h"
#include "orvanta/tests/testsupport.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

namespace st = paneldata::stat;

constexpr int kSendCommand = 1022;
constexpr uint32_t kRestartNetwork = 1u << st::Restart_Network_Bit;

const QString kQuestion =
    QStringLiteral("Do you wish to update control panel's configuration?\r\n");
const QString kDone = QStringLiteral("Update configuration successfully completed!");
const QString kFailed = QStringLiteral("Update configuration Critical Error!");
const QString kDisconnecting = QStringLiteral("\nNow the control panel will disconnected...");

// The send exports record their calls and answer from a table (1 for an export not in it).
struct SendRecorder {
    std::vector<std::string> calls;
    std::vector<const void*> data;
    std::map<std::string, int> results;
    // Runs inside SetConfiguration, as the library's wait dispatches events.
    std::function<void()> whileSending;
    int exits = 0;
};

SendRecorder& Sent() {
    static SendRecorder recorder;
    return recorder;
}

constexpr char kZones[] = "SetRadioZonesConfig", kOutputs[] = "SetRadioOutputsConfig",
               kZoneIds[] = "SetRadioZoneIDsList", kOutputIds[] = "SetRadioOutputIDsList",
               kKeypads[] = "SetKeypadIDsList", kPendants[] = "SetPendantIDsList",
               kImage[] = "SetConfiguration";

template <const char* Name>
int RecordSend(const void* data) {
    Sent().calls.push_back(Name);
    Sent().data.push_back(data);
    const auto it = Sent().results.find(Name);
    return it == Sent().results.end() ? 1 : it->second;
}

int RecordImageSend(const void* image) {
    const int result = RecordSend<kImage>(image);
    // Once: a send that wrongly nests would otherwise run it again and again.
    if (const auto action = std::exchange(Sent().whileSending, nullptr))
        action();
    return result;
}

void RecordExit() {
    ++Sent().exits;
}

// The six flags as digits in their index order: zone identifiers, output identifiers,
// keypads, pendants, zone configuration, output configuration.
void SetFlags(const std::string& digits) {
    for (int i = 0; i < kDeviceListCount; ++i) DeviceListChanged[i] = digits[size_t(i)] == '1';
}

std::string Flags() {
    std::string digits;
    for (const BYTE flag : DeviceListChanged) digits += flag ? '1' : '0';
    return digits;
}

void SetRestartNetwork(bool set) {
    if (set)
        paneldata::SetBits(paneldata::kSTAT, st::Restart_Network, kRestartNetwork);
    else
        paneldata::ClearBits(paneldata::kSTAT, st::Restart_Network, kRestartNetwork);
}

UINT ButtonsAndIcon(const MessageBoxRequest& box) {
    return box.style & (MB_TYPEMASK | MB_ICONMASK);
}

bool RestartNetworkSet() {
    return paneldata::TestBit(paneldata::kSTAT, st::Restart_Network, st::Restart_Network_Bit);
}

class SendConfig : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        InstallFakeLink();
        Sent() = SendRecorder{};
        HalvoranLinkApi api = Link();
        api.SetRadioZonesConfig = &RecordSend<kZones>;
        api.SetRadioOutputsConfig = &RecordSend<kOutputs>;
        api.SetRadioZoneIDsList = &RecordSend<kZoneIds>;
        api.SetRadioOutputIDsList = &RecordSend<kOutputIds>;
        api.SetKeypadIDsList = &RecordSend<kKeypads>;
        api.SetPendantIDsList = &RecordSend<kPendants>;
        api.SetConfiguration = &RecordImageSend;
        api.ExitConfigMode = &RecordExit;
        SetLinkApi(api);
        ResetProgramModel(0);
        main = std::make_unique<COrvantaDlg>(nullptr);
        main->m_bConnected = true;
        editor = std::make_unique<CConfigModeDlg>(main.get());
        ActiveConfigModeDlg = editor.get();
        editor->m_configSent = 0;
        SetFlags("000000");
    }
    void TearDown() override {
        ActiveConfigModeDlg = nullptr;
        editor.reset();
        main->m_bConnected = false;
        main.reset();
        SetRestartNetwork(false);
        SetFlags("000000");
        ResetProgramModel(0);
        ProgramTest::TearDown();
    }

    // Runs the editor modally; action runs once it is up (its opening clears the flags) and
    // must end the run, also when a check fails.
    int RunEditor(const std::function<void()>& action) {
        WhenShown([] { return FindShown<CConfigModeDlg>(); }, [action](QWidget*) { action(); });
        return editor->DoModal();
    }
    const MessageBoxRequest& Box(size_t i) const { return boxes.Boxes().at(i); }

    std::unique_ptr<COrvantaDlg> main;
    std::unique_ptr<CConfigModeDlg> editor;
};

struct SequenceCase {
    const char* name;
    const char* flags;    // before the send, as SetFlags takes them
    const char* refused;  // the export that answers 0, or null
    std::vector<std::string> calls;
    const char* flagsAfter;
    bool ok;
};

const SequenceCase kSequenceCases[] = {
    {"no list changed", "000000", nullptr, {kImage}, "000000", true},
    {"zone and pendant identifiers",
     "100100",
     nullptr,
     {kZoneIds, kPendants, kImage},
     "000000",
     true},
    {"every list",
     "111111",
     nullptr,
     {kZones, kOutputs, kZoneIds, kOutputIds, kKeypads, kPendants, kImage},
     "000000",
     true},
    {"output identifiers refused among four lists",
     "110110",
     kOutputIds,
     {kZones, kZoneIds, kOutputIds},
     "010100",
     false},
    {"the first list refused", "000011", kZones, {kZones}, "000011", false},
    {"the image refused", "001000", kImage, {kKeypads, kImage}, "000000", false},
};

}  // namespace

TEST_F(SendConfig, ListsGoInTheirOrderAndTheFirstRefusalEndsTheSend) {
    for (const SequenceCase& c : kSequenceCases) {
        SCOPED_TRACE(c.name);
        Sent().calls.clear();
        Sent().data.clear();
        Sent().results.clear();
        if (c.refused)
            Sent().results[c.refused] = 0;
        SetFlags(c.flags);
        editor->m_configSent = 0;
        const size_t first = boxes.Boxes().size();

        SendConfigToPanel(editor.get());

        EXPECT_EQ(Sent().calls, c.calls);
        EXPECT_EQ(Flags(), c.flagsAfter);
        // Only a send the panel took marks the dialog as sent.
        EXPECT_EQ(editor->m_configSent, c.ok ? 1 : 0);
        ASSERT_EQ(boxes.Boxes().size(), first + 2);
        EXPECT_EQ(Box(first).owner, editor.get());
        EXPECT_EQ(Box(first).text, kQuestion);
        EXPECT_EQ(Box(first).caption, QStringLiteral("Send config"));
        EXPECT_EQ(ButtonsAndIcon(Box(first)), UINT(MB_YESNO | MB_ICONQUESTION));
        EXPECT_EQ(Box(first + 1).owner, editor.get());
        EXPECT_EQ(Box(first + 1).text, (c.ok ? kDone : kFailed) + QStringLiteral("\r\n"));
        EXPECT_EQ(Box(first + 1).caption,
                  c.ok ? QStringLiteral("Send config") : QStringLiteral("Error!"));
        EXPECT_EQ(ButtonsAndIcon(Box(first + 1)), UINT(c.ok ? MB_ICONINFORMATION : MB_ICONERROR));
        EXPECT_EQ(Box(first + 1).iconResource, 0);
        EXPECT_TRUE(main->m_bConnected);
    }
}

TEST_F(SendConfig, EachExportGetsTheProgramsOwnListOrImage) {
    SetFlags("111111");
    SendConfigToPanel(editor.get());
    const uint8_t* stat = paneldata::StructBuffer(paneldata::kSTAT);
    const std::vector<const void*> expected = {
        stat + st::RadioZonesConfig,   stat + st::RadioOutputsConfig, stat + st::RadioZoneIDsList,
        stat + st::RadioOutputIDsList, stat + st::KeypadIDsList,      stat + st::PendantIDsList,
        paneldata::CurrentCfg};
    EXPECT_EQ(Sent().data, expected);
}

TEST_F(SendConfig, WithoutALinkNothingIsAskedSentOrChanged) {
    main->m_bConnected = false;
    SetFlags("101010");
    SendConfigToPanel(editor.get());
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(Sent().calls.empty());
    EXPECT_EQ(Flags(), "101010");
    EXPECT_EQ(editor->m_configSent, 0);
}

TEST_F(SendConfig, TheAnswerNoSendsNothingAndChangesNothing) {
    SetFlags("010101");
    SetRestartNetwork(true);
    boxes.Answer(IDNO);
    SendConfigToPanel(editor.get());
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_TRUE(Sent().calls.empty());
    EXPECT_EQ(Flags(), "010101");
    EXPECT_EQ(editor->m_configSent, 0);
    EXPECT_TRUE(RestartNetworkSet());
    EXPECT_TRUE(main->m_bConnected);
}

TEST_F(SendConfig, AfterANetworkRestartRequestTheProgramDisconnectsAndTheEditorCloses) {
    struct Case {
        const char* name;
        bool refused;
        QString text;
        QString caption;
        UINT style;
    };
    const Case cases[] = {
        {"sent", false, kDone + kDisconnecting, QStringLiteral("Send config"), MB_ICONINFORMATION},
        {"refused", true, kFailed + kDisconnecting, QStringLiteral("Error!"), MB_ICONERROR},
    };
    // A save the disconnect might start gets no file.
    FileDialogRecorder files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main->m_bConnected = true;
        Sent().results[kImage] = c.refused ? 0 : 1;
        const size_t first = boxes.Boxes().size();
        const int disconnects = Fake().disconnects;
        if (c.refused) {
            boxes.Answer(IDYES);  // the question of the send
            boxes.Answer(IDOK);   // the report
            boxes.Answer(IDNO);   // whether to save the edits the panel did not take
        }
        const int result = RunEditor([&] {
            SetRestartNetwork(true);
            editor->m_configSent = 0;
            PostCommand(editor.get(), kSendCommand);  // drawn button 4
        });
        EXPECT_EQ(result, IDCANCEL);
        // Only edits the panel did not take are offered to a file as the disconnect closes
        // the editor.
        ASSERT_EQ(boxes.Boxes().size(), first + (c.refused ? 3 : 2));
        EXPECT_EQ(Box(first + 1).text, c.text + QStringLiteral("\r\n"));
        EXPECT_EQ(Box(first + 1).caption, c.caption);
        EXPECT_EQ(ButtonsAndIcon(Box(first + 1)), c.style);
        if (c.refused) {
            EXPECT_EQ(Box(first + 2).text, QStringLiteral("Do you wish to save your changes?\r\n"));
            EXPECT_EQ(Box(first + 2).owner, editor.get());
        }
        EXPECT_FALSE(RestartNetworkSet());
        EXPECT_FALSE(main->m_bConnected);
        EXPECT_EQ(Fake().disconnects, disconnects + 1);
        EXPECT_EQ(editor->m_configSent, 1);
        EXPECT_FALSE(editor->isVisible());
    }
    EXPECT_TRUE(files.Requests().empty());
}

TEST_F(SendConfig, FromTheWizardARestartDisconnectsWithNoEditorOpen) {
    ActiveConfigModeDlg = nullptr;
    SetRestartNetwork(true);
    SendConfigToPanel(main.get());
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(Box(0).owner, main.get());
    EXPECT_EQ(Box(1).owner, main.get());
    EXPECT_EQ(Box(1).text, kDone + kDisconnecting + QStringLiteral("\r\n"));
    EXPECT_EQ(Sent().calls, std::vector<std::string>{kImage});
    EXPECT_FALSE(main->m_bConnected);
    EXPECT_EQ(Fake().disconnects, 1);
    EXPECT_FALSE(RestartNetworkSet());
    EXPECT_EQ(editor->m_configSent, 0);  // not the open editor: untouched
}

TEST_F(SendConfig, AfterAFailedSendClosingTheEditorOffersTheSendAgain) {
    Sent().results[kImage] = 0;
    boxes.Answer(IDYES);  // the question of the send
    boxes.Answer(IDOK);   // the error
    boxes.Answer(IDNO);   // the question on closing
    const int result = RunEditor([&] {
        editor->m_configSent = 0;
        PostCommand(editor.get(), kSendCommand);
        EXPECT_TRUE(WaitFor([&] { return boxes.Boxes().size() >= 2; }));
        EXPECT_EQ(editor->m_configSent, 0);
        QTest::keyClick(editor.get(), Qt::Key_Escape);
    });
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    EXPECT_EQ(Box(1).text, kFailed + QStringLiteral("\r\n"));
    EXPECT_EQ(Box(2).text, kQuestion);
    EXPECT_EQ(Sent().calls, std::vector<std::string>{kImage});
    EXPECT_EQ(Sent().exits, 1);
}

TEST_F(SendConfig, WhileTheLibraryWaitsTheEditorTakesNoInputAndASecondSendReturnsAtOnce) {
    bool runningThroughout = false;
    Sent().whileSending = [&] {
        // Escape, the close box, a second click on Send and a direct call: each would
        // re-enter the send or end the dialog under it.
        QTest::keyClick(editor.get(), Qt::Key_Escape);
        editor->close();
        QTest::mouseClick(editor.get(), Qt::LeftButton, {}, QPoint(editor->width() - 25, 20));
        PostCommand(editor.get(), kSendCommand);
        QCoreApplication::processEvents();
        SendConfigToPanel(editor.get());
        runningThroughout = editor->isVisible() && !editor->IsEnded();
    };
    const int result = RunEditor([&] {
        SetFlags("000001");
        editor->m_configSent = 0;
        PostCommand(editor.get(), kSendCommand);
        EXPECT_TRUE(WaitFor([&] { return boxes.Boxes().size() >= 2; }));
        SavePicture(editor.get(), QStringLiteral("sendconfig_after_send"));
        // The send is over: the editor takes keys again and closes without asking.
        QTest::keyClick(editor.get(), Qt::Key_Escape);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(runningThroughout);
    EXPECT_EQ(Sent().calls, (std::vector<std::string>{kOutputs, kImage}));
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(Box(0).text, kQuestion);
    EXPECT_EQ(Box(1).text, kDone + QStringLiteral("\r\n"));
    EXPECT_EQ(Sent().exits, 1);
    EXPECT_EQ(Flags(), "000000");
}
