// The Technician's wizard end to end: the program with the real link library against the
// panel simulator, logged in as Technician, configuration mode granted through the codes,
// every step walked with clicks and keys, DONE and Yes; the simulator then holds what was
// edited.

#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <cstring>

#include "orvanta/controls/packdigitstring.h"
#include "orvanta/wizard/tests/pagefixture.h"
#include "orvanta/wizard/tests/wizardlinkfixture.h"
#include "paneldata/crc.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

using namespace std::chrono_literals;
namespace cfg = paneldata::cfg;

}  // namespace

TEST_F(WizardLink, ATechnicianWalksEveryStepAndSendsTheConfiguration) {
    // Channels 1 and 2 are active CID PSTN channels, channel 7 an active TCP-IP channel.
    panelsim::PanelModel& m = panel->model();
    m.WriteU32(paneldata::kCFG, cfg::alt_flags_channel_type, 4);
    m.WriteU32(paneldata::kCFG, cfg::alt_flags_channel_type + 4, 4);
    m.WriteU32(paneldata::kCFG, cfg::alt_flags_channel_type + 24, 1);
    m.WriteU32(paneldata::kCFG, cfg::Active_Channel, 0x43);
    OpenMainWindow(0);
    ConnectThroughDialog();
    ASSERT_TRUE(main->m_bConnected);
    int page = 0;
    auto picture = [&page](CWizardBaseDlg* p) {
        PagePicture(p, QStringLiteral("wizard_walk_%1").arg(page++, 2, 10, QLatin1Char('0')));
    };
    auto next = [&](CWizardBaseDlg* p) {
        picture(p);
        ClickPageButton(p, IDC_NEXT);
    };
    PageScript script;
    std::vector<QString> boxesOnPage;
    script.Then([&](CWizardBaseDlg* p) {  // 0 installer code
        TypeInto(p, 0, 1, QStringLiteral("56789"));
        next(p);
    });
    // A Monday, away from the current date and time.
    const QDateTime typedClock(QDate(2031, 11, 24), QTime(8, 41, 52));
    script.Then([&](CWizardBaseDlg* p) {  // 1 date and time, typed into the pickers
        TypeIntoPicker(p, 0, 1, typedClock);
        TypeIntoPicker(p, 1, 1, typedClock);
        EXPECT_EQ(CellText(p, 0, 1), "24.11.2031");
        EXPECT_EQ(CellText(p, 1, 1), "08:41:52");
        next(p);
    });
    size_t boxesBefore = 0;
    script.Then([&](CWizardBaseDlg* p) {  // 2 channel types: a conflict, then a valid type
        boxesBefore = boxes.Boxes().size();
        ChooseOption(p, 1, 2, 1);  // GPRS beside TCP-IP: refused
        EXPECT_EQ(boxes.Boxes().size(), boxesBefore + 1);
        EXPECT_EQ(CellText(p, 1, 2), "CID PSTN");
        ChooseOption(p, 1, 2, 4);  // SIA PSTN
        next(p);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 3 addresses: letters in a phone number
        TypeInto(p, 1, 1, QStringLiteral("03-555ab12"));
        EXPECT_EQ(CellText(p, 1, 1), "03-55512");
        TypeInto(p, 6, 1, QStringLiteral("10.0.0.5"));
        next(p);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 4 back-up: channel 1 by the inactive channel 3
        ClickCell(p, 1, 3);
        EXPECT_EQ(CellText(p, 1, 3), "1");
        next(p);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 5 accounts
        TypeInto(p, 1, 1, QStringLiteral("1a2b"));
        next(p);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 6 area names
        TypeInto(p, 0, 1, QStringLiteral("Office"));
        next(p);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 7 exit delays
        TypeInto(p, 0, 1, QStringLiteral("300"));
        EXPECT_EQ(CellText(p, 0, 1), "255");
        next(p);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 8 learn radio zones
        TypeInto(p, 4, 1, QStringLiteral("1193046"));
        next(p);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 9 exit delay zones
        ClickCell(p, 0, 1);
        next(p);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 10 stay mode zones
        ClickCell(p, 1, 1);
        next(p);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 11 zone names
        TypeInto(p, 0, 1, QStringLiteral("Porch"));
        next(p);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 12 zones per area
        ClickCell(p, 2, 2);
        next(p);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 13 entry delays
        TypeInto(p, 0, 1, QStringLiteral("20"));
        next(p);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 14 user names
        TypeInto(p, 0, 1, QStringLiteral("Anna"));
        next(p);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 15 user codes: user 1's code again is refused
        boxesBefore = boxes.Boxes().size();
        TypeInto(p, 1, 1, QString::fromLatin1(kUserCode));
        EXPECT_EQ(boxes.Boxes().size(), boxesBefore + 1);
        TypeInto(p, 1, 1, QStringLiteral("2468"));
        next(p);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 16 pendants
        TypeInto(p, 0, 1, QStringLiteral("4242"));
        next(p);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 18 users per area, then back
        ClickCell(p, 2, 2);
        picture(p);
        ClickPageButton(p, IDC_PREV);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 16 again: what was stored
        EXPECT_EQ(CellText(p, 0, 1), "4242");
        next(p);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 18 again: the tick stored
        EXPECT_EQ(CellText(p, 2, 2), "1");
        next(p);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 19 remote-access password, DONE
        TypeInto(p, 0, 1, QStringLiteral("87654321"));
        picture(p);
        ClickPageButton(p, IDOK);
    });
    script.Start();
    AnswerCodes();
    panel->ClearReceived();
    boxes.Answer(IDYES);  // send the configuration
    ClickButton(kButtonConfig);
    ASSERT_TRUE(WaitFor([&] { return script.Done() && !FindShown<CWizardBaseDlg>(); }, 120000));
    ASSERT_TRUE(WaitFor([&] { return !main->m_bConnected; }, 30000));
    EXPECT_EQ(page, 21);

    // The date and time typed went to the panel when step 1 was left: BCD bytes, each word
    // lowest byte first: weekday (Sunday 1, so Monday 2), month, year, century; then second,
    // minute, hour and day of the month.
    panelsim::SimFrame date;
    EXPECT_TRUE(panel->WaitForFrame(
        [](const panelsim::SimFrame& f) { return f.structure == 0 && f.offset == 4388; }, 1s,
        &date));
    EXPECT_EQ(date.data, (std::vector<uint8_t>{0x02, 0x11, 0x31, 0x20, 0x52, 0x41, 0x08, 0x24}));
    // The configuration the panel holds now, with a valid CRC.
    ASSERT_GE(commands->ConfigurationsStored(), 1u);
    const std::vector<uint8_t> image = panel->model().Structure(paneldata::kCFG);
    EXPECT_EQ(paneldata::Load32(image.data() + paneldata::kCfgCrcCoveredBytes),
              paneldata::CalcCrc32(image.data(), paneldata::kCfgCrcCoveredBytes));
    EXPECT_EQ(PanelWord(cfg::installer_code), PackDigitString("56789", TRUE));
    EXPECT_EQ(PanelWord(cfg::alt_flags_channel_type + 4), 16u);
    EXPECT_EQ(PanelWord(cfg::Channel_Backup) & 0xFFu, 1u << 2);
    EXPECT_EQ(PanelWord(cfg::user_code + 4), PackDigitString("2468", TRUE));
    EXPECT_EQ(PanelWord(cfg::remote_access_password), PackDigitString("87654321", TRUE));
    EXPECT_EQ(PanelWord(cfg::account_number), 0x12Bu);
    EXPECT_EQ(PanelWord(1956), 255u);
    EXPECT_STREQ(reinterpret_cast<const char*>(image.data() + 9360), "Office");
    EXPECT_STREQ(reinterpret_cast<const char*>(image.data() + 10000), "Porch");
    const char* addresses =
        reinterpret_cast<const char*>(image.data() + cfg::phone_number_or_server_address);
    EXPECT_STREQ(addresses + 50, "03-55512");
    EXPECT_STREQ(addresses + 300, "10.0.0.5");
    // Both identifier lists.
    const std::vector<uint8_t> stat = panel->model().Structure(paneldata::kSTAT);
    const uint8_t* zone5 = stat.data() + paneldata::stat::RadioZoneIDsList + 12;
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(zone5), 3), QByteArray("\x56\x34\x12", 3));
    const uint8_t* pendant1 = stat.data() + paneldata::stat::PendantIDsList;
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(pendant1), 3), QByteArray("\x92\x10\x00", 3));
    // The report ends with the disconnect sentence.
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.Boxes().back().text,
              QStringLiteral("Update configuration successfully completed!\nNow the control panel "
                             "will disconnected...\r\n"));
}
