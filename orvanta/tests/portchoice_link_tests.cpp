// A port chosen in the connection dialog is the device chosen, wherever the port table puts it:
// two simulated adaptors (each named in a by-id folder the test makes, as udev names USB serial
// adaptors) swap their numbers, and the dialog offers the chosen one at its new number and
// connects to it; once it is gone the dialog names it, selects nothing and connects nowhere.
// Over the serial link and over the modem link, with the real library and the simulators.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "orvanta/connectdlg.h"
#include "orvanta/mainbuttons.h"
#include "orvanta/platform/profile.h"
#include "orvanta/tests/boxpicture.h"
#include "orvanta/tests/linkfixture.h"
#include "orvanta/tests/scopedenvironment.h"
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

class PortChoice : public MainWindowLinkTest, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override {
        MainWindowLinkTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("by-id")));
        byIdEnv = std::make_unique<ScopedEnvironment>("HALVORANLINK_SERIAL_BY_ID", ById());
    }
    void TearDown() override {
        main.reset();
        a.reset();
        b.reset();
        MainWindowLinkTest::TearDown();
        byIdEnv.reset();
    }
    QString ById() const { return QDir(folder.path()).filePath(QStringLiteral("by-id")); }
    // The link udev would make for the adaptor, named by its maker, model and serial number.
    QString LinkFor(const char* serial) const {
        return QDir(ById()).filePath(QStringLiteral("usb-Maker_Adaptor_%1-if00-port0").arg(serial));
    }
    static void Offer(const std::vector<const Adaptor*>& adaptors) {
        std::string ports;
        for (const Adaptor* adaptor : adaptors)
            ports += (ports.empty() ? "" : ":") + adaptor->Device();
        setenv("HALVORANLINK_SERIAL_PORTS", ports.c_str(), 1);
    }
    bool Modem() const { return GetParam() == Road::kModem; }
    int LinkButton() const { return Modem() ? IDC_CONNECT_MODEM : IDC_CONNECT_SERIAL; }
    QComboBox* Ports(CConnectDlg* dlg) const {
        return Modem() ? dlg->m_cbModemPort : dlg->m_cbComPort;
    }
    const char* DeviceEntry() const { return Modem() ? "PSTN modem device" : "RS232 device"; }
    QString Name() const { return Modem() ? QStringLiteral("modem") : QStringLiteral("serial"); }
    QString Caption(const char* panel, int port) const {
        const QString via = Modem() ? QStringLiteral("Modem (COM%1)").arg(port)
                                    : QStringLiteral("COM%1").arg(port);
        return QStringLiteral("Orvanta ver. %1 - connected to control panel <%2> via %3")
            .arg(GetVersionTexts(nullptr, nullptr), QLatin1String(panel), via);
    }
    void Disconnect() {
        ClickButton(kButtonConnect);
        ASSERT_TRUE(WaitFor([&] { return !main->m_bConnected && !main->IsLinkBusy(); }, 20000));
    }

    QTemporaryDir folder;
    std::unique_ptr<ScopedEnvironment> byIdEnv;
    std::unique_ptr<Adaptor> a, b;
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
    const size_t heardA = a->Heard(), heardB = b->Heard();
    const size_t boxesBefore = boxes.Boxes().size();
    boxes.onShow = [this](const MessageBoxRequest& box) {
        SaveBoxPicture(box, QStringLiteral("portchoice_%1_missing_box").arg(Name()));
    };
    bool shown = false;
    WhenShown([] { return FindShown<CConnectDlg>(); },
              [&](QWidget* w) {
                  shown = true;
                  auto* dlg = static_cast<CConnectDlg*>(w);
                  QTest::mouseClick(dlg->GetDlgItem(LinkButton()), Qt::LeftButton);
                  QComboBox* ports = Ports(dlg);
                  EXPECT_EQ(ports->itemText(0),
                            QStringLiteral("COM1 (%1, usb-Maker_Adaptor_PANEL-A-if00-port0)")
                                .arg(deviceA));
                  EXPECT_EQ(ports->findText(QStringLiteral("PANEL-B"), Qt::MatchContains), -1);
                  EXPECT_EQ(ports->currentIndex(), -1);
                  EXPECT_EQ(ports->placeholderText(),
                            QStringLiteral("Missing: usb-Maker_Adaptor_PANEL-B-if00-port0"));
                  EXPECT_EQ(ports->toolTip(),
                            QStringLiteral("usb-Maker_Adaptor_PANEL-B-if00-port0 is not connected"));
                  SavePicture(dlg, QStringLiteral("portchoice_%1_missing").arg(Name()));
                  QTest::mouseClick(dlg->GetDlgItem(IDOK), Qt::LeftButton);
                  EXPECT_TRUE(dlg->isVisible()) << "Connect without a port ended the dialog";
                  QTest::mouseClick(dlg->GetDlgItem(IDCANCEL), Qt::LeftButton);
              });
    ClickButton(kButtonConnect);
    ASSERT_TRUE(WaitFor([&] { return shown && !FindShown<CConnectDlg>(); }, 10000));
    boxes.onShow = nullptr;
    ASSERT_EQ(boxes.Boxes().size(), boxesBefore + 1);
    const MessageBoxRequest& box = boxes.Boxes().back();
    EXPECT_EQ(box.text,
              QStringLiteral("The port chosen, usb-Maker_Adaptor_PANEL-B-if00-port0, is not "
                             "connected.\r\nPlug it in, or choose another port.\r\n"));
    EXPECT_EQ(box.caption, QStringLiteral("Error!"));
    EXPECT_FALSE(main->m_bConnected);
    EXPECT_EQ(main->windowTitle(),
              QStringLiteral("Orvanta ver. %1").arg(GetVersionTexts(nullptr, nullptr)));
    QTest::qWait(300);  // a connect, had one started, writes at once
    EXPECT_EQ(a->Heard(), heardA);
    EXPECT_EQ(b->Heard(), heardB);
    // The choice stays what the user made.
    EXPECT_EQ(GetProfileString(kSection, QLatin1String(DeviceEntry())), linkB);
}

INSTANTIATE_TEST_SUITE_P(Road, PortChoice, ::testing::Values(Road::kSerial, Road::kModem),
                         [](const ::testing::TestParamInfo<Road>& info) {
                             return info.param == Road::kSerial ? "Serial" : "Modem";
                         });
