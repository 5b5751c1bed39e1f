// The program with the real link library against the panel simulator on a pseudo-terminal,
// as a new user meets it: connecting through the connection dialog, the failures the panel
// can give, a panel or a modem that goes away, the panel's events in the monitor,
// configuration mode and a firmware upgrade.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstring>
#include <thread>

#include "halvoranlink/transport/tests/portholderprocess.h"
#include "halvoranlink/upgrade/tests/firmwarebuilder.h"
#include "orvanta/config/configmodedlg.h"
#include "orvanta/connectdlg.h"
#include "orvanta/connectroad.h"
#include "orvanta/enterpass.h"
#include "orvanta/monitor/monitorbuttons.h"
#include "orvanta/monitor/monitordlg.h"
#include "orvanta/mymenu.h"
#include "orvanta/orvanta.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/platform/profile.h"
#include "orvanta/platform/secrets.h"
#include "orvanta/tests/linkfixture.h"
#include "orvanta/upgraderoad.h"
#include "orvanta/utilitydialogs.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"
#include "testing/panelsim/modememulator.h"
#include "testing/panelsim/panelcommands.h"
#include "testing/panelsim/panelpictures.h"
#include "testing/panelsim/panelsimulator.h"
#include "testing/panelsim/panelupgrade.h"
#include "testing/panelsim/relayserver.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const QString kSection = QLatin1String(kProfileSection);
// StartPanel gives the simulated panel these two codes. The configuration-mode tests type both,
// installer first, and the wrong-code case types 9999 in place of the first. The stored-password
// check of the first test spells 1234 out, so it does not follow a change made here.
constexpr const char* kInstaller = "5555";
constexpr const char* kUser = "1234";

// Fixture for the whole file. The base class supplies the window, the panel and the recorded
// boxes; this class adds the helpers that hang on the panel. A test calls StartPanel first, since
// StartModem and the upgrade and picture helpers all dereference the panel, then StartModem if it
// needs one, and opens the window last, when the serial port list is complete.
class LinkRoad : public MainWindowLinkTest {
protected:
    void TearDown() override {
        // The window goes first, while the devices it may still be talking to exist. The modem,
        // pictures and upgrade were each built from *panel, so they are gone before the base
        // class's TearDown runs.
        main.reset();
        modem.reset();
        pictures.reset();
        upgrade.reset();
        // The relay host and LAN port are process-wide settings that a relay test changes. Putting
        // them back keeps a later test from connecting to a relay that has ended.
        g_strRelayHost.clear();
        SetRelayLanPort(RELAY_LAN_PORT);
        MainWindowLinkTest::TearDown();
    }
    // Hides the base class's function of the same name so that a test names just the options and
    // gets the codes and both helpers with them. The base call has to come first because it makes
    // the panel the helpers are built from.
    void StartPanel(panelsim::SimulatorOptions options = {}) {
        MainWindowLinkTest::StartPanel(options, kInstaller, kUser);
        upgrade = std::make_unique<panelsim::PanelUpgrade>(*panel);
        pictures = std::make_unique<panelsim::PanelPictures>(*panel);
    }
    // The version as it appears in the window title, so the title checks need no version number of
    // their own.
    QString Version() const { return GetVersionTexts(nullptr, nullptr); }
    // A modem in front of the simulator, offered as serial port 2 (the simulator is port 1).
    void StartModem(panelsim::ModemOptions options = {}) {
        modem = std::make_unique<panelsim::ModemEmulator>(*panel, std::move(options));
        // The list is separated by colons and a device's place in it is its port number: "A:B"
        // makes A port 1 (COM1) and B port 2 (COM2). The last argument of setenv replaces a list
        // already set, so this must come before the connect that is to use the modem.
        const std::string ports = panel->devicePath() + ":" + modem->devicePath();
        setenv("HALVORANLINK_SERIAL_PORTS", ports.c_str(), 1);
    }
    // The connection dialog answered for the modem on port 2, with the phone number typed.
    static ConnectDialogAnswer ModemAnswer(const QString& phone) {
        ConnectDialogAnswer answer;
        answer.linkButton = IDC_CONNECT_MODEM;
        // One step down from the first entry of the port list, COM1, lands on COM2, where
        // StartModem put the modem.
        answer.portSteps = 1;
        // The phone number is captured by value because the dialog runs this after ModemAnswer has
        // returned. The field is emptied first, so a number already shown there is not joined to
        // the new one, and the text goes in as key presses so that the dialog's own input
        // filtering takes part.
        answer.before = [phone](CConnectDlg* dlg) {
            auto* edit = dlg->DlgItem<QLineEdit>(IDC_CONNECT_PHONE);
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, phone);
        };
        return answer;
    }
    // Clicks Upgrade and the menu's line; returns at once, while the command runs.
    void ChooseUpgrade(int line) {
        // The menu's handler is set up before the click that opens the menu, so it is waiting when
        // the menu appears. The line is found through the menu's own item rectangle, not fixed
        // coordinates, so a change of font or size does not matter; a changed order of lines does.
        // The tests pass 8 for the RF module and 2 for the panel's firmware.
        WhenShown([] { return FindShown<CMyMenu>(); },
                  [line](QWidget* w) {
                      auto* menu = static_cast<CMyMenu*>(w);
                      const QPoint at = menu->GetItemRect(line).ToQRect().center();
                      QTest::mouseMove(menu, at);
                      QTest::mouseClick(menu, Qt::LeftButton, {}, at);
                  });
        ClickButton(kButtonUpgrade);
    }

    // StartPanel fills the first two; modem stays null unless a test calls StartModem.
    std::unique_ptr<panelsim::PanelUpgrade> upgrade;
    std::unique_ptr<panelsim::PanelPictures> pictures;
    std::unique_ptr<panelsim::ModemEmulator> modem;
};

// Structure 55 carries both ends of a session: a value other than zero is the log-in and zero is
// the log-out. The tests for a log-out therefore look for the same structure with value 0.
bool IsLogIn(const panelsim::SimFrame& f) {
    return f.structure == 55 && f.value() != 0;
}

// While it lives, the program's boxes come up for real: each is pictured under the next of
// the names given (none once they run out) and its button is clicked. A question is answered
// Yes at most yesLimit times and No after that, so a road that keeps asking still ends.
class ClickedBoxes {
public:
    // The hook that was in place is kept in m_previous and put back by the destructor, so boxes go
    // to this object just while it is in scope and a test must read its Boxes() for that stretch.
    // The installed lambda holds this object's address, which is why copying is ruled out.
    explicit ClickedBoxes(QStringList pictures, int yesLimit = 0)
        : m_pictures(std::move(pictures)), m_yesLimit(yesLimit) {
        m_previous = SetMessageBoxHook([this](const MessageBoxRequest& r) { return Click(r); });
    }
    ~ClickedBoxes() { SetMessageBoxHook(std::move(m_previous)); }
    ClickedBoxes(const ClickedBoxes&) = delete;
    ClickedBoxes& operator=(const ClickedBoxes&) = delete;
    const std::vector<MessageBoxRequest>& Boxes() const { return m_boxes; }
    int Questions() const { return m_questions; }
    // The texts of the boxes, for a failure's message.
    std::string Texts() const {
        std::string texts;
        for (const MessageBoxRequest& b : m_boxes) texts += b.text.toStdString() + " | ";
        return texts;
    }

private:
    // Runs in place of each box the program asks for. The request is recorded and the button
    // chosen, then a click is arranged for when the real box is on screen, and last the box is
    // run; RunMessageBox does not return until it is answered, so the click has to be arranged
    // beforehand.
    int Click(const MessageBoxRequest& r) {
        m_boxes.push_back(r);
        QMessageBox::StandardButton button = QMessageBox::Ok;
        // The counter goes up for each question, whether the answer is Yes or No. With a limit of
        // 3 the first three questions get Yes and the fourth No; with the default 0 even the first
        // gets No. A box of another type is answered with OK.
        if ((r.style & MB_TYPEMASK) == MB_YESNO)
            button = m_questions++ < m_yesLimit ? QMessageBox::Yes : QMessageBox::No;
        const QString picture = m_pictures.isEmpty() ? QString() : m_pictures.takeFirst();
        WhenShown([] { return FindShown<QMessageBox>(); },
                  [button, picture](QWidget* w) {
                      auto* box = static_cast<QMessageBox*>(w);
                      if (!picture.isEmpty())
                          SavePictureWithCaption(box, picture);
                      QAbstractButton* answer = box->button(button);
                      // A box without the expected button is recorded as a failure and then
                      // rejected, because leaving it open would block the test inside
                      // RunMessageBox.
                      if (answer == nullptr) {
                          ADD_FAILURE() << "no such button in " << box->text().toStdString();
                          box->reject();
                          return;
                      }
                      QTest::mouseClick(answer, Qt::LeftButton);
                  });
        // The hook is taken out while the real box runs; otherwise RunMessageBox would hand the
        // request back to Click instead of showing it. It is put back before returning, so the
        // next box is caught too.
        MessageBoxHook self = SetMessageBoxHook({});
        const int id = RunMessageBox(r);
        SetMessageBoxHook(std::move(self));
        return id;
    }

    QStringList m_pictures;
    // How many questions get a Yes, counted over the object's whole life and not per box.
    int m_yesLimit;
    int m_questions = 0;
    std::vector<MessageBoxRequest> m_boxes;
    MessageBoxHook m_previous;
};

}  // namespace

// The plain path over COM1: the dialog's port list, the title, the buttons, the configuration read
// from the panel, the stored password, and the log-out on disconnect. The panel's title is set
// before the connect so that it can be followed into both the window's caption and the program's
// configuration buffer.
TEST_F(LinkRoad, ANewUserConnectsOverTheSimulatorAsCom1AndDisconnects) {
    StartPanel();
    panel->model().SetPanelTitle("Warehouse North");
    OpenMainWindow(1, QStringLiteral("admin"));
    ConnectDialogAnswer answer;
    answer.picture = QStringLiteral("connectdlg_simulator");
    answer.before = [this](CConnectDlg* dlg) {
        // The first entry shows the port's number together with the device behind it. The direct
        // and the modem lists are expected to offer the same number of ports.
        EXPECT_EQ(dlg->m_cbComPort->itemText(0),
                  QStringLiteral("COM1 (%1)").arg(QString::fromStdString(panel->devicePath())));
        EXPECT_EQ(dlg->m_cbComPort->count(), dlg->m_cbModemPort->count());
    };
    ConnectThroughDialog(answer);
    ASSERT_TRUE(main->m_bConnected);
    EXPECT_FALSE(main->m_bLimitedAccess);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Orvanta ver. %1 - connected to control panel "
                                                  "<Warehouse North> via COM1")
                                       .arg(Version()));
    QTest::mouseMove(main.get(), QPoint(100, 500));
    for (int button : {kButtonMonitor, kButtonConfig, kButtonUpgrade})
        EXPECT_EQ(main->m_nButtonState[button], kButtonNormal) << button;
    // The panel's configuration is the program's now.
    EXPECT_STREQ(reinterpret_cast<const char*>(paneldata::CurrentCfg + paneldata::cfg::panel_title),
                 "Warehouse North");
    // The password typed is kept only sealed.
    const QString stored = GetProfileString(kSection, QStringLiteral("Remote access pass"));
    // Two halves of one rule: the plain text must not appear in the profile, and unsealing must
    // still give it back. If unsealing fails, value_or turns the missing value into an empty
    // array, so the comparison fails and the test goes on.
    EXPECT_FALSE(stored.contains(QStringLiteral("1234")));
    EXPECT_EQ(UnprotectSecret(stored).value_or(QByteArray()), QByteArray("1234"));
    SavePictureWithCaption(main.get(), QStringLiteral("mainwindow_connected"));
    // The Connect button works both ways; on a connected window it disconnects.
    ClickButton(kButtonConnect);
    ASSERT_TRUE(WaitFor([&] { return !main->m_bConnected; }));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Orvanta ver. %1").arg(Version()));
    // The window's flag alone shows just the program's view. The frame with value 0 shows that the
    // panel was told of the log-out as well.
    EXPECT_TRUE(panel->WaitForFrame(
        [](const panelsim::SimFrame& f) { return f.structure == 55 && f.value() == 0; }, 2s));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(LinkRoad, ANewUserConnectsThroughTheSimulatorsModemAsCom2) {
    StartPanel();
    panel->model().SetPanelTitle("Farm");
    StartModem();
    OpenMainWindow();
    ConnectDialogAnswer answer = ModemAnswer(QStringLiteral("5551234"));
    answer.picture = QStringLiteral("connectdlg_simulator_modem");
    ConnectThroughDialog(answer);
    // On a failed connect the first box's text is printed, as it holds the reason; the check for
    // an empty list keeps the message itself from reading past the end.
    ASSERT_TRUE(main->m_bConnected)
        << (boxes.Boxes().empty() ? std::string() : boxes.Boxes()[0].text.toStdString());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Orvanta ver. %1 - connected to control panel "
                                                  "<Farm> via Modem (COM2)")
                                       .arg(Version()));
    // Comparing the whole list shows that the number was dialled once and in the form it was
    // typed, not merely that it turned up among others.
    EXPECT_EQ(modem->Numbers(), std::vector<std::string>{"5551234"});
    // The choices made in the dialog are stored by the connect. The default of -1 differs from the
    // expected 2, so a key that was not written fails the check.
    EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("Comm type"), -1), 2);
    EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("PSTN modem port"), -1), 2);
    SavePictureWithCaption(main.get(), QStringLiteral("mainwindow_connected_modem"));
    ClickButton(kButtonConnect);
    ASSERT_TRUE(WaitFor([&] { return !main->m_bConnected; }, 20000));
    EXPECT_TRUE(modem->WaitForCommand("ATH", 5s, 2));
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The relay takes a free port, and the program passes that port in place of its LAN port.
TEST_F(LinkRoad, ANewUserConnectsThroughTheSimulatorsRelayWithTheTypedMac) {
    StartPanel();
    panel->model().SetPanelTitle("Office");
    // The relay is a local of the test and ends before TearDown removes the window, so the test
    // disconnects through the window first and then waits for the relay to see its link close.
    panelsim::RelayServer relay(*panel);
    ConnectThroughRelay(relay.port(), QStringLiteral("connectdlg_simulator_lan"));
    ASSERT_TRUE(main->m_bConnected)
        << (boxes.Boxes().empty() ? std::string() : boxes.Boxes()[0].text.toStdString());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Orvanta ver. %1 - connected to control panel "
                                                  "<Office> via 127.0.0.1")
                                       .arg(Version()));
    // The count is asserted before the session is read, since indexing an empty list would be
    // undefined. The MAC address is expected as twelve digits with no separators.
    ASSERT_EQ(relay.Sessions().size(), 1u);
    EXPECT_EQ(relay.Sessions()[0].port, relay.port());
    EXPECT_EQ(relay.Sessions()[0].mac, "A1B2C3D4E5F6");
    EXPECT_EQ(relay.Sessions()[0].reply, "OK");
    SavePictureWithCaption(main.get(), QStringLiteral("mainwindow_connected_lan"));
    ClickButton(kButtonConnect);
    ASSERT_TRUE(WaitFor([&] { return !main->m_bConnected; }, 20000));
    EXPECT_TRUE(relay.WaitForLinkClosed(5s));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(LinkRoad, ASecondConnectWhileConnectingDoesNothing) {
    StartPanel();
    OpenMainWindow();
    bool clicked = false;
    // The handler runs from inside ConnectThroughDialog, when the wait box shows that the connect
    // is under way. The local variables it takes by reference are still alive then, as that call
    // has not returned.
    WhenShown([] { return FindShown<CWaitDlg>(); },
              [&](QWidget*) {
                  clicked = true;
                  ClickButton(kButtonConnect);
                  QTest::qWait(30);
                  EXPECT_EQ(FindShown<CConnectDlg>(), nullptr);
              });
    ConnectThroughDialog();
    // Proves that the second click really happened; without it the test would pass even if the
    // wait box had not appeared.
    EXPECT_TRUE(clicked);
    ASSERT_TRUE(main->m_bConnected);
    // Looks once more after the connect has ended, in case the click was held back and opens the
    // dialog only then.
    QTest::qWait(30);
    EXPECT_EQ(FindShown<CConnectDlg>(), nullptr);
    size_t logIns = 0;
    // IsLogIn yields a bool, so each log-in frame adds one and every other frame adds nothing.
    // Exactly one log-in means the second click started no second session.
    for (const panelsim::SimFrame& f : panel->Received()) logIns += IsLogIn(f);
    EXPECT_EQ(logIns, 1u);
}

namespace {

// One way for a connect to fail, with the text expected in the box. The port cases use an
// accepting panel, so the port alone can be what stops them.
struct FailureCase {
    const char* name;
    panelsim::LogInAnswer answer;
    const char* port;  // the device offered as port 1 in place of the panel's, unless null
    const char* text;
};

// Lets the test framework print a case by its name in place of its raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class LinkRoadFailure : public LinkRoad, public testing::WithParamInterface<FailureCase> {};

}  // namespace

TEST_P(LinkRoadFailure, IsShownAsABoxAndLeavesTheWindowDisconnected) {
    const FailureCase& c = GetParam();
    panelsim::SimulatorOptions options;
    options.logInAnswer = c.answer;
    StartPanel(options);
    // Replaces the whole list, so port 1 is now this device and the running panel is no longer
    // offered. It comes after StartPanel and before the window is opened.
    if (c.port)
        setenv("HALVORANLINK_SERIAL_PORTS", c.port, 1);
    OpenMainWindow();
    const QString caption = main->windowTitle();
    ConnectThroughDialog();
    // Exactly one box: a failure must neither pass in silence nor be reported twice. It is an
    // assertion because the lines below read the first element.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // The program ends the text with a carriage return and line feed, which the table leaves out.
    EXPECT_EQ(boxes.Boxes()[0].text, QString::fromLatin1(c.text) + QStringLiteral("\r\n"));
    EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Error!"));
    EXPECT_FALSE(main->m_bConnected);
    EXPECT_FALSE(main->m_bLimitedAccess);
    // The caption was taken before the attempt, so this shows that the failed connect left no
    // trace in the title.
    EXPECT_EQ(main->windowTitle(), caption);
}

INSTANTIATE_TEST_SUITE_P(
    Panel, LinkRoadFailure,
    testing::Values(FailureCase{"Armed", panelsim::LogInAnswer::kArmed, nullptr,
                                "Cannot connect to control panel at ARM or STAY state!"},
                    FailureCase{"Programming", panelsim::LogInAnswer::kProgrammingMode, nullptr,
                                "Cannot connect when the control panel is in Programming Mode!"},
                    FailureCase{"Silent", panelsim::LogInAnswer::kSilent, nullptr,
                                "Control panel does not answer!"},
                    // The library's text names the device and the cause.
                    FailureCase{"MissingPort", panelsim::LogInAnswer::kAccept,
                                "/dev/orvanta-no-such-port",
                                "Cannot open serial port 1! (/dev/orvanta-no-such-port: No such "
                                "file or directory)"},
                    FailureCase{"NotASerialDevice", panelsim::LogInAnswer::kAccept, "/dev/null",
                                "Cannot open serial port 1! (/dev/null: not a serial device)"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A port another program holds (here a lock of its own on the panel's device): the box names
// the device and says it is in use, and nothing reached the panel.
TEST_F(LinkRoad, PortHeldByAnotherProgramIsNamedInTheBox) {
    StartPanel();
    // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal, O_NONBLOCK
    // keeps the open from waiting for a carrier, and O_CLOEXEC keeps a program started from here
    // from inheriting the descriptor and with it the lock.
    const int holder =
        open(panel->devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // A flock belongs to the open file description, not to the process. The library's own open of
    // the same device therefore meets the lock just as if another program held it, although both
    // run in this process. LOCK_NB makes a lock already taken fail here instead of hanging the
    // test.
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    OpenMainWindow();
    ClickedBoxes shown({QStringLiteral("connect_error_port_in_use")});
    ConnectThroughDialog();
    // Closing the only descriptor also releases the lock. By now the connect has ended, so the
    // refusal has been decided.
    close(holder);
    ASSERT_EQ(shown.Boxes().size(), 1u);
    EXPECT_EQ(shown.Boxes()[0].text,
              QStringLiteral("Cannot open serial port 1! (%1: in use by another program)\r\n")
                  .arg(QString::fromStdString(panel->devicePath())));
    EXPECT_EQ(shown.Boxes()[0].caption, QStringLiteral("Error!"));
    EXPECT_FALSE(main->m_bConnected);
    EXPECT_TRUE(panel->Received().empty()) << "nothing was sent to the panel";
}

// A program that has the modem's device open beside the library (a terminal program started
// before the connect) takes the modem's answers: the box shows the program's own text for a
// modem that did not answer, followed by the holder the library names.
TEST_F(LinkRoad, TheModemsOtherHolderIsNamedAfterTheProgramsText) {
    StartPanel();
    // A silent modem brings about what is seen when another program takes the answers: the
    // commands go out and nothing comes back.
    panelsim::ModemOptions noAnswer;
    noAnswer.silent = true;
    StartModem(noAnswer);
    // A separate process holds the modem's device open under the given program path. The box is
    // expected to show the last part of that path and the process number. The test waits for the
    // holder to be ready, as a connect made too early would find no other holder.
    linktest::PortHolder holder(modem->devicePath(), "/usr/bin/minicom");
    ASSERT_TRUE(holder.ready()) << holder.reply();
    OpenMainWindow();
    ClickedBoxes shown({QStringLiteral("connect_error_modem_held_by_another_program")});
    ConnectThroughDialog(ModemAnswer(QStringLiteral("5551234")));
    ASSERT_EQ(shown.Boxes().size(), 1u);
    EXPECT_EQ(shown.Boxes()[0].text,
              QStringLiteral("Modem not answers! (%1 is also open in minicom, process %2)\r\n")
                  .arg(QString::fromStdString(modem->devicePath()))
                  .arg(holder.pid()))
        << shown.Texts();
    EXPECT_EQ(shown.Boxes()[0].caption, QStringLiteral("Error!"));
    EXPECT_FALSE(main->m_bConnected);
}

namespace {

// A link the library refuses before it reaches the panel, with what the user typed.
struct TypedFailureCase {
    const char* name;
    int linkButton;
    const char* phone;  // typed over the phone number, unless null
    const char* mac;    // typed over the MAC address, unless null
    const char* text;
};

void PrintTo(const TypedFailureCase& c, std::ostream* out) {
    *out << c.name;
}

class LinkRoadTypedFailure : public LinkRoad,
                             public testing::WithParamInterface<TypedFailureCase> {};

}  // namespace

// The box names what the library found, its placeholders filled, never "%s".
TEST_P(LinkRoadTypedFailure, ShowsTheLibrarysReason) {
    const TypedFailureCase& c = GetParam();
    StartPanel();
    StartModem();
    OpenMainWindow();
    ConnectDialogAnswer answer;
    answer.linkButton = c.linkButton;
    // The modem is the second port, hence one step; the LAN case needs no port and leaves the list
    // where it is.
    answer.portSteps = c.linkButton == IDC_CONNECT_MODEM ? 1 : 0;
    if (c.mac)
        answer.mac = QString::fromLatin1(c.mac);
    answer.before = [&c](CConnectDlg* dlg) {
        // Null leaves the field untouched. For "" the field is still selected and deleted and no
        // key follows, which is how the empty-number case gets its empty field.
        if (!c.phone)
            return;
        auto* phone = dlg->DlgItem<QLineEdit>(IDC_CONNECT_PHONE);
        phone->selectAll();
        QTest::keyClick(phone, Qt::Key_Delete);
        QTest::keyClicks(phone, QString::fromLatin1(c.phone));
    };
    ClickedBoxes shown({QStringLiteral("connect_error_%1").arg(QLatin1String(c.name))});
    ConnectThroughDialog(answer);
    ASSERT_EQ(shown.Boxes().size(), 1u);
    const MessageBoxRequest& box = shown.Boxes()[0];
    EXPECT_EQ(box.text, QString::fromLatin1(c.text) + QStringLiteral("\r\n"))
        << box.text.toStdString();
    // The library's texts carry placeholders, so a percent sign left in the box would mean that
    // one was not filled in.
    EXPECT_FALSE(box.text.contains(QLatin1Char('%')));
    EXPECT_EQ(box.caption, QStringLiteral("Error!"));
    EXPECT_EQ(box.style & MB_ICONMASK, MB_ICONERROR);
    EXPECT_FALSE(main->m_bConnected);
    // Nothing was dialled: the command in the number never reached the modem.
    EXPECT_TRUE(modem->Numbers().empty());
}

// Typing "ATZ;" ends in the same empty <> as typing nothing, which shows that the dialog dropped
// all four characters. The MAC case goes through the LAN button and expects the text of the MAC
// check.
INSTANTIATE_TEST_SUITE_P(
    Typed, LinkRoadTypedFailure,
    testing::Values(TypedFailureCase{"phone_empty", IDC_CONNECT_MODEM, "", nullptr,
                                     "Cannot connect to unit via phone number <>! (no number to "
                                     "dial)"},
                    // What the dialog does not take never reaches the library.
                    TypedFailureCase{"phone_letters_only", IDC_CONNECT_MODEM, "ATZ;", nullptr,
                                     "Cannot connect to unit via phone number <>! (no number to "
                                     "dial)"},
                    TypedFailureCase{"mac_invalid", IDC_CONNECT_LAN, nullptr, "zz:11",
                                     "Invalid MAC address!"}),
    [](const testing::TestParamInfo<TypedFailureCase>& info) {
        return std::string(info.param.name);
    });

// A number stored by an older build that holds a command of its own is shown as it is and
// refused at the connect by the library, which names it and dials nothing; it stays stored.
TEST_F(LinkRoad, AStoredNumberThatCannotBeDialledIsShownAndRefusedAtTheConnect) {
    // Written straight to the profile, past the dialog's input filter, and before the window is
    // opened, so that the dialog finds it as a stored value.
    WriteProfileString(kSection, QStringLiteral("Phone number"), QStringLiteral("555;ATZ"));
    StartPanel();
    StartModem();
    OpenMainWindow();
    ConnectDialogAnswer answer;
    answer.linkButton = IDC_CONNECT_MODEM;
    answer.portSteps = 1;
    answer.picture = QStringLiteral("connectdlg_stored_number_with_command");
    QString shown;
    // The field is read and not typed into: key presses would go through the filter, and the
    // stored text would be lost before the connect.
    answer.before = [&shown](CConnectDlg* dlg) { shown = dlg->GetDlgItemText(IDC_CONNECT_PHONE); };
    // This local hides the fixture's member of the same name, so the checks below read the boxes
    // really shown. In 555;ATZ the digits and the T are in the set the message allows; the
    // semicolon, the A and the Z are not.
    ClickedBoxes boxes({QStringLiteral("connect_error_stored_number_with_command")});
    ConnectThroughDialog(answer);
    EXPECT_EQ(shown, QStringLiteral("555;ATZ"));
    ASSERT_EQ(boxes.Boxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.Boxes()[0].text,
              QStringLiteral("Cannot connect to unit via phone number <555;ATZ>! (a phone number "
                             "holds only digits, blanks and * # , W P T + - ( ))\r\n"));
    EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Error!"));
    EXPECT_FALSE(main->m_bConnected);
    // Stricter than a check that no number was dialled: the refusal has to come before the modem
    // is sent a command of any kind.
    EXPECT_TRUE(modem->Commands().empty()) << "nothing reached the modem";
    EXPECT_EQ(GetProfileString(kSection, QStringLiteral("Phone number")),
              QStringLiteral("555;ATZ"));
}

// Limited access still counts as a connection, so the warning comes as a box and the upgrade stays
// on offer, while the monitor and the configuration are switched off.
TEST_F(LinkRoad, LimitedAccessWarnsAndKeepsMonitorAndConfigurationOff) {
    panelsim::SimulatorOptions options;
    options.logInAnswer = panelsim::LogInAnswer::kLimitedAccess;
    StartPanel(options);
    ConnectAsAdministrator();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              QStringLiteral("The version of application and CP firmware is not equal.\nYou "
                             "have limited access to the control panel!\r\n"));
    EXPECT_TRUE(main->m_bLimitedAccess);
    QTest::mouseMove(main.get(), QPoint(100, 500));
    EXPECT_EQ(main->m_nButtonState[kButtonMonitor], kButtonOff);
    EXPECT_EQ(main->m_nButtonState[kButtonConfig], kButtonOff);
    EXPECT_EQ(main->m_nButtonState[kButtonUpgrade], kButtonNormal);
}

TEST_F(LinkRoad, ReturnOnTheConnectedWindowDoesNothingAFocusedDrawnButtonActsEscEnds) {
    StartPanel();
    // A log of one record gives the monitor a known line count, used further down to tell when the
    // log has arrived.
    commands->SetEventLog({{1710000000u, 1130, 1, 3}}, 0);
    ConnectAsAdministrator();
    // Used twice with opposite expectations: no such frame after Return and Enter, and one after
    // Esc has ended the program.
    const auto loggedOut = [](const panelsim::SimFrame& f) {
        return f.structure == 55 && f.value() == 0;
    };
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    // The keys have taken the focus to no button.
    ASSERT_EQ(main->KeyboardFocusedButton(), 0);
    QTest::mouseMove(main.get(), QPoint(200, 520));
    // The keys go to the native window and not to a chosen widget, so they take the route a real
    // key press takes.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(main->windowHandle(), key);
    QTest::qWait(100);
    // A timeout of zero looks just at the frames already received. The 100 ms wait above gives a
    // log-out set off by the keys the time to arrive.
    EXPECT_FALSE(panel->WaitForFrame(loggedOut, 0ms));
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(main->IsEnded());
    EXPECT_TRUE(main->m_bConnected);
    EXPECT_TRUE(panel->LoggedIn());
    EXPECT_TRUE(boxes.Boxes().empty()) << BoxTexts();
    SavePictureWithCaption(main.get(), QStringLiteral("mainwindow_connected_after_return"));
    // In the monitor a drawn button with the focus acts on Return: its panel's commands.
    InMonitor([this](CMonitorDlg* m) {
        // Once the log is in (the monitor takes no command while busy).
        ASSERT_TRUE(WaitFor([&] { return m->GetLogLineCount() == 1 && !m->IsBusy(); }, 10000));
        // The focus is put on the grid first so that a single Tab has a known start, and the
        // assertion fixes the tab order the rest relies on: the next stop is the Bypass button.
        m->GetDlgItem(IDC_GRID_HOLDER)->setFocus();
        QTest::keyClick(m->focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(m->focusWidget(), m->GetDlgItem(IDC_BYPASS_BUTTON));
        QStringList commands;
        // The Esc for the menu is arranged before Return opens it, and the menu's lines are
        // collected on the way. The local commands hides the fixture's member of the same name.
        KeysInNextMenu({Qt::Key_Escape}, &commands);
        QTest::keyClick(m->focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(commands.contains(QStringLiteral("Bypass group")))
            << commands.join('|').toStdString();
        // Esc closed the menu and asked nothing; the fixture's Esc then closes the monitor.
        EXPECT_TRUE(m->isVisible());
        EXPECT_TRUE(boxes.Boxes().empty()) << BoxTexts();
    });
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->m_bConnected);
    // Esc ends the program, as documented; the window's end logs out.
    main->activateWindow();
    QTest::keyClick(main.get(), Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return main->IsEnded() && !main->isVisible(); }));
    // Esc has ended and hidden the window; destroying it is the step after which the log-out is
    // expected, so the wait for the frame comes last.
    main->DestroyWindow();
    EXPECT_TRUE(panel->WaitForFrame(loggedOut, 2s));
}

TEST_F(LinkRoad, APanelThatHangsUpClosesTheMonitorAndDisconnects) {
    StartPanel();
    ConnectAsAdministrator();
    InMonitor([this](CMonitorDlg* monitor) {
        // The hang-up happens with the monitor open, so the loss has to close the monitor before
        // the main window can show itself disconnected.
        panel->Hangup();
        EXPECT_TRUE(WaitFor([&] { return !monitor->isVisible(); }, 10000));
    });
    ASSERT_TRUE(WaitFor([&] { return !main->m_bConnected; }));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, HungUpWarning(panel->devicePath()));
    EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Warning!"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Orvanta ver. %1").arg(Version()));
    EXPECT_TRUE(main->isVisible());
}

// The relay ends the connection while the program is connected: the warning names the cause
// the library gives after its own text.
TEST_F(LinkRoad, ARelayThatClosesTheLinkIsNamedInTheWarning) {
    StartPanel();
    panelsim::RelayServer relay(*panel);
    ConnectThroughRelay(relay.port());
    ASSERT_TRUE(main->m_bConnected) << BoxTexts();
    // Created after the connect has succeeded, so just the boxes of the loss are counted and
    // pictured.
    ClickedBoxes shown({QStringLiteral("box_relay_closed_the_link")});
    relay.DropLink();
    // Waits for both the flag and the box, so the test does not depend on which comes first. The
    // short wait that follows gives an unwanted second box time to appear before they are counted.
    ASSERT_TRUE(WaitFor([&] { return !main->m_bConnected && !shown.Boxes().empty(); }, 10000));
    QTest::qWait(100);
    ASSERT_EQ(shown.Boxes().size(), 1u) << shown.Texts();
    EXPECT_EQ(shown.Boxes()[0].text,
              QStringLiteral("Remote access disconnected (the relay closed the connection)"));
    EXPECT_EQ(shown.Boxes()[0].caption, QStringLiteral("Warning!"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Orvanta ver. %1").arg(Version()));
    SavePictureWithCaption(main.get(), QStringLiteral("mainwindow_relay_closed_the_link"));
}

namespace {

// A modem that vanishes (unplugged, or the simulator's program ended) while the connect runs.
struct VanishCase {
    const char* name;
    panelsim::CallAnswer call;
    panelsim::LogInAnswer logIn;
    bool atLogIn;  // once the log-in reached the panel, else once the number was dialled
};

void PrintTo(const VanishCase& c, std::ostream* out) {
    *out << c.name;
}

class LinkRoadModemVanishes : public LinkRoad, public testing::WithParamInterface<VanishCase> {};

// Far below the minute a call waited for CONNECT, the seconds a log-in took over a line gone,
// and the seconds of a hang-up written to it.
constexpr auto kPromptly = 3s;

}  // namespace

TEST_P(LinkRoadModemVanishes, ShowsOneBoxAndEndsTheConnectAtOnce) {
    const VanishCase& c = GetParam();
    panelsim::SimulatorOptions options;
    options.logInAnswer = c.logIn;
    StartPanel(options);
    panelsim::ModemOptions modemOptions;
    modemOptions.call = c.call;
    StartModem(modemOptions);
    OpenMainWindow();
    const QString caption = main->windowTitle();
    WhenShown([] { return FindShown<CWaitDlg>(); },
              [&c](QWidget* w) {
                  SavePicture(w, QStringLiteral("waitbox_modem_vanishes_%1").arg(c.name));
              });
    Clock::time_point vanished{};
    // The hang-up needs a thread of its own because ConnectThroughDialog keeps the main thread
    // until the connect has ended. The thread waits for the log-in frame or for the dialling
    // command, at most 20 seconds, and hangs up only if that came.
    std::thread line([&] {
        const bool reached = c.atLogIn ? panel->WaitForFrame(IsLogIn, 20s)
                                       : modem->WaitForCommand("ATDT5551234", 20s);
        // Taken just before the hang-up, so the measured time includes the hang-up itself. The
        // main thread reads the value after join, which makes this plain variable free of a race.
        vanished = Clock::now();
        if (reached)
            modem->Hangup();
    });
    // A connection dialog that opens after the one answered is cancelled, and noted.
    bool typed = false;
    // A QPointer and not a plain pointer, because a new dialog may be placed at the address of the
    // deleted one and would then be taken for it. Once the first dialog is gone this is null, so a
    // later dialog differs from it.
    QPointer<CConnectDlg> answered;  // null again once that dialog is gone
    bool reopened = false;
    // Before the first dialog has been answered, typed is false and nothing is reported.
    // Afterwards a dialog other than the answered one counts as reopened; cancelling it keeps the
    // test from hanging on a dialog nobody answers.
    WhenShown(
        [&typed, &answered]() -> QWidget* {
            CConnectDlg* dlg = FindShown<CConnectDlg>();
            return typed && dlg != answered.data() ? dlg : nullptr;
        },
        [&reopened](QWidget* w) {
            reopened = true;
            QTest::mouseClick(static_cast<CConnectDlg*>(w)->GetDlgItem(IDCANCEL), Qt::LeftButton);
        });
    ConnectDialogAnswer answer = ModemAnswer(QStringLiteral("5551234"));
    // Wraps the typing that ModemAnswer prepared. The old function is copied into type while the
    // lambda is being built, before the assignment replaces answer.before, so the call at the end
    // does not lead back into this lambda.
    answer.before = [&typed, &answered, type = answer.before](CConnectDlg* dlg) {
        answered = dlg;
        typed = true;
        type(dlg);
    };
    ClickedBoxes shown({QStringLiteral("box_modem_vanishes_%1").arg(c.name)});
    ConnectThroughDialog(answer);
    const Clock::time_point ended = Clock::now();
    // The join has to come before vanished is read in the next line.
    line.join();
    EXPECT_LT(ended - vanished, kPromptly);
    // The loss's box may come once the connect has ended; no other follows it.
    EXPECT_TRUE(WaitFor([&] { return !shown.Boxes().empty(); }));
    QTest::qWait(100);
    ASSERT_EQ(shown.Boxes().size(), 1u) << shown.Texts();
    EXPECT_EQ(shown.Boxes()[0].text, HungUpWarning(modem->devicePath()));
    EXPECT_EQ(shown.Boxes()[0].caption, QStringLiteral("Warning!"));
    EXPECT_FALSE(main->m_bConnected);
    EXPECT_FALSE(main->m_bLimitedAccess);
    EXPECT_EQ(main->windowTitle(), caption);
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(reopened) << "the loss asks for no new connect";
    // The watch for a second dialog should be the one wait left over, giving 1; if it fired, none
    // is left. A higher count would mean that the wait box or the message box did not appear.
    // Dropping the watch also matters because it refers to locals of this test.
    EXPECT_EQ(DropPendingWaits(), reopened ? 0 : 1);
    SavePictureWithCaption(main.get(), QStringLiteral("mainwindow_modem_vanished_%1").arg(c.name));
}

// In the first case the call gets no answer, so the modem vanishes after ATDT5551234. In the
// second the call connects but the panel keeps silent, so it vanishes with the log-in sent and not
// answered.
INSTANTIATE_TEST_SUITE_P(
    Modem, LinkRoadModemVanishes,
    testing::Values(VanishCase{"while_the_call_rings", panelsim::CallAnswer::kSilent,
                               panelsim::LogInAnswer::kAccept, false},
                    VanishCase{"while_the_log_in_waits", panelsim::CallAnswer::kConnect,
                               panelsim::LogInAnswer::kSilent, true}),
    [](const testing::TestParamInfo<VanishCase>& info) { return std::string(info.param.name); });

TEST_F(LinkRoad, AModemThatVanishesClosesTheMonitorAndTheWindowIsBackAtOnce) {
    StartPanel();
    StartModem();
    OpenMainWindow(1, QStringLiteral("admin"));
    ConnectThroughDialog(ModemAnswer(QStringLiteral("5551234")));
    ASSERT_TRUE(main->m_bConnected) << BoxTexts();
    ClickedBoxes shown({QStringLiteral("box_modem_vanished_in_monitor")});
    Clock::time_point vanished{};
    // The callback hangs up with the monitor open and notes the time first. The waits allow ten
    // seconds so that a slow return is reported with its cause; the real limit is the comparison
    // with kPromptly after them.
    InMonitor([&](CMonitorDlg* monitor) {
        SavePictureWithCaption(monitor, QStringLiteral("monitor_over_modem"));
        vanished = Clock::now();
        modem->Hangup();
        EXPECT_TRUE(WaitFor([&] { return !monitor->isVisible(); }, 10000));
    });
    ASSERT_TRUE(WaitFor([&] { return main->isVisible(); }, 10000));
    EXPECT_LT(Clock::now() - vanished, kPromptly);
    EXPECT_FALSE(main->m_bConnected);
    ASSERT_EQ(shown.Boxes().size(), 1u) << shown.Texts();
    EXPECT_EQ(shown.Boxes()[0].text, HungUpWarning(modem->devicePath()));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Orvanta ver. %1").arg(Version()));
    SavePictureWithCaption(main.get(), QStringLiteral("mainwindow_modem_vanished_in_monitor"));
}

TEST_F(LinkRoad, TheMonitorGetsALiveEventThenTheLogDumpInOrderAndThePictureEvents) {
    StartPanel();
    constexpr size_t kRecords = 300;
    std::vector<panelsim::SimLogRecord> log(kRecords);
    for (size_t j = 0; j < kRecords; ++j)
        log[j] = {1710000000u + uint32_t(j) * 60, 3401, 1, uint8_t(j % 32 + 1)};
    // The second argument is the index of the last record, 299 here, as it is 0 for the log of a
    // single record in the earlier test.
    commands->SetEventLog(log, kRecords - 1, 100);
    pictures->SetCamera(3, panelsim::SmallJpeg(), 500);
    ConnectAsAdministrator();
    ASSERT_TRUE(pictures->SendRadioZones());
    QTemporaryDir folder;
    InMonitor([&](CMonitorDlg* monitor) {
        // An event of eight bytes: the time in the first four, the code 1130 in the next two, then
        // two single bytes. Its time is 400 minutes after the first record and so later than the
        // log's last at 299 minutes, which makes it the newest line.
        std::vector<uint8_t> live(8);
        paneldata::Store32(live.data(), 1710000000u + 400 * 60);
        paneldata::Store16(live.data() + 4, 1130);
        live[6] = 1;
        live[7] = 3;
        // The monitor has asked for the log as it opened; the live event comes meanwhile.
        panel->SendFrame({1, 2236, 8, live});
        panel->SendWord(13, 52, 0, 1u << 8);
        ASSERT_TRUE(
            WaitFor([&] { return monitor->GetLogLineCount() == 1 + int(kRecords); }, 20000));
        EXPECT_TRUE(monitor->GetLogLine(0).contains(QStringLiteral("Alarm")))
            << monitor->GetLogLine(0).toStdString();
        // Newest first: the times run backwards one minute a line.
        for (int i = 1; i < int(kRecords); ++i) {
            ASSERT_GT(monitor->GetLogLine(i), monitor->GetLogLine(i + 1)) << i;
        }
        // The last line is record 0: second 1710000000 is 16:00:00 UTC on 9 March 2024, shown with
        // the month first.
        EXPECT_TRUE(
            monitor->GetLogLine(int(kRecords)).startsWith(QStringLiteral("03.09.2024  16:00:00")))
            << monitor->GetLogLine(int(kRecords)).toStdString();
        // Picture events: busy, damaged, then a picture stored.
        const QByteArray path = QFile::encodeName(folder.path() + QLatin1Char('/'));
        // Each camera answer is paired with the global flag the program is expected to raise for
        // it, so one loop covers the three outcomes.
        const struct {
            panelsim::CameraAnswer answer;
            bool* flag;
        } steps[] = {{panelsim::CameraAnswer::kBusy, &g_bPictureCameraBusy},
                     {panelsim::CameraAnswer::kDamaged, &g_bPictureCheckError},
                     {panelsim::CameraAnswer::kPicture, &g_bPictureStored}};
        for (const auto& step : steps) {
            pictures->SetAnswer(3, step.answer);
            // The request is repeated until the library returns 1 for it; the flag is waited for
            // only after that.
            ASSERT_TRUE(WaitFor(
                [&] { return Link().ReqPictsFromCamPIR(3, path.constData(), "cam") == 1; }));
            EXPECT_TRUE(WaitFor([&] { return *step.flag; }, 10000));
        }
    });
}

TEST_F(LinkRoad, ConfigurationModeGrantedOpensTheEditorWithTheListsRead) {
    StartPanel();
    pictures->SetCamera(3, panelsim::SmallJpeg(), 500);
    ConnectAsAdministrator();
    // The program's copy of the lists is emptied: configuration mode reads them again.
    ASSERT_TRUE(pictures->SendRadioZones());
    namespace st = paneldata::stat;
    // Waits until the library itself has the zone list; byte 15 holding '7' is the sign of it.
    // Clearing the program's copy before this point could let the first delivery fill it again and
    // spoil the test.
    ASSERT_TRUE(WaitFor([] {
        uint8_t records[160] = {};
        Link().GetRadioZonesConfig(records, sizeof records);
        return records[15] == '7';
    }));
    uint8_t* stat = paneldata::StructBuffer(paneldata::kSTAT);
    // With this area zeroed, a '7' at the same offset later can only come from a new read.
    std::memset(stat + st::RadioZonesConfig, 0, st::RadioZonesConfig_Size);
    // Set up before configuration mode is asked for, as the prompts come up on the way in. The
    // codes are given in the order of the prompts, and n counts the prompts from zero, so the
    // picture is of the first.
    AnswerCodePrompts({kInstaller, kUser}, [](CEnterPass* prompt, int n) {
        if (n == 0)
            SavePicture(prompt, QStringLiteral("enterpass_installer"));
    });
    bool listsRead = false;
    // A fatal assertion inside the helper ends just the helper. This wrapper makes the test stop
    // as well, instead of going on to judge a result that was not set.
    ASSERT_NO_FATAL_FAILURE(InConfigMode(
        [&](CConfigModeDlg* editor) {
            // Taken at the moment the editor is up, because the lists must be there when the user
            // first sees it. The outcome is checked after the helper has returned.
            listsRead = stat[st::RadioZonesConfig + 15] == '7';
            SavePicture(editor, QStringLiteral("configmode_placeholder"));
            QTest::keyClick(editor, Qt::Key_Escape);
        },
        10000));
    ASSERT_TRUE(listsRead);
    EXPECT_TRUE(boxes.Boxes().empty());
    // The editor's close left configuration mode: the panel saw the exit.
    EXPECT_TRUE(WaitForConfigModeExit());
}

TEST_F(LinkRoad, ConfigurationModeRefusedOrCodesNotSentSayTheSystemCannotEnter) {
    StartPanel();
    commands->SetGrantConfiguration(false);
    ConnectAsAdministrator();
    struct Case {
        const char* installer;
        const char* why;
    };
    // The panel refuses configuration for the whole test. The first round gives the right codes
    // and meets that refusal, the second gives a wrong installer code, and the user is told the
    // same in both.
    for (const Case& c : {Case{kInstaller, "refused by the panel"}, Case{"9999", "a wrong code"}}) {
        AnswerCodePrompts({c.installer, kUser});
        // Boxes pile up over the rounds, so each round waits for exactly one more than it started
        // with and reads the last.
        const size_t before = boxes.Boxes().size();
        ClickButton(kButtonConfig);
        ASSERT_TRUE(WaitFor([&] { return boxes.Boxes().size() == before + 1; }, 10000)) << c.why;
        EXPECT_EQ(boxes.Boxes().back().text,
                  QStringLiteral("System cannot enter to the programming mode now!\r\n"))
            << c.why;
        EXPECT_EQ(FindShown<CConfigModeDlg>(), nullptr);
    }
}

namespace {

// The progress box as the upload leaves it, seen from around the program's progress procedure.
struct ProgressSeen {
    int calls = 0;
    int lastDone = -1, lastTotal = -1;
    int barValue = -1, barMaximum = -1;
    QString percent;
};
// Globals, because the library's table and its progress callback are plain function pointers with
// no place for a context.
ProgressSeen g_progress;
UpgradeProgressProc g_programProgress = nullptr;
int (*g_realUpgradeRF)(const char*, int, UpgradeProgressProc) = nullptr;

// The program's own procedure runs first, so the bar and the percent text read afterwards are what
// this very call left on screen. Its result is handed back unchanged, so the watching does not
// alter the upload.
int WatchProgress(int done, int total, int phase) {
    const int result = g_programProgress(done, total, phase);
    ++g_progress.calls;
    g_progress.lastDone = done;
    g_progress.lastTotal = total;
    if (g_pProgressDlg) {
        g_progress.barValue = g_pProgressDlg->m_ctlProgress->value();
        g_progress.barMaximum = g_pProgressDlg->m_ctlProgress->maximum();
        g_progress.percent = g_pProgressDlg->m_strPercent;
        static bool saved = false;
        // Takes one picture, at the first report of phase 2 that reaches half: of a total of 9, 4
        // is too early (8 < 9) and 5 is enough (10 >= 9). A total of zero is ruled out, as 0 >= 0
        // would pass. The exchange stands last so that the picture is not marked as taken before
        // the other conditions hold.
        if (phase == 2 && total > 0 && done * 2 >= total && !std::exchange(saved, true))
            SavePicture(g_pProgressDlg, QStringLiteral("upgrade_progress_simulator"));
    }
    return result;
}

// Takes the place of the library's upgrade call: it keeps the program's progress procedure for
// WatchProgress and passes WatchProgress on to the real function.
int WatchedUpgradeRF(const char* file, int force, UpgradeProgressProc progress) {
    g_programProgress = progress;
    return g_realUpgradeRF(file, force, &WatchProgress);
}

// Shared by the RF tests. The text "part 3 of 9" expected below depends on this size, so a change
// here can change the number of parts.
constexpr size_t kRfSize = 70000;

}  // namespace

TEST_F(LinkRoad, AnRfModuleUpgradeRunsToTheTotalAndAHeaderRefusalCanBeForced) {
    StartPanel();
    ConnectAsAdministrator();
    // The table is copied, one entry exchanged and the whole installed again, so every other call
    // still goes to the real library. The real function is saved before its entry is overwritten;
    // saved afterwards, WatchedUpgradeRF would call itself.
    HalvoranLinkApi api = Link();
    g_realUpgradeRF = api.UpgradeRFModule;
    api.UpgradeRFModule = &WatchedUpgradeRF;
    SetLinkApi(api);
    g_progress = {};
    upgradetest::TempFolder folder;
    const std::vector<uint8_t> good =
        upgradetest::MakeFirmware(kRfSize, 66000, upgradetest::SuitingHeader(5));
    FileDialogRecorder files;
    files.Answer(QString::fromStdString(folder.Write("rf.bin", good)));
    ChooseUpgrade(8);
    // Waits for the disconnect and for the link to be idle, because the upgrade ends in a
    // disconnect and the next connect needs both.
    ASSERT_TRUE(WaitFor([&] { return !main->m_bConnected && !main->IsLinkBusy(); }, 30000));
    EXPECT_GT(g_progress.calls, 2);
    EXPECT_EQ(g_progress.lastDone, g_progress.lastTotal);
    EXPECT_EQ(g_progress.barValue, g_progress.lastTotal);
    EXPECT_EQ(g_progress.barMaximum, g_progress.lastTotal);
    EXPECT_EQ(g_progress.percent, QStringLiteral("100%"));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              QStringLiteral(
                  "Upgrade successfully completed!\nNow the control panel will disconnected..."));
    EXPECT_TRUE(upgrade->CrcReceived());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Orvanta ver. %1").arg(Version()));

    // A file for an older module: the header is refused, Yes sends it anyway.
    std::vector<std::string> old = upgradetest::SuitingHeader(5);
    // rfind with start 0 finds the text only at the very beginning, so this is a test for the
    // prefix. Just the version's value changes; the rest of the header still suits the module.
    for (std::string& key : old)
        if (key.rfind("SWversion=", 0) == 0)
            key = "SWversion=1.0.0.0";
    files.Answer(QString::fromStdString(
        folder.Write("old.bin", upgradetest::MakeFirmware(kRfSize, 66000, old))));
    // Forgets the first upload, so that the final CrcReceived speaks for the second one alone.
    upgrade->Clear();
    ConnectThroughDialog();
    ASSERT_TRUE(main->m_bConnected);
    boxes.Answer(IDYES);
    ChooseUpgrade(8);
    ASSERT_TRUE(WaitFor([&] { return !main->m_bConnected && !main->IsLinkBusy(); }, 30000));
    // Counted over both upgrades: box 0 is the first success, box 1 the question about the header,
    // box 2 the success after Yes.
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    EXPECT_EQ(boxes.Boxes()[1].style & MB_TYPEMASK, MB_YESNO);
    EXPECT_TRUE(boxes.Boxes()[1].text.endsWith(QStringLiteral("Do you wish to continue anyway?")))
        << boxes.Boxes()[1].text.toStdString();
    EXPECT_TRUE(
        boxes.Boxes()[2].text.startsWith(QStringLiteral("Upgrade successfully completed!")));
    EXPECT_TRUE(upgrade->CrcReceived());
}

// A part the panel answers with a NAK on each of its three tries: the box names the part (not
// a configuration's failure), and the upgrade ends with the disconnect.
TEST_F(LinkRoad, AnUpgradeWhosePartIsNeverAcknowledgedNamesThePart) {
    StartPanel();
    ConnectAsAdministrator();
    // The index counts from zero, so 2 is the part that the box calls part 3.
    upgrade->SetPartAnswer(panelsim::UploadAnswer::kOtherNak, 2);
    upgradetest::TempFolder folder;
    FileDialogRecorder files;
    files.Answer(QString::fromStdString(folder.Write(
        "rf.bin", upgradetest::MakeFirmware(kRfSize, 66000, upgradetest::SuitingHeader(5)))));
    ClickedBoxes shown({QStringLiteral("upgrade_part_not_acknowledged")});
    ChooseUpgrade(8);
    ASSERT_TRUE(WaitFor([&] { return !main->m_bConnected && !main->IsLinkBusy(); }, 30000));
    ASSERT_EQ(shown.Boxes().size(), 1u) << shown.Texts();
    EXPECT_EQ(shown.Boxes()[0].text,
              QStringLiteral("Upgrading Critical Error!\nControl panel refused part 3 of 9! "
                             "(code 3)\nNow the control panel will disconnected..."))
        << shown.Texts();
    EXPECT_EQ(shown.Boxes()[0].style & (MB_TYPEMASK | MB_ICONMASK), MB_OK | MB_ICONERROR);
    // Parts 1 and 2 once each and part 3 three times make 5.
    EXPECT_EQ(upgrade->Parts().size(), 5u) << "part 3 tried other than three times";
    EXPECT_FALSE(upgrade->CrcReceived());
}

namespace {

constexpr size_t kPanelImageSize = 1048576;

// The panel's firmware as large as its image may be, with the header strings at its end.
std::vector<uint8_t> PanelFirmware(const std::vector<std::string>& header) {
    size_t length = 0;
    for (const std::string& s : header) length += s.size() + 1;
    return upgradetest::MakeFirmware(kPanelImageSize, kPanelImageSize - length, header);
}

}  // namespace

// A header the user may overrule is asked about once; Yes sends the file. Another target's
// FAMILY is refused by the forced send too: that refusal is shown once with OK, never asked
// again, and the upgrade ends with the disconnect. The boxes answer Yes up to three times, so
// a road that asks again still ends.
TEST_F(LinkRoad, APanelUpgradeAsksOnceAndAnotherTargetsFirmwareIsRefusedOnce) {
    StartPanel();
    OpenMainWindow(1, QStringLiteral("admin"));
    upgradetest::TempFolder folder;
    FileDialogRecorder files;
    std::vector<std::string> noMinimum = upgradetest::SuitingHeader(0);
    // Removes the entry by its full text. If the builder's text for this key changed, nothing
    // would be removed and the question would not come up.
    std::erase(noMinimum, std::string("MinHWversion=1.0"));
    std::vector<std::string> keypads = upgradetest::SuitingHeader(0);
    // Replaces the entry by position, so it relies on the family being second in the builder's
    // list.
    keypads[1] = "FAMILY=KP";
    const QString error = QStringLiteral("Upgrading Critical Error!\n");
    const QString question =
        error +
        QStringLiteral("Incompatible version of firmware!\nDo you wish to continue anyway?");
    // sent tells whether the file must reach the panel after the Yes, which decides how the
    // simulator's record is checked at the end of each round.
    struct Case {
        const char* name;
        std::vector<std::string> header;
        bool sent;
        QString after;  // the box after the Yes
        UINT afterStyle;
    };
    const Case cases[] = {
        {"missing_key", noMinimum, true,
         QStringLiteral("Upgrade successfully completed!\nNow the control panel will "
                        "disconnected..."),
         MB_OK | MB_ICONINFORMATION},
        {"other_family", keypads, false,
         error + QStringLiteral("Incompatible version of firmware!"), MB_OK | MB_ICONERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectThroughDialog();
        ASSERT_TRUE(main->m_bConnected);
        // Cleared in each round, or the parts and the checksum of the first case would be taken
        // for those of the second, which must send nothing.
        upgrade->Clear();
        const std::vector<uint8_t> file = PanelFirmware(c.header);
        files.Answer(QString::fromStdString(folder.Write(std::string(c.name) + ".bin", file)));
        const QString name = QLatin1String(c.name);
        ClickedBoxes shown({QStringLiteral("upgrade_question_%1").arg(name),
                            QStringLiteral("upgrade_after_yes_%1").arg(name)},
                           3);
        ChooseUpgrade(2);
        // Twice the time of the RF tests, as this image is 1048576 bytes against their 70000.
        ASSERT_TRUE(WaitFor([&] { return !main->m_bConnected && !main->IsLinkBusy(); }, 60000));
        // Up to three questions would have been answered Yes, so a count of 1 shows that the
        // program itself stopped asking.
        EXPECT_EQ(shown.Questions(), 1);
        ASSERT_EQ(shown.Boxes().size(), 2u);
        EXPECT_EQ(shown.Boxes()[0].text, question);
        EXPECT_EQ(shown.Boxes()[0].style & (MB_TYPEMASK | MB_ICONMASK), MB_YESNO | MB_ICONQUESTION);
        EXPECT_EQ(shown.Boxes()[1].text, c.after) << shown.Boxes()[1].text.toStdString();
        EXPECT_EQ(shown.Boxes()[1].style & (MB_TYPEMASK | MB_ICONMASK), c.afterStyle);
        EXPECT_EQ(upgrade->CrcReceived(), c.sent);
        // The uploaded image is expected to equal the file without its last byte. For the refused
        // file, no part at all may have been sent, not even with the forced attempt.
        if (c.sent)
            EXPECT_EQ(upgrade->Image(), std::vector<uint8_t>(file.begin(), file.end() - 1));
        else
            EXPECT_TRUE(upgrade->Parts().empty());
        EXPECT_EQ(main->windowTitle(), QStringLiteral("Orvanta ver. %1").arg(Version()));
        // The window must take input again once the boxes are closed; the next round starts from
        // it.
        EXPECT_TRUE(main->isEnabled());
    }
}
