// The walk a Technician goes through from the main window's Configuration button: the steps
// in order, Prev, the hidden user codes, the skipped access-tag step, DONE on the last step
// only, the end step, and every step's page laid out whole, with a recording link in place
// of the library.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>

#include "orvanta/config/configglobals.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/tests/mainwindowfixture.h"
#include "orvanta/wizard/tests/pagefixture.h"
#include "orvanta/wizard/wizardbasedlg.h"
#include "paneldata/fields.h"

namespace {

namespace cfg = paneldata::cfg;

int g_exitCalls = 0;
int g_restartCalls = 0;

void RecordExit() {
    ++g_exitCalls;
}
void RecordRestart() {
    ++g_restartCalls;
}

// The descriptions of the steps' pages, by step.
const char* const kStepPages[20] = {"Installer code",
                                    "System Date & Time",
                                    "Report channels type",
                                    "Report Channels",
                                    "Back-up ch",
                                    "Area Account Numbers",
                                    "Area Names",
                                    "Area exit delay time",
                                    "Learn radio zone",
                                    "Exit delay zone",
                                    "Stay mode zone",
                                    "Zone names",
                                    "Zone assigned to area",
                                    "Zone entry delay time",
                                    "User names",
                                    "User code",
                                    "Learn user pendant",
                                    nullptr,
                                    "User is assigned to area",
                                    "Remote access password"};

struct WalkCase {
    const char* name;
    bool connected;
    bool hideCodes;
    // What the user does on each page in turn: N Next, P Prev, C Esc, D DONE, E an edit and
    // Next.
    const char* moves;
    std::vector<int> steps;  // the steps whose pages come up, in order
    bool endStep;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

class Walk : public MainWindowTest, public ::testing::WithParamInterface<WalkCase> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ClearProgramModel();
        g_exitCalls = g_restartCalls = 0;
        HalvoranLinkApi api = NoopLinkApi();
        api.ExitConfigMode = &RecordExit;
        api.SetRestartNetworkAfterConfig = &RecordRestart;
        // The panel takes a configuration sent to it.
        api.SetConfiguration = [](const void*) { return 1; };
        SetLinkApi(api);
    }
    void TearDown() override {
        if (main)
            main->m_bConnected = false;
        DropPendingWaits();
        MainWindowTest::TearDown();
    }
    // Opens the main window as a Technician and runs the walk with the moves.
    void WalkWith(const WalkCase& c, PageScript& script) {
        OpenMainWindow(0);
        if (c.hideCodes)
            paneldata::Store32(paneldata::CurrentCfg + cfg::Hide_user_codes_from_installer,
                               1u << cfg::Hide_user_codes_from_installer_Bit);
        if (beforeWalk)
            beforeWalk();
        for (const char* m = c.moves; *m; ++m) {
            const char move = *m;
            script.Then([this, move](CWizardBaseDlg* page) {
                if (onEachPage)
                    onEachPage(page);
                lastPageShown.push_back(page->GetDlgItem(IDOK)->isVisible());
                nextShown.push_back(page->GetDlgItem(IDC_NEXT)->isVisible());
                switch (move) {
                    case 'N': ClickPageButton(page, IDC_NEXT); break;
                    case 'P': ClickPageButton(page, IDC_PREV); break;
                    case 'D': ClickPageButton(page, IDOK); break;
                    case 'E':
                        ClickCell(page, 0, 1);
                        ClickPageButton(page, IDC_NEXT);
                        break;
                    default: PageKey(page, Qt::Key_Escape); break;
                }
            });
        }
        script.Start();
        // Without a panel the save question is answered No: the file commands have tests of
        // their own.
        if (!c.connected)
            boxes.Answer(IDNO);
        if (c.connected) {
            main->m_bConnected = true;
            main->m_bConfigModeAsked = true;  // the panel grants the request of the button
            PostMessageTo(main.get(), WM_CONFIG_MODE_ENTERED);
        } else {
            ClickButton(kButtonConfig);
        }
        ASSERT_TRUE(WaitFor([&] { return !script.Seen().empty() && !FindShown<CWizardBaseDlg>(); },
                            60000));
    }
    std::vector<bool> lastPageShown;
    std::vector<bool> nextShown;
    // Runs once the main window is open, before the walk; and on each page before its move.
    std::function<void()> beforeWalk;
    std::function<void(CWizardBaseDlg*)> onEachPage;
};

TEST_P(Walk, StepsComeUpInOrderAndTheEndStepRunsWhenItShould) {
    const WalkCase& c = GetParam();
    PageScript script;
    WalkWith(c, script);
    std::vector<QString> expected;
    for (int step : c.steps) expected.push_back(QString::fromLatin1(kStepPages[step]));
    EXPECT_EQ(script.Seen(), expected);
    EXPECT_EQ(g_restartCalls, c.endStep ? 1 : 0);
    EXPECT_FALSE(ConfigModified);
    const bool restartBit = paneldata::TestBit(paneldata::kSTAT, paneldata::stat::Restart_Network,
                                               paneldata::stat::Restart_Network_Bit);
    std::vector<QString> texts;
    for (const MessageBoxRequest& box : boxes.Boxes()) texts.push_back(box.text);
    if (!c.endStep) {
        EXPECT_FALSE(restartBit);
        EXPECT_TRUE(texts.empty());
        EXPECT_EQ(g_exitCalls, c.connected ? 1 : 0) << "configuration mode is left while connected";
    } else if (c.connected) {
        // The send (answered Yes) follows the restart request: the report, then the program
        // disconnects, so configuration mode is not left by hand.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0], QStringLiteral("Do you wish to update control panel's configuration?\r\n"));
        EXPECT_TRUE(texts[1].endsWith(QStringLiteral("\nNow the control panel will disconnected...\r\n")));
        EXPECT_FALSE(restartBit) << "the send clears it";
        EXPECT_FALSE(main->m_bConnected);
        EXPECT_EQ(g_exitCalls, 0);
    } else {
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(texts[0], QStringLiteral("Do you wish to save your changes?\r\n"));
        EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Save Configuration"));
        EXPECT_EQ(boxes.Boxes()[0].style & MB_TYPEMASK, MB_YESNO);
        EXPECT_TRUE(restartBit) << "kept until a send or a reset";
        EXPECT_EQ(g_exitCalls, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Walk,
    ::testing::Values(
        WalkCase{"CancelOnTheFirstStep", true, false, "C", {0}, false},
        WalkCase{"CancelOnTheFirstStepOffline", false, false, "C", {0}, false},
        WalkCase{"AnEditOnStep2ThenCancelOnStep3", false, false, "NNEC", {0, 1, 2, 3}, true},
        WalkCase{"NextOnStep2WithoutAnEditThenCancel", true, false, "NNNC", {0, 1, 2, 3}, false},
        WalkCase{"HiddenCodesLeadFrom14To16AndBack", false, true, "NNNNNNNNNNNNNNNPC",
                 {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 14}, false},
        WalkCase{"Step16LeadsTo18AndBack", false, false, "NNNNNNNNNNNNNNNNNPC",
                 {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 16}, false},
        WalkCase{"DoneOnTheLastStep", true, false, "NNNNNNNNNNNNNNNNNND",
                 {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Walk, ADeclinedSendStillLeavesConfigurationMode) {
    PageScript script;
    boxes.Answer(IDNO);
    WalkWith({"declined", true, false, "NNEC", {}, true}, script);
    EXPECT_EQ(g_restartCalls, 1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_TRUE(main->m_bConnected);
    EXPECT_EQ(g_exitCalls, 1);
    EXPECT_FALSE(ConfigModified);
}

TEST_F(Walk, DoneIsOfferedOnlyOnTheLastStep) {
    PageScript script;
    WalkWith({"all", false, false, "NNNNNNNNNNNNNNNNNND", {}, true}, script);
    ASSERT_EQ(lastPageShown.size(), 19u);
    for (size_t i = 0; i + 1 < lastPageShown.size(); ++i) {
        EXPECT_FALSE(lastPageShown[i]) << "page " << i;
        EXPECT_TRUE(nextShown[i]) << "page " << i;
    }
    EXPECT_TRUE(lastPageShown.back());
    EXPECT_FALSE(nextShown.back());
}

TEST_F(Walk, EveryStepShowsItsLabelsAndColumnsWholeWithoutAHorizontalScrollBar) {
    // Channels 2 and 7 are server channels, for the longest labels of the address step.
    beforeWalk = [] {
        uint8_t* image = paneldata::CurrentCfg;
        paneldata::Store32(image + cfg::alt_flags_channel_type + 4, 2);
        paneldata::Store32(image + cfg::alt_flags_channel_type + 24, 1);
        std::strcpy(reinterpret_cast<char*>(image + cfg::phone_number_or_server_address + 300),
                    "192.168.100.200");
    };
    const int shownSteps[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19};
    size_t page = 0;
    onEachPage = [&](CWizardBaseDlg* p) {
        ASSERT_LT(page, std::size(shownSteps));
        EXPECT_EQ(p->m_description, QString::fromLatin1(kStepPages[shownSteps[page]]));
        ExpectEveryCellWhole(p);
        PagePicture(p, QStringLiteral("wizard_layout_step_%1")
                           .arg(shownSteps[page], 2, 10, QLatin1Char('0')));
        ++page;
    };
    PageScript script;
    WalkWith({"layout", false, false, "NNNNNNNNNNNNNNNNNNC", {}, false}, script);
    EXPECT_EQ(page, std::size(shownSteps));
}

// Names as long as their fields take (15 letters of the widest kind) and a server's address:
// each shows whole in its column, which takes the room the labels leave it.
TEST_F(Walk, LongNamesShowWholeWhereTheLabelsLeaveRoom) {
    beforeWalk = [] {
        uint8_t* image = paneldata::CurrentCfg;
        paneldata::Store32(image + cfg::alt_flags_channel_type + 4, 2);
        auto put = [image](uint32_t offset, const char* text) {
            std::memset(image + offset, 0, 16);
            std::memcpy(image + offset, text, std::strlen(text));
        };
        std::strcpy(reinterpret_cast<char*>(image + cfg::phone_number_or_server_address + 50),
                    "cloud.halvoran.invalid");
        for (uint32_t i = 0; i < 4; ++i)
            put(cfg::area_name + 16 * i, "Area1 MMMMMMMMM");
        for (uint32_t i = 0; i < 32; ++i) {
            put(cfg::zone_name + 16 * i, "Zone1 WWWWWWWWW");
            put(cfg::user_name + 16 * i, "User1 MMMMMMMMM");
        }
    };
    const std::map<int, const char*> named = {
        {3, "channels"}, {6, "areas"}, {11, "zones"}, {14, "users"}};
    int step = 0;
    size_t checked = 0;
    onEachPage = [&](CWizardBaseDlg* p) {
        const auto at = named.find(step++);
        if (at == named.end())
            return;
        ++checked;
        ExpectEveryValueWholeWhereThereIsRoom(p);
        ExpectEveryCellWhole(p);
        PagePicture(p, QStringLiteral("wizard_long_names_%1").arg(QLatin1String(at->second)));
    };
    PageScript script;
    WalkWith({"long names", false, false, "NNNNNNNNNNNNNNNC", {}, false}, script);
    EXPECT_EQ(checked, named.size());
}

}  // namespace
