// Opening a configuration file while connected, end to end: the main window connected to the
// panel simulator through the real link library, configuration mode entered with the panel's
// codes, the file opened with the configuration dialog's button and the typed file name, and
// what the panel then receives.

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "orvanta/config/configmodedlg.h"
#include "orvanta/configfile/configcodec.h"
#include "orvanta/configfile/configfileio.h"
#include "orvanta/configfile/tests/filedialogdriver.h"
#include "orvanta/enterpass.h"
#include "orvanta/mainbuttons.h"
#include "orvanta/orvanta.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/tests/linkfixture.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"
#include "testing/panelsim/panelcommands.h"
#include "testing/panelsim/panelsimulator.h"

namespace {

using namespace std::chrono_literals;
namespace cfg = paneldata::cfg;
namespace st = paneldata::stat;

constexpr const char* kInstaller = "5555";
constexpr const char* kUser = "1234";

class FileCommandsLink : public MainWindowLinkTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainWindowLinkTest::SetUp());
        StartPanel({}, kInstaller, kUser);
        ASSERT_TRUE(folder.isValid());
    }
    size_t Count(uint16_t offset, uint32_t mask) const {
        size_t n = 0;
        for (const panelsim::SimFrame& f : panel->Received())
            n += f.structure == paneldata::kSTAT && f.offset == offset && f.count == panelsim::kSetBits &&
                 (mask == 0 || f.value() == mask);
        return n;
    }

    QTemporaryDir folder;
};

}  // namespace

TEST_F(FileCommandsLink, AnotherApnAndAnAreasNewDelinquencyDelayAskThePanelOnceEach) {
    ConnectAsAdministrator();
    AnswerCodePrompts({kInstaller, kUser});
    const QString path = folder.filePath(QStringLiteral("other apn.vdg"));
    bool opened = false;
    BYTE sentAfterOpen = 1;
    ASSERT_NO_FATAL_FAILURE(InConfigMode(
        [&](CConfigModeDlg* dialog) {
            // The panel's configuration with another access point name and a delay for
            // the third area, with the device lists as they are.
            uint8_t image[paneldata::kCfgSize];
            std::memcpy(image, paneldata::CurrentCfg, sizeof image);
            std::memset(image + cfg::gsm_apn, 0, 32);
            std::memcpy(image + cfg::gsm_apn, "other.apn", 9);
            const uint32_t delay = paneldata::Load32(image + cfg::delinquency_delay + 8);
            paneldata::Store32(image + cfg::delinquency_delay + 8, delay == 5 ? 6 : 5);
            std::string text;
            WriteConfigFile(image, text);
            WriteDeviceListLines(ProgramDeviceLists(), text);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text.data(), qint64(text.size()));
            file.close();

            panel->ClearReceived();
            bool seen = false;
            TypeIntoNextFileDialog(path, {}, false, &seen);
            ClickConfigButton(dialog, kOpenButton);
            ASSERT_TRUE(WaitFor([&] { return seen && dialog->m_filePath == path; }, 10000));
            // The area's alarm is the last of the requests.
            ASSERT_TRUE(panel->WaitForFrame(
                [](const panelsim::SimFrame& f) { return f.structure == paneldata::kSTAT && f.offset == 848; },
                5s));
            opened = true;
            sentAfterOpen = dialog->m_configSent;
            SavePictureWithCaption(dialog, QStringLiteral("configfile_opened_connected"));
            boxes.Answer(IDNO);  // not sent when the dialog closes
            QTest::keyClick(dialog, Qt::Key_Escape);
        },
        30000));
    ASSERT_TRUE(opened);
    // The configuration-mode exit comes after everything the open sent.
    ASSERT_TRUE(WaitForConfigModeExit());
    EXPECT_EQ(sentAfterOpen, 0);
    EXPECT_EQ(Count(2868, 1u << st::Restart_Network_Bit), 1u);
    EXPECT_EQ(Count(2868, 1u << st::Update_IP_Address_Bit), 1u);
    EXPECT_EQ(Count(848, 0), 1u);
    EXPECT_EQ(Count(848, 1u << 2), 1u);
    // The only box is the question whether to send the configuration as the dialog closed.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].style & MB_TYPEMASK, UINT(MB_YESNO));
}
