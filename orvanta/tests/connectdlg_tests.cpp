// The connection dialog on its own: what a new user sees, the settings it writes as they are
// changed, what it shows the next time, the remote-access password kept only sealed, and
// settings that cannot be stored.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

#include "orvanta/buildsettings.h"
#include "orvanta/connectdlg.h"
#include "orvanta/tests/connectdlgrun.h"
#include "orvanta/orvanta.h"
#include "orvanta/platform/profile.h"
#include "orvanta/platform/secrets.h"
#include "orvanta/tests/boxpicture.h"
#include "orvanta/tests/drawntexts.h"
#include "orvanta/tests/fakelink.h"
#include "orvanta/tests/filesizelimit.h"
#include "orvanta/tests/testsupport.h"

namespace {

const QString kSection = QLatin1String(kProfileSection);

class ConnectDialog : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        InstallFakeLink();
        Fake().serialPorts = {NoDevicePath("ttyUSB0"), NoDevicePath("ttyUSB1"),
                              NoDevicePath("pts7")};
        g_strRelayHost.clear();
    }
    // Runs the dialog; action works in it while it is shown. Returns its result.
    int Run(const std::function<void(CConnectDlg&)>& action) {
        return RunConnectDialog(action);
    }
    static QStringList Items(const QComboBox* box) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        return items;
    }
    static QStringList SettingsWritten() {
        QSettings settings(QStringLiteral("Mivotech"), QStringLiteral("Orvanta"));
        settings.beginGroup(kSection);
        return settings.childKeys();
    }
};

}  // namespace

TEST_F(ConnectDialog, ANewUserSeesTheDefaultsAndLoadingWritesNothing) {
    Run([](CConnectDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Connect to Control Panel"));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_CONNECT_SERIAL),
                  QStringLiteral("USB/Serial adaptor on port :"));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_CONNECT_MODEM), QStringLiteral("PSTN Modem on port :"));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_CONNECT_PHONELABEL),
                  QStringLiteral("dial unit's phone number"));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_CONNECT_DEFEAT),
                  QStringLiteral("Answering System Defeat :"));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_CONNECT_LAN),
                  QStringLiteral("Ethernet TCP/IP using address :"));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_CONNECT_PASSLABEL),
                  QStringLiteral("Password for remote access :"));
        EXPECT_EQ(dlg.GetDlgItemText(IDOK), QStringLiteral("Connect"));
        const QStringList ports = {QStringLiteral("COM1 (/dev/null/ttyUSB0)"),
                                   QStringLiteral("COM2 (/dev/null/ttyUSB1)"),
                                   QStringLiteral("COM3 (/dev/null/pts7)")};
        EXPECT_EQ(Items(dlg.m_cbComPort), ports);
        EXPECT_EQ(Items(dlg.m_cbModemPort), ports);
        EXPECT_EQ(dlg.m_cbComPort->currentIndex(), 0);
        EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_CONNECT_SERIAL));
        EXPECT_TRUE(dlg.GetDlgItem(IDC_CONNECT_COMPORT)->isEnabled());
        EXPECT_FALSE(dlg.GetDlgItem(IDC_CONNECT_MAC)->isEnabled());
        EXPECT_EQ(dlg.GetDlgItemText(IDC_CONNECT_PHONE), QStringLiteral("103"));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_CONNECT_MAC), QString::fromLatin1(DefaultMacAddress));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_CONNECT_PASSWORD), QString());
        EXPECT_EQ(dlg.DlgItem<QLineEdit>(IDC_CONNECT_PASSWORD)->echoMode(), QLineEdit::Password);
        for (int hidden : {IDC_CONNECT_ADDRESS, IDC_CONNECT_TCPPORT, IDC_CONNECT_TCPLABEL})
            EXPECT_FALSE(dlg.GetDlgItem(hidden)->isVisible()) << hidden;
        // The band frames the password row.
        CRect band;
        dlg.GetBand(0, &band);
        const CRect label = dlg.GetControlRect(IDC_CONNECT_PASSLABEL);
        EXPECT_EQ(band, CRect(5, label.top - 10, dlg.width() - 5, label.bottom + 10));
        SavePicture(&dlg, QStringLiteral("connectdlg_serial"));
    });
    EXPECT_EQ(g_strRelayHost, QString::fromLatin1(DefaultRelayHost));
    EXPECT_EQ(SettingsWritten(), QStringList());
}

TEST_F(ConnectDialog, EveryChangeIsWrittenAtOnceAndThePasswordOnlyAtOk) {
    const int result = Run([](CConnectDlg& dlg) {
        QTest::mouseClick(dlg.GetDlgItem(IDC_CONNECT_MODEM), Qt::LeftButton);
        EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("Comm type"), -9), 2);
        EXPECT_FALSE(dlg.GetDlgItem(IDC_CONNECT_COMPORT)->isEnabled());
        QTest::keyClick(dlg.m_cbModemPort, Qt::Key_Down);
        EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("PSTN modem port"), -9), 2);
        QTest::keyClicks(dlg.GetDlgItem(IDC_CONNECT_PHONE), QStringLiteral("45"));
        EXPECT_EQ(GetProfileString(kSection, QStringLiteral("Phone number")),
                  QStringLiteral("10345"));
        QTest::mouseClick(dlg.GetDlgItem(IDC_CONNECT_DEFEAT), Qt::LeftButton);
        EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("Answering System Defeat"), -9), 1);
        SavePicture(&dlg, QStringLiteral("connectdlg_modem"));
        QTest::mouseClick(dlg.GetDlgItem(IDC_CONNECT_LAN), Qt::LeftButton);
        EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("Comm type"), -9), 1);
        EXPECT_TRUE(dlg.GetDlgItem(IDC_CONNECT_MAC)->isEnabled());
        auto* mac = dlg.DlgItem<QLineEdit>(IDC_CONNECT_MAC);
        mac->selectAll();
        QTest::keyClicks(mac, QStringLiteral("A1B2C3D4E5F6"));
        EXPECT_EQ(GetProfileString(kSection, QStringLiteral("MAC address")),
                  QStringLiteral("A1B2C3D4E5F6"));
        QTest::keyClicks(dlg.GetDlgItem(IDC_CONNECT_PASSWORD), QStringLiteral("123456789"));
        EXPECT_FALSE(ProfileHasEntry(kSection, QStringLiteral("Remote access pass")));
        SavePicture(&dlg, QStringLiteral("connectdlg_lan"));
        QTest::mouseClick(dlg.GetDlgItem(IDC_CONNECT_SERIAL), Qt::LeftButton);
        QTest::keyClick(dlg.m_cbComPort, Qt::Key_Down);
        QTest::keyClick(dlg.m_cbComPort, Qt::Key_Down);
        EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("RS232 port"), -9), 3);
        QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
        // Eight characters at most; the members hold what is connected with.
        EXPECT_EQ(dlg.m_strPassword, QStringLiteral("12345678"));
        EXPECT_EQ(dlg.m_nCommType, 0);
        EXPECT_EQ(dlg.m_nComPort, 3);
        EXPECT_EQ(dlg.m_nModemPort, 2);
        EXPECT_EQ(dlg.m_strMac, QStringLiteral("A1B2C3D4E5F6"));
        EXPECT_EQ(dlg.m_bDefeat, TRUE);
    });
    EXPECT_EQ(result, IDOK);
    // The password is kept only sealed.
    const QString stored = GetProfileString(kSection, QStringLiteral("Remote access pass"));
    EXPECT_FALSE(stored.contains(QStringLiteral("12345678")));
    ASSERT_TRUE(UnprotectSecret(stored).has_value());
    EXPECT_EQ(*UnprotectSecret(stored), QByteArray("12345678"));
    // The next time the dialog shows what was chosen.
    Run([](CConnectDlg& dlg) {
        EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_CONNECT_SERIAL));
        EXPECT_EQ(dlg.m_cbComPort->currentIndex(), 2);
        EXPECT_EQ(dlg.m_cbModemPort->currentIndex(), 1);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_CONNECT_PHONE), QStringLiteral("10345"));
        EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_CONNECT_DEFEAT));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_CONNECT_PASSWORD), QStringLiteral("12345678"));
    });
}

TEST_F(ConnectDialog, CancelKeepsThePasswordUnwritten) {
    EXPECT_EQ(Run([](CConnectDlg& dlg) {
                  QTest::keyClicks(dlg.GetDlgItem(IDC_CONNECT_PASSWORD), QStringLiteral("1234"));
                  QTest::keyClick(&dlg, Qt::Key_Escape);
              }),
              IDCANCEL);
    EXPECT_FALSE(ProfileHasEntry(kSection, QStringLiteral("Remote access pass")));
}

TEST_F(ConnectDialog, TheStoredLinkTypeSelectsItsButton) {
    struct Case {
        int commType;
        int button;
        bool serialList, mac;
        int readAs;
    };
    // A type of no link is read as the LAN link, whose MAC address can then be typed.
    const Case cases[] = {
        {0, IDC_CONNECT_SERIAL, true, false, 0}, {2, IDC_CONNECT_MODEM, false, false, 2},
        {1, IDC_CONNECT_LAN, false, true, 1},    {3, IDC_CONNECT_LAN, false, true, 1},
        {42, IDC_CONNECT_LAN, false, true, 1},   {-1, IDC_CONNECT_LAN, false, true, 1}};
    for (const Case& c : cases) {
        WriteProfileInt(kSection, QStringLiteral("Comm type"), c.commType);
        Run([&](CConnectDlg& dlg) {
            EXPECT_TRUE(dlg.IsDlgButtonChecked(c.button)) << c.commType;
            EXPECT_EQ(dlg.GetDlgItem(IDC_CONNECT_COMPORT)->isEnabled(), c.serialList) << c.commType;
            EXPECT_EQ(dlg.GetDlgItem(IDC_CONNECT_MAC)->isEnabled(), c.mac) << c.commType;
            EXPECT_EQ(dlg.m_nCommType, c.readAs);
            if (c.commType == 42)
                SavePicture(&dlg, QStringLiteral("connectdlg_unknown_link_type"));
        });
        // Only a click changes the stored type.
        EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("Comm type"), -9), c.commType);
    }
}

// A saved number the port table does not hold (a setting with the number only) is what Connect
// would use: neither list chooses another port, each names its number, and Connect says so and
// does not end the dialog. The same with no serial port at all.
TEST_F(ConnectDialog, ASavedNumberThatIsNotThereIsNamedAndNotConnected) {
    WriteProfileInt(kSection, QStringLiteral("RS232 port"), 7);
    WriteProfileInt(kSection, QStringLiteral("PSTN modem port"), 9);
    const auto namesTheNumbers = [this](CConnectDlg& dlg) {
        EXPECT_EQ(dlg.m_cbComPort->currentIndex(), -1);
        EXPECT_EQ(ShownText(dlg.m_cbComPort), QStringLiteral("COM7: not present"));
        EXPECT_EQ(dlg.m_cbComPort->toolTip(), QStringLiteral("COM7 is not connected"));
        EXPECT_EQ(dlg.m_cbModemPort->currentIndex(), -1);
        EXPECT_EQ(ShownText(dlg.m_cbModemPort), QStringLiteral("COM9: not present"));
        const size_t before = boxes.Boxes().size();
        QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
        EXPECT_TRUE(dlg.isVisible());
        ASSERT_EQ(boxes.Boxes().size(), before + 1);
        EXPECT_EQ(boxes.Boxes().back().text,
                  QStringLiteral("The port chosen, COM7, is not connected.\r\nPlug it in, or "
                                 "choose another port.\r\n"));
        EXPECT_EQ(dlg.m_nComPort, 7);
    };
    EXPECT_EQ(Run([&](CConnectDlg& dlg) {
                  SavePicture(&dlg, QStringLiteral("connectdlg_number_not_present"));
                  namesTheNumbers(dlg);
              }),
              IDCANCEL);
    Fake().serialPorts.clear();
    EXPECT_EQ(Run([&](CConnectDlg& dlg) {
                  EXPECT_EQ(dlg.m_cbComPort->count(), 0);
                  EXPECT_EQ(dlg.m_cbModemPort->count(), 0);
                  namesTheNumbers(dlg);
              }),
              IDCANCEL);
    EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("RS232 port"), -9), 7);
    EXPECT_FALSE(ProfileHasEntry(kSection, QStringLiteral("RS232 device")));
}

// The phone number keeps of what is typed what the editor's phone cells keep, with the cursor
// after what was kept; a number stored before that holds other characters is shown as it is
// and stays so when a key is typed into it (the library refuses it at the connect).
TEST_F(ConnectDialog, ThePhoneNumberTakesWhatTheEditorsPhoneCellsTake) {
    EXPECT_EQ(Run([](CConnectDlg& dlg) {
                  QTest::mouseClick(dlg.GetDlgItem(IDC_CONNECT_MODEM), Qt::LeftButton);
                  auto* phone = dlg.DlgItem<QLineEdit>(IDC_CONNECT_PHONE);
                  phone->selectAll();
                  QTest::keyClick(phone, Qt::Key_Delete);
                  QTest::keyClicks(phone, QStringLiteral("+9a72;(3)*#,W 555-12ATH34"));
                  EXPECT_EQ(phone->text(), QStringLiteral("+972(3) 555-1234"));
                  EXPECT_EQ(phone->cursorPosition(), phone->text().size());
                  QTest::keyClick(phone, Qt::Key_Home);
                  QTest::keyClicks(phone, QStringLiteral("0;0"));
                  EXPECT_EQ(phone->text(), QStringLiteral("00+972(3) 555-1234"));
                  EXPECT_EQ(phone->cursorPosition(), 2);
                  EXPECT_EQ(GetProfileString(kSection, QStringLiteral("Phone number")),
                            QStringLiteral("00+972(3) 555-1234"));
                  SavePicture(&dlg, QStringLiteral("connectdlg_phone_typed"));
              }),
              IDCANCEL);

    WriteProfileString(kSection, QStringLiteral("Phone number"), QStringLiteral("9,555;ATZ"));
    EXPECT_EQ(Run([](CConnectDlg& dlg) {
                  auto* phone = dlg.DlgItem<QLineEdit>(IDC_CONNECT_PHONE);
                  EXPECT_EQ(phone->text(), QStringLiteral("9,555;ATZ"));
                  SavePicture(&dlg, QStringLiteral("connectdlg_phone_stored_undialable"));
                  phone->setFocus();
                  QTest::keyClick(phone, Qt::Key_End);
                  QTest::keyClicks(phone, QStringLiteral("1;"));
                  EXPECT_EQ(phone->text(), QStringLiteral("9,555;ATZ1"));
                  QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
                  EXPECT_EQ(dlg.m_strPhone, QStringLiteral("9,555;ATZ1"));
              }),
              IDOK);
    EXPECT_EQ(GetProfileString(kSection, QStringLiteral("Phone number")),
              QStringLiteral("9,555;ATZ1"));
}

TEST_F(ConnectDialog, APlainPasswordOfAnOlderBuildIsUsedAndSealedAtOnce) {
    WriteProfileString(kSection, QStringLiteral("Remote access pass"), QStringLiteral("4321"));
    Run([](CConnectDlg& dlg) {
        EXPECT_EQ(dlg.GetDlgItemText(IDC_CONNECT_PASSWORD), QStringLiteral("4321"));
        const QString stored = GetProfileString(kSection, QStringLiteral("Remote access pass"));
        EXPECT_NE(stored, QStringLiteral("4321"));
        EXPECT_EQ(UnprotectSecret(stored).value_or(QByteArray()), QByteArray("4321"));
    });
    // A sealed value this user's key cannot open gives no password, never its sealed text.
    const QString foreign = QString::fromLatin1(QByteArray(60, 'x').toBase64());
    WriteProfileString(kSection, QStringLiteral("Remote access pass"), foreign);
    Run([](CConnectDlg& dlg) { EXPECT_EQ(dlg.GetDlgItemText(IDC_CONNECT_PASSWORD), QString()); });
}

TEST_F(ConnectDialog, TheRelayHostComesFromTheCommandLine) {
    g_strRelayHost = QStringLiteral("relay.example.net");
    Run([](CConnectDlg& dlg) {
        EXPECT_EQ(dlg.m_strAddress, QStringLiteral("relay.example.net"));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_CONNECT_ADDRESS), QStringLiteral("relay.example.net"));
    });
    EXPECT_FALSE(ProfileHasEntry(kSection, QStringLiteral("IP address")));
}

// With the settings file unwritable the dialog says so once, with the box of the log-in, and
// still connects with what was typed; nothing reaches the file. The next dialog says it again.
TEST_F(ConnectDialog, SettingsThatCannotBeStoredAreReportedOncePerDialog) {
    WriteProfileInt(kSection, QStringLiteral("Comm type"), 0);
    const QString file = ProfileFilePath();
    const QByteArray before = FileBytes(file);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    for (int run = 0; run < 2; ++run) {
        MessageBoxRecorder seen;
        if (run == 0)
            seen.onShow = [](const MessageBoxRequest& box) {
                SaveBoxPicture(box, QStringLiteral("connectdlg_settings_not_stored"));
            };
        const int result = Run([&](CConnectDlg& dlg) {
            QTest::mouseClick(dlg.GetDlgItem(IDC_CONNECT_MODEM), Qt::LeftButton);
            ASSERT_EQ(seen.Boxes().size(), 1u);
            const MessageBoxRequest& box = seen.Boxes()[0];
            EXPECT_EQ(box.text,
                      QStringLiteral("Cannot create file\n%1!\r\nPermission denied\r\n").arg(file));
            EXPECT_EQ(box.caption, QStringLiteral("Error!"));
            EXPECT_EQ(box.style & MB_ICONMASK, UINT(MB_ICONERROR));
            EXPECT_EQ(box.owner, &dlg);
            QTest::keyClicks(dlg.GetDlgItem(IDC_CONNECT_PHONE), QStringLiteral("45"));
            QTest::mouseClick(dlg.GetDlgItem(IDC_CONNECT_LAN), Qt::LeftButton);
            auto* mac = dlg.DlgItem<QLineEdit>(IDC_CONNECT_MAC);
            mac->selectAll();
            QTest::keyClicks(mac, QStringLiteral("A1B2C3D4E5F6"));
            QTest::keyClicks(dlg.GetDlgItem(IDC_CONNECT_PASSWORD), QStringLiteral("2468"));
            QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
            EXPECT_EQ(dlg.m_nCommType, 1);
            EXPECT_EQ(dlg.m_strMac, QStringLiteral("A1B2C3D4E5F6"));
            EXPECT_EQ(dlg.m_strPhone, QStringLiteral("10345"));
            EXPECT_EQ(dlg.m_strPassword, QStringLiteral("2468"));
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(seen.Boxes().size(), 1u) << "run " << run;
    }
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("Comm type"), -9), 0);
    EXPECT_FALSE(ProfileHasEntry(kSection, QStringLiteral("Remote access pass")));
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
}

// The key that seals the password could not be written whole (a full disk), where there was
// none or where one holding no key is to be replaced: it is not used, so no password is kept
// that could never be opened again, the box names the key's file, and the next OK seals and
// keeps the password.
TEST_F(ConnectDialog, AKeyThatCouldNotBeWrittenSealsNothingAndIsReportedByItsName) {
    // Over the relay, so that OK keeps no port's device in the settings file under the same
    // limit.
    WriteProfileInt(kSection, QStringLiteral("Comm type"), 1);
    auto typeAndConfirm = [](CConnectDlg& dlg, rlim_t limit) {
        QTest::keyClicks(dlg.GetDlgItem(IDC_CONNECT_PASSWORD), QStringLiteral("2468"));
        const FileSizeLimit limited(limit);
        EXPECT_TRUE(limited.IsSet());
        QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
    };
    for (const bool emptyKeyFile : {false, true}) {
        SCOPED_TRACE(emptyKeyFile ? "an empty key file" : "no key file");
        RemoveProfileEntry(kSection, QStringLiteral("Remote access pass"));
        QFile::remove(SecretKeyPath());
        if (emptyKeyFile) {
            QDir().mkpath(QFileInfo(SecretKeyPath()).absolutePath());
            ASSERT_TRUE(QFile(SecretKeyPath()).open(QIODevice::WriteOnly));
        }
        {
            MessageBoxRecorder seen;
            EXPECT_EQ(Run([&](CConnectDlg& dlg) { typeAndConfirm(dlg, 16); }), IDOK);
            ASSERT_EQ(seen.Boxes().size(), 1u);
            // Pictured once the limit, which would cut the picture too, is lifted.
            if (emptyKeyFile)
                SaveBoxPicture(seen.Boxes()[0], QStringLiteral("connectdlg_key_not_stored"));
            EXPECT_EQ(seen.Boxes()[0].text,
                      QStringLiteral("Cannot create file\n%1!\r\nFile too large\r\n")
                          .arg(SecretKeyPath()));
            EXPECT_FALSE(ProfileHasEntry(kSection, QStringLiteral("Remote access pass")));
        }
        {
            MessageBoxRecorder seen;
            EXPECT_EQ(Run([&](CConnectDlg& dlg) { typeAndConfirm(dlg, 0); }), IDOK);
            EXPECT_TRUE(seen.Boxes().empty()) << seen.Boxes().front().text.toStdString();
        }
        Run([](CConnectDlg& dlg) {
            EXPECT_EQ(dlg.GetDlgItemText(IDC_CONNECT_PASSWORD), QStringLiteral("2468"));
        });
    }
}

// The key's folder cannot be made (a file stands where the company's folder belongs): the box
// names the key's file, then the folder that could not be made and why.
TEST_F(ConnectDialog, AKeyWhoseFolderCannotBeMadeNamesTheFolderAndWhy) {
    WriteProfileInt(kSection, QStringLiteral("Comm type"), 1);  // over the relay: no port kept
    const QString company = QFileInfo(QFileInfo(SecretKeyPath()).absolutePath()).absolutePath();
    ASSERT_TRUE(QDir(company).removeRecursively());
    {
        QFile blocker(company);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    MessageBoxRecorder seen;
    EXPECT_EQ(Run([](CConnectDlg& dlg) {
                  QTest::keyClicks(dlg.GetDlgItem(IDC_CONNECT_PASSWORD), QStringLiteral("2468"));
                  QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
              }),
              IDOK);
    ASSERT_EQ(seen.Boxes().size(), 1u);
    SaveBoxPicture(seen.Boxes()[0], QStringLiteral("connectdlg_key_folder_not_made"));
    EXPECT_EQ(seen.Boxes()[0].text.toStdString(),
              QStringLiteral("Cannot create file\n%1!\r\n%2: Not a directory\r\n")
                  .arg(SecretKeyPath(), company)
                  .toStdString());
    EXPECT_FALSE(ProfileHasEntry(kSection, QStringLiteral("Remote access pass")));
    ASSERT_TRUE(QFile::remove(company));
}

// A key file that holds no key (emptied, cut, or longer than a key) cannot open the password
// it sealed: that password is not offered, the one typed once more is sealed with a new key,
// and the next start offers it.
TEST_F(ConnectDialog, AKeyFileThatHoldsNoKeyIsReplacedAndThePasswordTypedAgainIsKept) {
    auto typeAndConfirm = [](CConnectDlg& dlg, const QString& password) {
        auto* edit = dlg.DlgItem<QLineEdit>(IDC_CONNECT_PASSWORD);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, password);
        QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"empty", QByteArray()},
                 {"cut", QByteArray(31, 'k')},
                 {"too long", QByteArray(33, 'k')}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run([&](CConnectDlg& dlg) { typeAndConfirm(dlg, QStringLiteral("1234")); }),
                  IDOK);
        {
            QFile key(SecretKeyPath());
            ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(key.write(c.bytes), c.bytes.size());
        }
        EXPECT_EQ(Run([&](CConnectDlg& dlg) {
                      EXPECT_EQ(dlg.GetDlgItemText(IDC_CONNECT_PASSWORD), QString());
                      if (c.bytes.isEmpty())
                          SavePicture(&dlg, QStringLiteral("connectdlg_key_lost"));
                      typeAndConfirm(dlg, QStringLiteral("4321"));
                  }),
                  IDOK);
        EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes().front().text.toStdString();
        EXPECT_EQ(QFileInfo(SecretKeyPath()).size(), 32);
        EXPECT_NE(FileBytes(SecretKeyPath()), c.bytes);
        Run([](CConnectDlg& dlg) {
            EXPECT_EQ(dlg.GetDlgItemText(IDC_CONNECT_PASSWORD), QStringLiteral("4321"));
        });
    }
}
