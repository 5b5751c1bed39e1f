// A port chosen in the connection dialog is the device chosen, wherever the port table puts it:
// two simulated adaptors (each named in a by-id folder the test makes, as udev names USB serial
// adaptors) swap their numbers, and the dialog offers the chosen one at its new number and
// connects to it; once it is gone the dialog names it, selects nothing and connects nowhere.
// Over the serial link and over the modem link, with the real library and the simulators.
// The lists themselves: read again when opened, keeping the device chosen; a setting of an
// older build, with the number only; a device the user may not open marked so.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "orvanta/connectdlg.h"
#include "orvanta/tests/connectdlgrun.h"
#include "orvanta/mainbuttons.h"
#include "orvanta/platform/profile.h"
#include "orvanta/serialportlist.h"
#include "orvanta/tests/boxpicture.h"
#include "orvanta/tests/drawntexts.h"
#include "orvanta/tests/linkfixture.h"
#include "orvanta/tests/scopedenvironment.h"
#include "orvanta/tests/withoutfileoverride.h"
#include "testing/panelsim/modememulator.h"
#include "testing/panelsim/panelsimulator.h"

namespace {

using namespace std::chrono_literals;

const QString kSection = QLatin1String(kProfileSection);

enum class Road { kSerial, kModem };

// One simulated panel with the device the dialog offers for it: its pseudo-terminal, or its
// modem's.
struct Adaptor {
    Adaptor(const char* title, Road road) : panel(std::make_unique<panelsim::PanelSimulator>()) {
        panel->model().SetPanelTitle(title);
        if (road == Road::kModem)
            modem = std::make_unique<panelsim::ModemEmulator>(*panel);
    }
    std::string Device() const { return modem ? modem->devicePath() : panel->devicePath(); }
    // What reached the panel and its modem so far: frames and commands.
    size_t Heard() const {
        return panel->Received().size() + (modem ? modem->Commands().size() : 0);
    }
    std::unique_ptr<panelsim::PanelSimulator> panel;
    std::unique_ptr<panelsim::ModemEmulator> modem;
};

// A by-id folder of the test's own, named where the program looks for it.
class ByIdFolder {
public:
    ByIdFolder() {
        EXPECT_TRUE(m_folder.isValid());
        EXPECT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("by-id")));
    }
    QString Path() const { return QDir(m_folder.path()).filePath(QStringLiteral("by-id")); }
    // The link udev would make for an adaptor, named by its maker, model and serial number.
    QString LinkFor(const char* serial, const char* makerAndModel = "Maker_Adaptor") const {
        return QDir(Path()).filePath(
            QStringLiteral("usb-%1_%2-if00-port0").arg(QLatin1String(makerAndModel), serial));
    }
    QString Link(const Adaptor& adaptor, const char* serial,
                 const char* makerAndModel = "Maker_Adaptor") const {
        const QString link = LinkFor(serial, makerAndModel);
        EXPECT_TRUE(QFile::link(QString::fromStdString(adaptor.Device()), link));
        return link;
    }

private:
    QTemporaryDir m_folder;
    ScopedEnvironment m_variable{"HALVORANLINK_SERIAL_BY_ID", Path()};
};

// The adaptors as the port table's first entries, in this order.
void Offer(const std::vector<const Adaptor*>& adaptors) {
    std::string ports;
    for (const Adaptor* adaptor : adaptors) ports += (ports.empty() ? "" : ":") + adaptor->Device();
    setenv("HALVORANLINK_SERIAL_PORTS", ports.c_str(), 1);
}

class PortChoice : public MainWindowLinkTest, public ::testing::WithParamInterface<Road> {
protected:
    void TearDown() override {
        main.reset();
        a.reset();
        b.reset();
        MainWindowLinkTest::TearDown();
    }
    QString LinkFor(const char* serial) const { return byId.LinkFor(serial); }
    bool Modem() const { return GetParam() == Road::kModem; }
    int LinkButton() const { return Modem() ? IDC_CONNECT_MODEM : IDC_CONNECT_SERIAL; }
    QComboBox* Ports(CConnectDlg* dlg) const {
        return Modem() ? dlg->m_cbModemPort : dlg->m_cbComPort;
    }
    const char* DeviceEntry() const { return Modem() ? "PSTN modem device" : "RS232 device"; }
    const char* NumberEntry() const { return Modem() ? "PSTN modem port" : "RS232 port"; }
    QString Name() const { return Modem() ? QStringLiteral("modem") : QStringLiteral("serial"); }
    QString Caption(const char* panel, int port) const {
        const QString via =
            Modem() ? QStringLiteral("Modem (COM%1)").arg(port) : QStringLiteral("COM%1").arg(port);
        return QStringLiteral("Orvanta ver. %1 - connected to control panel <%2> via %3")
            .arg(GetVersionTexts(nullptr, nullptr), QLatin1String(panel), via);
    }
    void Disconnect() {
        ClickButton(kButtonConnect);
        ASSERT_TRUE(WaitFor([&] { return !main->m_bConnected && !main->IsLinkBusy(); }, 20000));
    }
    // Clicks Connect with the port chosen not there: the dialog names it (seen looks at the
    // list, which selects nothing), Connect in it gives a box naming it and leaves the dialog
    // up, Cancel ends it, and neither panel heard a thing.
    void ExpectConnectRefused(const QString& name, const QString& picture,
                              const std::function<void(QComboBox*)>& seen) {
        const size_t heardA = a->Heard(), heardB = b->Heard();
        const size_t boxesBefore = boxes.Boxes().size();
        boxes.onShow = [&](const MessageBoxRequest& box) {
            SaveBoxPicture(box, picture + QStringLiteral("_box"));
        };
        bool shown = false;
        WhenShown([] { return FindShown<CConnectDlg>(); },
                  [&](QWidget* w) {
                      shown = true;
                      auto* dlg = static_cast<CConnectDlg*>(w);
                      QTest::mouseClick(dlg->GetDlgItem(LinkButton()), Qt::LeftButton);
                      QComboBox* ports = Ports(dlg);
                      EXPECT_EQ(ports->currentIndex(), -1);
                      EXPECT_EQ(ports->toolTip(), name + QStringLiteral(" is not connected"));
                      seen(ports);
                      SavePicture(dlg, picture);
                      QTest::mouseClick(dlg->GetDlgItem(IDOK), Qt::LeftButton);
                      EXPECT_TRUE(dlg->isVisible()) << "Connect without a port ended the dialog";
                      QTest::mouseClick(dlg->GetDlgItem(IDCANCEL), Qt::LeftButton);
                  });
        ClickButton(kButtonConnect);
        ASSERT_TRUE(WaitFor([&] { return shown && !FindShown<CConnectDlg>(); }, 10000));
        boxes.onShow = nullptr;
        ASSERT_EQ(boxes.Boxes().size(), boxesBefore + 1);
        const MessageBoxRequest& box = boxes.Boxes().back();
        EXPECT_EQ(box.text, QStringLiteral("The port chosen, %1, is not connected.\r\nPlug it in, "
                                           "or choose another port.\r\n")
                                .arg(name));
        EXPECT_EQ(box.caption, QStringLiteral("Error!"));
        EXPECT_FALSE(main->m_bConnected);
        EXPECT_EQ(main->windowTitle(),
                  QStringLiteral("Orvanta ver. %1").arg(GetVersionTexts(nullptr, nullptr)));
        QTest::qWait(300);  // a connect, had one started, writes at once
        EXPECT_EQ(a->Heard(), heardA);
        EXPECT_EQ(b->Heard(), heardB);
    }

    ByIdFolder byId;
    std::unique_ptr<Adaptor> a, b;
};

// The connection dialog alone, with the real library's port table.
class PortLists : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(UseRealLink());
    }
    void TearDown() override {
        LeaveRealLink();
        ProgramTest::TearDown();
    }
    // Runs the dialog; action works in it while it is shown, and Cancel ends it unless the
    // action did.
    static int Run(const std::function<void(CConnectDlg&)>& action) {
        return RunConnectDialog(action);
    }
    // Opens the list with a click, as the user does, and runs seen while it is open.
    static void OpenList(QComboBox* list, const QString& picture,
                         const std::function<void()>& seen) {
        QTest::mouseClick(list, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return list->view()->isVisible(); }));
        if (!picture.isEmpty())
            SavePicture(list->view()->window(), picture);
        seen();
        list->hidePopup();
    }
    static QString Entry(int number, const Adaptor& adaptor, const char* serial) {
        return QStringLiteral("COM%1 (%2, usb-Maker_Adaptor_%3-if00-port0)")
            .arg(number)
            .arg(QString::fromStdString(adaptor.Device()), QLatin1String(serial));
    }
};

}  // namespace

TEST_P(PortChoice, TheChosenAdaptorIsReachedAtItsNewNumberAndNothingOnceItIsGone) {
    a = std::make_unique<Adaptor>("PANEL-A", GetParam());
    b = std::make_unique<Adaptor>("PANEL-B", GetParam());
    const QString linkA = LinkFor("PANEL-A"), linkB = LinkFor("PANEL-B");
    ASSERT_TRUE(QFile::link(QString::fromStdString(a->Device()), linkA));
    ASSERT_TRUE(QFile::link(QString::fromStdString(b->Device()), linkB));
    const QString deviceA = QString::fromStdString(a->Device());
    const QString deviceB = QString::fromStdString(b->Device());
    Offer({a.get(), b.get()});
    OpenMainWindow();

    // PANEL-B's adaptor is COM2: chosen there, and kept by its by-id name.
    ConnectDialogAnswer answer;
    answer.linkButton = LinkButton();
    answer.portSteps = 1;
    answer.picture = QStringLiteral("portchoice_%1_chosen").arg(Name());
    answer.before = [&](CConnectDlg* dlg) {
        // The machine's own serial ports, if any, follow.
        QComboBox* ports = Ports(dlg);
        ASSERT_GE(ports->count(), 2);
        EXPECT_EQ(ports->itemText(0),
                  QStringLiteral("COM1 (%1, usb-Maker_Adaptor_PANEL-A-if00-port0)").arg(deviceA));
        EXPECT_EQ(ports->itemText(1),
                  QStringLiteral("COM2 (%1, usb-Maker_Adaptor_PANEL-B-if00-port0)").arg(deviceB));
    };
    ConnectThroughDialog(answer);
    ASSERT_TRUE(main->m_bConnected) << BoxTexts();
    EXPECT_EQ(main->windowTitle(), Caption("PANEL-B", 2));
    EXPECT_EQ(GetProfileString(kSection, QLatin1String(DeviceEntry())), linkB);
    Disconnect();

    // Plugged back in the other order: PANEL-B's adaptor is COM1 now, and is offered there.
    Offer({b.get(), a.get()});
    a->panel->ClearReceived();
    answer.portSteps = 0;
    answer.picture = QStringLiteral("portchoice_%1_moved").arg(Name());
    answer.before = [&](CConnectDlg* dlg) {
        const QString entry =
            QStringLiteral("COM1 (%1, usb-Maker_Adaptor_PANEL-B-if00-port0)").arg(deviceB);
        EXPECT_EQ(Ports(dlg)->currentText(), entry);
        EXPECT_EQ(Ports(dlg)->toolTip(), entry);  // whole, where the closed list cuts it
    };
    ConnectThroughDialog(answer);
    ASSERT_TRUE(main->m_bConnected) << BoxTexts();
    EXPECT_EQ(main->windowTitle(), Caption("PANEL-B", 1));
    EXPECT_TRUE(a->panel->Received().empty());
    Disconnect();

    // PANEL-B's adaptor unplugged: its link and its port are gone, PANEL-A's is COM1. The dialog
    // names the one missing, selects nothing, and Connect reaches neither panel.
    ASSERT_TRUE(QFile::remove(linkB));
    Offer({a.get()});
    ExpectConnectRefused(
        QStringLiteral("usb-Maker_Adaptor_PANEL-B-if00-port0"),
        QStringLiteral("portchoice_%1_missing").arg(Name()), [&](QComboBox* ports) {
            EXPECT_EQ(
                ports->itemText(0),
                QStringLiteral("COM1 (%1, usb-Maker_Adaptor_PANEL-A-if00-port0)").arg(deviceA));
            EXPECT_EQ(ports->findText(QStringLiteral("PANEL-B"), Qt::MatchContains), -1);
            EXPECT_EQ(ShownText(ports), QStringLiteral("PANEL-B: not present"));
        });
    // The choice stays what the user made.
    EXPECT_EQ(GetProfileString(kSection, QLatin1String(DeviceEntry())), linkB);
}

// A setting of an older build, with the number only, names a number the port table does not
// hold: the dialog chooses nothing and names the number, and Connect says so and reaches no
// panel. The setting stays as it was.
TEST_P(PortChoice, AnOlderNumberThatIsNotThereIsNamedAndNothingIsConnected) {
    a = std::make_unique<Adaptor>("PANEL-A", GetParam());
    b = std::make_unique<Adaptor>("PANEL-B", GetParam());
    Offer({a.get(), b.get()});
    OpenMainWindow();
    // Beyond the machine's own ports, which follow the two.
    const int number = int(ReadSerialPorts().size()) + 5;
    WriteProfileInt(kSection, QLatin1String(NumberEntry()), number);
    const QString port = QStringLiteral("COM%1").arg(number);
    ExpectConnectRefused(port, QStringLiteral("portchoice_%1_number_missing").arg(Name()),
                         [&](QComboBox* ports) {
                             EXPECT_EQ(ShownText(ports), port + QStringLiteral(": not present"));
                         });
    EXPECT_EQ(GetProfileInt(kSection, QLatin1String(NumberEntry()), -9), number);
    EXPECT_FALSE(ProfileHasEntry(kSection, QLatin1String(DeviceEntry())));
}

INSTANTIATE_TEST_SUITE_P(Road, PortChoice, ::testing::Values(Road::kSerial, Road::kModem),
                         [](const ::testing::TestParamInfo<Road>& info) {
                             return info.param == Road::kSerial ? "Serial" : "Modem";
                         });

// An adaptor plugged in while the dialog is up takes the first number: the opened list offers
// it, and the device chosen stays chosen at its new number; unplugged, it is named as missing,
// and plugged back in it is chosen again. Opening a list writes nothing.
TEST_F(PortLists, AnOpenedListIsReadAgainAndKeepsTheDeviceChosen) {
    ByIdFolder byId;
    Adaptor a("PANEL-A", Road::kSerial), b("PANEL-B", Road::kSerial), c("PANEL-C", Road::kSerial);
    byId.Link(a, "A");
    const QString linkB = byId.Link(b, "B");
    byId.Link(c, "C");
    Offer({&a, &b});
    Run([&](CConnectDlg& dlg) {
        QTest::keyClick(dlg.m_cbComPort, Qt::Key_Down);
        ASSERT_EQ(dlg.m_cbComPort->currentText(), Entry(2, b, "B"));
        EXPECT_EQ(GetProfileString(kSection, QStringLiteral("RS232 device")), linkB);
        Offer({&c, &a, &b});
        OpenList(dlg.m_cbComPort, QStringLiteral("portlists_plugged_in"), [&] {
            EXPECT_EQ(dlg.m_cbComPort->itemText(0), Entry(1, c, "C"));
            EXPECT_EQ(dlg.m_cbComPort->currentText(), Entry(3, b, "B"));
        });
        EXPECT_EQ(dlg.m_nComPort, 3);
        EXPECT_EQ(dlg.m_cbModemPort->itemText(0), Entry(1, c, "C")) << "both lists read again";
        SavePicture(&dlg, QStringLiteral("portlists_kept_at_new_number"));
        Offer({&c, &a});
        OpenList(dlg.m_cbComPort, QString(), [&] {
            EXPECT_EQ(dlg.m_cbComPort->currentIndex(), -1);
            EXPECT_EQ(ShownText(dlg.m_cbComPort), QStringLiteral("B: not present"));
        });
        Offer({&b, &c, &a});
        OpenList(dlg.m_cbComPort, QString(),
                 [&] { EXPECT_EQ(dlg.m_cbComPort->currentText(), Entry(1, b, "B")); });
        EXPECT_EQ(dlg.m_nComPort, 1);
    });
    EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("RS232 port"), -9), 2);
    EXPECT_EQ(GetProfileString(kSection, QStringLiteral("RS232 device")), linkB);
}

// A setting of an older build holds the number only: it is read by the number, once; the
// Connect keeps the device the number showed, which the next dialog finds at its new number.
TEST_F(PortLists, AnOlderSettingIsReadByItsNumberOnceAndGainsItsDevice) {
    ByIdFolder byId;
    Adaptor a("PANEL-A", Road::kSerial), b("PANEL-B", Road::kSerial);
    byId.Link(a, "A");
    const QString linkB = byId.Link(b, "B");
    Offer({&a, &b});
    WriteProfileInt(kSection, QStringLiteral("Comm type"), 0);
    WriteProfileInt(kSection, QStringLiteral("RS232 port"), 2);
    EXPECT_EQ(Run([&](CConnectDlg& dlg) {
                  EXPECT_EQ(dlg.m_cbComPort->currentText(), Entry(2, b, "B"));
                  EXPECT_FALSE(ProfileHasEntry(kSection, QStringLiteral("RS232 device")));
                  QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
                  EXPECT_EQ(dlg.m_nComPort, 2);
              }),
              IDOK);
    EXPECT_EQ(GetProfileString(kSection, QStringLiteral("RS232 device")), linkB);
    // Only the port connected with gains its device.
    EXPECT_FALSE(ProfileHasEntry(kSection, QStringLiteral("PSTN modem device")));
    Offer({&b, &a});
    EXPECT_EQ(Run([&](CConnectDlg& dlg) {
                  EXPECT_EQ(dlg.m_cbComPort->currentText(), Entry(1, b, "B"));
                  QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
                  EXPECT_EQ(dlg.m_nComPort, 1);
              }),
              IDOK);
    EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("RS232 port"), -9), 1);
}

// Two adaptors of one maker and model, whose by-id names differ only in the serial number,
// one of them the user may not open, and a third one chosen that is missing: the closed lists,
// too narrow for the whole names, show each one's number, serial number and mark; the tip and
// the opened list show the names whole.
TEST_F(PortLists, TheClosedListShowsWhatTellsTheAdaptorsApart) {
    if (RanInChildWithoutFileOverride())
        return;
    ByIdFolder byId;
    const char* ftdi = "FTDI_FT232R_USB_UART";
    Adaptor first("PANEL-A", Road::kSerial), locked("PANEL-B", Road::kSerial);
    byId.Link(first, "A10K3QZP", ftdi);
    const QString lockedLink = byId.Link(locked, "A10K3QZQ", ftdi);
    ASSERT_EQ(::chmod(locked.Device().c_str(), 0), 0);
    Offer({&first, &locked});
    WriteProfileString(kSection, QStringLiteral("RS232 device"), byId.LinkFor("A10K3QZR", ftdi));
    WriteProfileString(kSection, QStringLiteral("PSTN modem device"), lockedLink);
    const QString lockedEntry =
        QStringLiteral("COM2 (%1, usb-FTDI_FT232R_USB_UART_A10K3QZQ-if00-port0, no access)")
            .arg(QString::fromStdString(locked.Device()));
    Run([&](CConnectDlg& dlg) {
        QComboBox* serial = dlg.m_cbComPort;
        QComboBox* modem = dlg.m_cbModemPort;
        SavePicture(&dlg, QStringLiteral("portlists_closed_texts"));
        EXPECT_EQ(ShownText(serial), QStringLiteral("A10K3QZR: not present"));
        EXPECT_EQ(serial->toolTip(),
                  QStringLiteral("usb-FTDI_FT232R_USB_UART_A10K3QZR-if00-port0 is not connected"));
        EXPECT_EQ(ShownText(modem), QStringLiteral("COM2 A10K3QZQ, no access"));
        EXPECT_EQ(modem->toolTip(), lockedEntry);
        OpenList(serial, QStringLiteral("portlists_opened_whole"), [&] {
            EXPECT_EQ(serial->itemText(1), lockedEntry);
            const QModelIndex item = serial->view()->model()->index(1, 0);
            EXPECT_GE(serial->view()->visualRect(item).width(),
                      serial->view()->fontMetrics().horizontalAdvance(lockedEntry))
                << "the opened list shows the entry whole";
        });
        QTest::keyClick(serial, Qt::Key_Down);
        ASSERT_EQ(serial->currentIndex(), 0);
        SavePicture(&dlg, QStringLiteral("portlists_closed_chosen"));
        EXPECT_EQ(ShownText(serial), QStringLiteral("COM1 A10K3QZP"));
        EXPECT_EQ(serial->toolTip(),
                  QStringLiteral("COM1 (%1, usb-FTDI_FT232R_USB_UART_A10K3QZP-if00-port0)")
                      .arg(QString::fromStdString(first.Device())));
    });
}

// A device the user may not open is marked in both lists; one the user may open is not. The
// simulator's terminal with mode 000 stands for an adaptor of a group the user is not in.
TEST_F(PortLists, ADeviceTheUserMayNotOpenIsMarked) {
    if (RanInChildWithoutFileOverride())
        return;
    Adaptor locked("PANEL-A", Road::kSerial), open("PANEL-B", Road::kSerial);
    ASSERT_EQ(::chmod(locked.Device().c_str(), 0), 0);
    Offer({&locked, &open});
    Run([&](CConnectDlg& dlg) {
        for (QComboBox* list : {dlg.m_cbComPort, dlg.m_cbModemPort}) {
            ASSERT_GE(list->count(), 2);
            EXPECT_EQ(list->itemText(0), QStringLiteral("COM1 (%1, no access)")
                                             .arg(QString::fromStdString(locked.Device())));
            EXPECT_EQ(list->itemText(1),
                      QStringLiteral("COM2 (%1)").arg(QString::fromStdString(open.Device())));
        }
        OpenList(dlg.m_cbComPort, QStringLiteral("portlists_no_access"), [] {});
    });
}
