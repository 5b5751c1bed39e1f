// The main window's Connect button against a stand-in link library: the arguments each link
// type gives ConnectToCP, the caption, the data read after a connect, the failures, and the
// disconnect with the windows it closes.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTest>
#include <cstring>
#include <string>

#include "orvanta/config/configmodedlg.h"
#include "orvanta/connectroad.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/monitor/monitordlg.h"
#include "orvanta/orvanta.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/platform/profile.h"
#include "orvanta/propertiesdlg.h"
#include "orvanta/tests/fakelink.h"
#include "orvanta/tests/mainwindowfixture.h"
#include "orvanta/utilitydialogs.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

const QString kSection = QLatin1String(kProfileSection);

// A failure the library reports with its code and text, and what the box shows of it.
struct Failure {
    // Goes into the fake library's errorCode; it selects the program's own text where the program
    // has one for that code.
    int code;
    // An empty string stands for a library that reports the code without a text.
    const char* libraryText;
    // Written without the line break: the box text ends in "\r\n", which the tests add when they
    // compare.
    const char* shown;
};

// Each test gets a fake library with four serial ports and a main window opened on top of it.
// Tests shape the outcome through Fake() before they connect, and read the result from the
// recorded calls, the message boxes and the window's public state.
class ConnectRoad : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        InstallFakeLink();
        // Four ports let the dialog step from COM1 as far as COM4; the case with portSteps 3 needs
        // the last one.
        Fake().serialPorts = {NoDevicePath("ttyUSB0"), NoDevicePath("ttyUSB1"),
                              NoDevicePath("ttyUSB2"), NoDevicePath("ttyUSB3")};
        // The serial and LAN cases expect this host as the address handed to ConnectToCP, so it is
        // fixed before any connect.
        g_strRelayHost = QStringLiteral("relay.example.net");
        OpenMainWindow();
        version = GetVersionTexts(nullptr, nullptr);
    }
    // The rest brings its own leading space. It is appended after arg() has run, so a percent sign
    // in it is never taken for a placeholder.
    QString Caption(const QString& rest) const {
        return QStringLiteral("Orvanta ver. %1 - connected to control panel").arg(version) + rest;
    }
    // Connects through the dialog while the library fails with the code and its text; the
    // failure shows one box, the last of boxes.
    void ConnectFailing(int code, const std::string& libraryText) {
        // Sets only the code and the text. The caller must have set connectResult to 0 beforehand,
        // or the library would not fail.
        Fake().errorCode = code;
        Fake().errorText = libraryText;
        // Boxes pile up over the attempts of one test, so the growth is checked and not the total.
        // The fatal check leaves just this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE before they read the last box.
        const size_t before = boxes.Boxes().size();
        ConnectThroughDialog();
        ASSERT_EQ(boxes.Boxes().size(), before + 1) << code;
    }
    // Filled at the end of SetUp; Caption gives the right text only after that.
    QString version;
};

// A monitor whose first Cancel only hides its tip, as the real one does while a tip shows.
class MonitorWithTip : public CMonitorDlg {
public:
    using CMonitorDlg::CMonitorDlg;
    // The exchange returns the old flag and clears it in one step: the first call gets true and
    // returns with the dialog still running, the second gets false and reaches the real Cancel.
    // Whoever closes this window must therefore cancel it more than once.
    void OnCancel() override {
        if (std::exchange(tipShown, false))
            return;
        CMonitorDlg::OnCancel();
    }
    bool tipShown = true;
};

// An editor whose first Cancel only ends the cell edit that is open.
class EditorWithCellEdit : public CConfigModeDlg {
public:
    using CConfigModeDlg::CConfigModeDlg;
    void OnCancel() override {
        // Recorded before the early return, so each Cancel overwrites it and the value left at the
        // end belongs to the last one.
        sentFlagAtCancel = m_configSent != 0;
        if (std::exchange(cellEdit, false))
            return;
        CConfigModeDlg::OnCancel();
    }
    bool cellEdit = true;
    bool sentFlagAtCancel = false;
};

}  // namespace

TEST_F(ConnectRoad, EachLinkTypeGivesItsArgumentsAndCaption) {
    struct Case {
        const char* name;
        // The mark for "none" is -9 because -1 is itself one of the stored types under test.
        int storedType;  // written to the profile before the dialog opens (-9: none)
        // With 0 the dialog keeps the link it derived from the stored type, which is what the
        // stored cases are after.
        int button;      // radio button clicked (0: none)
        int portSteps;
        // When empty, the dialog's own default address is expected in the call.
        const char* mac;  // typed, unless empty
        bool defeat;
        // The link types as the library gets them: 0 for serial, 1 for LAN, 2 for modem. The port
        // is the COM number for serial and modem, and 4702 for LAN.
        int linkType, port;
        const char* address;
        const char* via;
    };
    // Two rows show how the port is made. One step from COM1 gives COM2 and port 2. Three steps
    // give COM4, and with the defeat option 1000 is added, so port 4 goes out as 1004 while the
    // caption still says COM4.
    const Case cases[] = {
        {"serial", -9, IDC_CONNECT_SERIAL, 1, "", false, 0, 2, "relay.example.net", "COM2"},
        {"modem", -9, IDC_CONNECT_MODEM, 0, "", false, 2, 1, "103", "Modem (COM1)"},
        {"lan", -9, IDC_CONNECT_LAN, 0, "A1B2C3D4E5F6", false, 1, 4702, "relay.example.net",
         "relay.example.net"},
        // A stored type of no link goes out as the LAN link, whose MAC address can be typed.
        {"stored3", 3, 0, 0, "", false, 1, 4702, "relay.example.net", "relay.example.net"},
        {"storedMinus1", -1, 0, 0, "", false, 1, 4702, "relay.example.net", "relay.example.net"},
        {"stored42", 42, 0, 0, "0A1B2C3D4E5F", false, 1, 4702, "relay.example.net",
         "relay.example.net"},
        {"defeatOnPort4", -9, IDC_CONNECT_MODEM, 3, "", true, 2, 1004, "103", "Modem (COM4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A connect may leave its choices in the profile, so defeat, port and MAC address are
        // cleared for each case. The link type is not cleared: every case without a stored type
        // clicks a radio button instead.
        RemoveProfileEntry(kSection, QStringLiteral("Answering System Defeat"));
        RemoveProfileEntry(kSection, QStringLiteral("PSTN modem port"));
        RemoveProfileEntry(kSection, QStringLiteral("MAC address"));
        if (c.storedType != -9)
            WriteProfileInt(kSection, QStringLiteral("Comm type"), c.storedType);
        ConnectDialogAnswer answer;
        answer.linkButton = c.button;
        answer.portSteps = c.portSteps;
        answer.mac = QString::fromLatin1(c.mac);
        answer.defeat = c.defeat;
        // Emptied so that the count of one below speaks for this case alone.
        Fake().connects.clear();
        Fake().panelTitle = "Shop";
        ConnectThroughDialog(answer);
        ASSERT_EQ(Fake().connects.size(), 1u);
        const FakeConnectCall& call = Fake().connects[0];
        EXPECT_EQ(call.linkType, c.linkType);
        EXPECT_EQ(call.port, c.port);
        EXPECT_EQ(call.address, c.address);
        EXPECT_EQ(call.password, "1234");
        // The profile entry was removed above, so a case that types nothing must send the default
        // address.
        EXPECT_EQ(call.mac, *c.mac ? c.mac : "0050C2000001");
        EXPECT_TRUE(main->m_bConnected);
        EXPECT_EQ(main->windowTitle(), Caption(QStringLiteral(" <Shop> via %1").arg(c.via)));
        // The same button disconnects while connected. Without waiting for that to finish, the
        // next case would start from a connected window and its click would not open the dialog.
        ClickButton(kButtonConnect);
        ASSERT_TRUE(WaitFor([&] { return !main->m_bConnected; }));
    }
}

TEST_F(ConnectRoad, AFullConnectReadsTheListsAndTheConfigurationAndTurnsTheButtonsOn) {
    Fake().panelTitle = "1234567890ABCDEF";  // 16 characters: the caption shows 15
    // Runs inside the fake's connect, the only time the wait box can be seen. A failed ASSERT in
    // here leaves the lambda, not the test.
    Fake().whileWaiting = [] {
        CWaitDlg* wait = FindShown<CWaitDlg>();
        ASSERT_NE(wait, nullptr);
        EXPECT_EQ(wait->m_strText, QStringLiteral("Connect in progress. Please wait..."));
        SavePicture(wait, QStringLiteral("waitbox_connect"));
    };
    ConnectDialogAnswer answer;
    answer.picture = QStringLiteral("connectdlg_before_connect");
    ConnectThroughDialog(answer);
    EXPECT_EQ(main->windowTitle(), Caption(QStringLiteral(" <1234567890ABCDE> via COM1")));
    // Compared as a whole, so the order of the reads counts as well as their number; the fill
    // values checked below follow from this order.
    const std::vector<std::string> read = {
        "RadioZonesConfig", "RadioOutputsConfig", "RadioZoneIDsList", "RadioOutputIDsList",
        "PendantIDsList",   "KeypadIDsList",      "Configuration"};
    EXPECT_EQ(Fake().listsRead, read);
    // Each list landed in the program's STAT at its offset (the fake fills list n with n).
    namespace st = paneldata::stat;
    const uint8_t* stat = paneldata::StructBuffer(paneldata::kSTAT);
    // Checking the last byte of a list, at offset plus size minus one, shows that it was copied in
    // full; checking the first byte, as for the outputs, shows that it starts at the right offset.
    EXPECT_EQ(stat[st::RadioZonesConfig + st::RadioZonesConfig_Size - 1], 1);
    EXPECT_EQ(stat[st::RadioOutputsConfig], 2);
    EXPECT_EQ(stat[st::RadioZoneIDsList + st::RadioZoneIDsList_Size - 1], 3);
    EXPECT_EQ(stat[st::RadioOutputIDsList], 4);
    EXPECT_EQ(stat[st::PendantIDsList], 5);
    EXPECT_EQ(stat[st::KeypadIDsList + st::KeypadIDsList_Size - 1], 6);
    EXPECT_FALSE(main->m_bLimitedAccess);
    // The pointer is moved to a fixed place first, so the button states do not depend on where the
    // last click left it.
    QTest::mouseMove(main.get(), QPoint(100, 500));
    for (int button : {kButtonMonitor, kButtonConfig})
        EXPECT_EQ(main->m_nButtonState[button], kButtonNormal) << button;
    EXPECT_EQ(FindShown<CWaitDlg>(), nullptr);
    SavePictureWithCaption(main.get(), QStringLiteral("mainwindow_connected_fake"));
}

TEST_F(ConnectRoad, AnEmptyPanelNameLeavesTwoSpacesBeforeVia) {
    Fake().panelTitle.clear();
    ConnectThroughDialog();
    // With a name the caption reads " <Shop> via COM1". Without one the brackets go too, but the
    // space before them and the one before "via" both stay.
    EXPECT_EQ(main->windowTitle(), Caption(QStringLiteral("  via COM1")));
}

TEST_F(ConnectRoad, LimitedAccessWarnsAndKeepsMonitorAndConfigurationOff) {
    // Result 2 is a connect with limited access: the window counts as connected, and
    // m_bLimitedAccess is set beside m_bConnected.
    Fake().connectResult = 2;
    bool waitBoxBehind = false;
    // Looked up while the warning is on screen. The wait box must still be up here, whereas after
    // a failed connect it must already be gone.
    boxes.onShow = [&](const MessageBoxRequest&) { waitBoxBehind = FindShown<CWaitDlg>(); };
    ConnectThroughDialog();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              QStringLiteral("The version of application and CP firmware is not equal.\nYou "
                             "have limited access to the control panel!\r\n"));
    EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Warning!"));
    // The mask keeps just the icon bits, so the box's buttons do not matter to the check.
    EXPECT_EQ(boxes.Boxes()[0].style & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_TRUE(waitBoxBehind);
    // Limited access must skip the reading of lists and configuration altogether.
    EXPECT_TRUE(Fake().listsRead.empty());
    EXPECT_TRUE(main->m_bConnected);
    EXPECT_TRUE(main->m_bLimitedAccess);
    QTest::mouseMove(main.get(), QPoint(100, 500));
    EXPECT_EQ(main->m_nButtonState[kButtonMonitor], kButtonOff);
    EXPECT_EQ(main->m_nButtonState[kButtonConfig], kButtonOff);
    EXPECT_TRUE(main->windowTitle().contains(QStringLiteral(" via COM1")));
}

TEST_F(ConnectRoad, FailuresShowTheTextOfTheirCode) {
    // The "x" rows show that the program's text wins over the library's for those codes. From 205
    // on it is the other way round, and the library's text must come through unchanged.
    const Failure cases[] = {
        {-1, "", "Connection error! Is remote access password correct?"},
        {192, "x", "Cannot connect to control panel at ARM or STAY state!"},
        {193, "x", "Cannot connect when the control panel is in Programming Mode!"},
        // A port the library says nothing about: the program's own text.
        {198, "", "Cannot open serial port!"},
        {200, "", "Cannot connect via modem!"},
        // The numbers beyond the library's texts in the program's table name other things.
        {205, "The password cannot be used!", "The password cannot be used!"},
        {206, "Control panel does not answer!", "Control panel does not answer!"},
        {209, "Cannot start the receiving thread!", "Cannot start the receiving thread!"},
    };
    // Taken before the first attempt; a failed connect must leave the caption exactly as it was.
    const QString caption = main->windowTitle();
    Fake().connectResult = 0;
    for (const Failure& c : cases) {
        bool waitBoxGone = false;
        // Set anew in each pass because the lambda refers to that pass's own waitBoxGone.
        boxes.onShow = [&](const MessageBoxRequest&) { waitBoxGone = !FindShown<CWaitDlg>(); };
        ASSERT_NO_FATAL_FAILURE(ConnectFailing(c.code, c.libraryText));
        const MessageBoxRequest& box = boxes.Boxes().back();
        EXPECT_EQ(box.text, QString::fromLatin1(c.shown) + QStringLiteral("\r\n")) << c.code;
        EXPECT_EQ(box.caption, QStringLiteral("Error!"));
        EXPECT_EQ(box.style & MB_ICONMASK, MB_ICONERROR);
        EXPECT_TRUE(waitBoxGone);
        EXPECT_FALSE(main->m_bConnected);
        EXPECT_FALSE(main->m_bLimitedAccess);
        EXPECT_EQ(main->windowTitle(), caption);
        // The Configuration button, off while connecting, is back.
        EXPECT_EQ(main->m_nButtonState[kButtonConfig] != kButtonOff, true) << c.code;
    }
    // A connect that failed has nothing to close, so the library's disconnect must not have been
    // called in any of the attempts.
    EXPECT_EQ(Fake().disconnects, 0);
}

// A code whose program text has a placeholder, that the library sets for several failures, or
// whose library text names the cause of a port that did not open: the box shows the library's
// filled text, and never a placeholder of its own.
TEST_F(ConnectRoad, FailuresTheLibraryDescribesShowItsFilledText) {
    // Holds its strings by value, unlike Failure, because some cases are built at run time from
    // temporaries that pointers would outlive.
    struct Case {
        int code;
        std::string libraryText;
        QString shown;
    };
    // For texts the box must repeat word for word.
    auto same = [](int code, const char* text) {
        return Case{code, text, QString::fromLatin1(text)};
    };
    // Codes 11, 198, 200 and 202 come back with different texts, so a fixed text for each code
    // could not pass.
    std::vector<Case> cases = {
        same(91, "Cannot connect to unit via phone number <555;ATZ>!"),
        same(198,
             "Cannot open serial port 1! (/dev/ttyUSB0: Permission denied; you must belong to "
             "the group dialout, which owns the device, and log in again)"),
        same(198, "Cannot open serial port 2! (/dev/ttyACM0: in use by another program)"),
        same(200,
             "Cannot connect via modem on serial port 3! (/dev/ttyUSB1: No such file or "
             "directory)"),
        same(11, "Fail to connect to panel: (recevied BUSY)!"),
        same(11, "Port was changed to: 4710, try again..."),
        same(187, "Cannot write file: /tmp/pictures/Zone3.jpg"),
        same(202, "Invalid MAC address!"),
        same(202, "Cannot create socket : Memory allocation error!"),
        same(202, "Cannot create socket (winsock error 24)!"),
        same(202, "Cannot connect to relay.example.net:4702 (error 111)!"),
        same(202, "Server relay.example.net:4702 is not Halvoran Pontrel: (recevied HELLO)!"),
        {202, "", QStringLiteral("Cannot create socket!")},
    };
    // Every code of the library whose program text carries a placeholder, filled by the
    // library and left empty by it.
    const QRegularExpression placeholder(QStringLiteral("%[0-9]*[a-zA-Z]"));
    // Counts the codes the loop really adds, so that the check after it fails if the table no
    // longer yields any.
    int withPlaceholder = 0;
    for (int code = 0; code < kInterfaceTextCount; ++code) {
        // The range stops at 204 because the table's entries beyond it do not belong to the
        // library's codes.
        const bool linkCode = code == 11 || code == 13 || (code >= 89 && code <= 92) ||
                              code == 161 || code == 182 || (code >= 186 && code <= 204);
        const QString own = InterfaceText(code);
        if (!linkCode || !own.contains(placeholder))
            continue;
        ++withPlaceholder;
        // Works on a copy, as replace() and remove() change the string in place and the original
        // is needed for both cases. A text with "<%s>" gives "<42>" when the library fills it, and
        // "<>" is expected when the library sends nothing.
        const QString filled = QString(own).replace(placeholder, QStringLiteral("42"));
        cases.push_back({code, filled.toStdString(), filled});
        cases.push_back({code, "", QString(own).remove(placeholder)});
    }
    EXPECT_GE(withPlaceholder, 1);
    Fake().connectResult = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.libraryText);
        ASSERT_NO_FATAL_FAILURE(ConnectFailing(c.code, c.libraryText));
        const MessageBoxRequest& box = boxes.Boxes().back();
        EXPECT_EQ(box.text, c.shown + QStringLiteral("\r\n")) << box.text.toStdString();
        // Stricter than the pattern above: no percent sign at all may reach the user.
        EXPECT_FALSE(box.text.contains(QLatin1Char('%')));
        EXPECT_EQ(box.caption, QStringLiteral("Error!"));
        EXPECT_FALSE(main->m_bConnected);
    }
}

// A code the program has its own text for, whose library text adds a cause or the other
// holders of the port after the code's own text: the box shows the program's text followed
// by that addition. A parenthesis that is part of the code's own text adds nothing.
TEST_F(ConnectRoad, FailuresTheLibraryAddsToShowTheProgramsTextWithTheAddition) {
    // Code 90 shows whose wording is used: the library writes "MS=v90", the box "MS v90". Codes
    // 194 and 199 carry nested and repeated parentheses, which must all survive, so the addition
    // cannot be cut at the last one. For 191 and 186 the parenthesis belongs to the code's own
    // text and must not appear as an addition.
    const Failure cases[] = {
        {89, "Modem not answers! (/dev/ttyUSB1 is also open in cat, process 4242)",
         "Modem not answers! (/dev/ttyUSB1 is also open in cat, process 4242)"},
        // The program's own wording, the library's addition.
        {90,
         "No answer for <AT+MS=v90> request! (/dev/ttyUSB1 was also open in cat, process 4242, "
         "when the port was opened)",
         "No answer for <AT+MS v90> request! (/dev/ttyUSB1 was also open in cat, process 4242, "
         "when the port was opened)"},
        {194,
         "Configuration and states of control panel didn't received! (/dev/ttyUSB0 is also open "
         "in minicom (2.8), process 17, and in screen, process 18)",
         "Configuration and states of control panel didn't received! (/dev/ttyUSB0 is also open "
         "in minicom (2.8), process 17, and in screen, process 18)"},
        {199,
         "Communication error: cannot send! (Input/output error) (/dev/ttyUSB0 is also open "
         "in cat, process 4242)",
         "Communication error: cannot send! (Input/output error) (/dev/ttyUSB0 is also open in "
         "cat, process 4242)"},
        {92, "Non-valid firmware file", "Non-valid firmware file!"},
        {191, "Check-sum error in received configuration!\n(calculated 0x1, received 0x2)",
         "Check-sum error in received configuration!"},
        {186, "(Received picture have incorrect CRC!)", "Received picture have incorrect CRC!"},
    };
    Fake().connectResult = 0;
    for (const Failure& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.libraryText);
        ASSERT_NO_FATAL_FAILURE(ConnectFailing(c.code, c.libraryText));
        const QString& text = boxes.Boxes().back().text;
        EXPECT_EQ(text, QString::fromLatin1(c.shown) + QStringLiteral("\r\n"))
            << text.toStdString();
        EXPECT_EQ(boxes.Boxes().back().caption, QStringLiteral("Error!"));
    }
}

TEST_F(ConnectRoad, CancelInTheDialogChangesNothing) {
    // The state is compared with what it was before the dialog, whichever that is, since
    // connecting switches this button off for a time.
    const int configState = main->m_nButtonState[kButtonConfig];
    ConnectDialogAnswer answer;
    // A link is picked before Cancel, so the test covers a dialog that was changed and then
    // dropped.
    answer.linkButton = IDC_CONNECT_MODEM;
    answer.cancel = true;
    ConnectThroughDialog(answer);
    EXPECT_TRUE(Fake().connects.empty());
    EXPECT_FALSE(main->m_bConnected);
    EXPECT_EQ(main->m_nButtonState[kButtonConfig], configState);
}

TEST_F(ConnectRoad, WhileConnectingTheButtonsAndCloseAreRefused) {
    // Everything in here happens while the connect is still under way, when the window must ignore
    // its own buttons.
    Fake().whileWaiting = [this] {
        for (int button : {kButtonConnect, kButtonOptions, kButtonChangeUser, kButtonAbout})
            ClickButton(button);
        PostCommand(main.get(), IDCANCEL);
        // The posted Cancel is only queued; the wait lets it arrive while the connect still runs.
        QTest::qWait(50);
        EXPECT_EQ(FindShown<CConnectDlg>(), nullptr);
        EXPECT_EQ(FindShown<CPropertiesDlg>(), nullptr);
        EXPECT_TRUE(main->isVisible());
    };
    ConnectThroughDialog();
    // Gives anything put off during the connect time to show up, such as a second connect or a
    // late close, before the checks.
    QTest::qWait(50);
    EXPECT_EQ(Fake().connects.size(), 1u);
    EXPECT_TRUE(main->m_bConnected);
    EXPECT_TRUE(main->isVisible());
}

TEST_F(ConnectRoad, ALinkLostWhileConnectingDisconnectsAfterTheConnect) {
    Fake().whileWaiting = [] {
        // The library reports the loss from within its own connect call, so the window learns of
        // it before it knows that it is connected.
        Fake().callback(PANEL_EVENT_CONNECTION_LOST, nullptr, 0);
        // Lets the event be handled during the connect; the disconnect must nevertheless wait
        // until the connect is over.
        QTest::qWait(20);
    };
    ConnectThroughDialog();
    // Both conditions are needed: the library was told exactly once, and the window has finished
    // its own part.
    ASSERT_TRUE(WaitFor([&] { return Fake().disconnects == 1 && !main->m_bConnected; }));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("Remote access disconnected"));
}

TEST_F(ConnectRoad, DisconnectResetsTheModelAndTheCaption) {
    Fake().panelTitle = "Shop";
    ConnectThroughDialog();
    ASSERT_TRUE(main->m_bConnected);
    // Confirms that the title reached the configuration, without which its absence after the
    // disconnect would prove nothing.
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(paneldata::CFG + paneldata::cfg::panel_title)),
        "Shop");
    bool waitShown = false;
    Fake().whileWaiting = nullptr;
    // A copy of the current table with one entry replaced, so the other calls still go to the
    // fake.
    HalvoranLinkApi api = Link();
    // The replacement captures nothing, so it reaches the local flag through a static pointer,
    // which needs no capture.
    static bool* seen;
    seen = &waitShown;
    api.DisconnectCP = [] {
        if (CWaitDlg* wait = FindShown<CWaitDlg>()) {
            *seen = wait->m_strText == QStringLiteral("Disconnect in progress. Please wait...");
            SavePicture(wait, QStringLiteral("waitbox_disconnect"));
        }
        return 1;
    };
    // Must be in place before the click, as the wait box is looked for inside the replaced call.
    SetLinkApi(api);
    ClickButton(kButtonConnect);
    ASSERT_TRUE(WaitFor([&] { return !main->m_bConnected; }));
    EXPECT_TRUE(waitShown);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Orvanta ver. %1").arg(version));
    // The model must be back at its defaults: the panel's title is gone, the current configuration
    // is CFG again, and the first zone has its default name.
    EXPECT_NE(
        std::string(reinterpret_cast<const char*>(paneldata::CFG + paneldata::cfg::panel_title)),
        "Shop");
    EXPECT_EQ(paneldata::CurrentCfg, paneldata::CFG);
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(paneldata::CFG + paneldata::cfg::zone_name)),
        "Zone 1");
    QTest::mouseMove(main.get(), QPoint(100, 500));
    EXPECT_EQ(main->m_nButtonState[kButtonMonitor], kButtonOff);
    EXPECT_EQ(FindShown<CWaitDlg>(), nullptr);
}

TEST_F(ConnectRoad, DisconnectClosesAMonitorShowingItsTipAndAnEditorInACellEdit) {
    for (int window = 0; window < 2; ++window) {
        SCOPED_TRACE(window == 0 ? "monitor" : "editor");
        // Each pass ends disconnected, so each has to connect again.
        ConnectThroughDialog();
        ASSERT_TRUE(main->m_bConnected);
        MonitorWithTip monitor(main.get());
        EditorWithCellEdit editor(main.get());
        CDialogEx* shown = window == 0 ? static_cast<CDialogEx*>(&monitor) : &editor;
        // The disconnect finds the open window through these globals, so the one under test is
        // entered by hand.
        if (window == 0)
            g_pMonitorDlg = &monitor;
        else
            ActiveConfigModeDlg = &editor;
        // The disconnect comes while the window runs, as a lost link's would.
        WhenShown([shown] { return shown->isVisible() ? shown : nullptr; },
                  [this](QWidget*) { PostCommand(main.get(), IDC_CONNECT); });
        // Returns only when the dialog has ended. A disconnect that cancelled once would spend
        // that Cancel on the tip or the cell edit and leave the loop running.
        shown->DoModal();
        // Both windows are destroyed at the end of the pass, so the globals must not keep pointing
        // at them.
        g_pMonitorDlg = nullptr;
        ActiveConfigModeDlg = nullptr;
        EXPECT_TRUE(shown->IsEnded());
        EXPECT_FALSE(main->m_bConnected);
        if (window == 1) {
            // m_configSent was already set when the editor got its last Cancel, so the disconnect
            // must set it before it closes the editor.
            EXPECT_TRUE(editor.sentFlagAtCancel);
        }
    }
}
