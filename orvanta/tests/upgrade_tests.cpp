// The upgrade menu and the upgrade road against a stand-in link library: the owner-drawn menu
// (its measures, colours and choices), the file dialog of each line, the progress box and the
// result of each outcome.

#include <gtest/gtest.h>

#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTest>

#include "orvanta/interfacetexts.h"
#include "orvanta/mymenu.h"
#include "orvanta/platform/colorref.h"
#include "orvanta/sharedfonts.h"
#include "orvanta/tests/fakelink.h"
#include "orvanta/tests/mainwindowfixture.h"
#include "orvanta/upgraderoad.h"
#include "orvanta/utilitydialogs.h"

namespace {

class Upgrade : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        InstallFakeLink();
        Fake().serialPorts = {NoDevicePath("ttyUSB0")};
        OpenMainWindow(1, QStringLiteral("admin"));
        ConnectThroughDialog();
        ASSERT_TRUE(main->m_bConnected);
    }
    // Opens the menu with the Upgrade button and runs work on it while it shows.
    void InMenu(const std::function<void(CMyMenu*)>& work) {
        // An ASSERT in a helper returns from the helper only; the test that called it goes on.
        ASSERT_TRUE(OpenWithButton<CMyMenu>(kButtonUpgrade, work));
    }
    // The pointer is moved onto the line before the click, so the menu sees the hover first, as it
    // would with a real mouse.
    static void ClickLine(CMyMenu* menu, int line) {
        const QPoint at = menu->GetItemRect(line).ToQRect().center();
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    }
    // Chooses a line of the menu and waits until its command has run.
    void Choose(int line) {
        // The count is taken before the menu opens, so that a request made while the menu closes
        // is noticed too. Waiting for a new request has to be part of the condition: before the
        // command starts, the link is idle and no progress box shows, so the other two parts alone
        // would be true at once.
        const size_t asked = files.Requests().size();
        InMenu([line](CMyMenu* menu) { ClickLine(menu, line); });
        ASSERT_TRUE(WaitFor([&] {
            return files.Requests().size() > asked && !main->IsLinkBusy() &&
                   !FindShown<CProgressDlg>();
        }));
    }
    // An answer must be queued with Answer() before the line is chosen; a request without one
    // counts as cancelled.
    FileDialogRecorder files;
};

const char* const kTargets[] = {"UpgradeCP",         "UpgradeWRKeypad",   "UpgradeWLKeypad",
                                "UpgradeWRExtender", "UpgradeWLExtender", "UpgradeVoice",
                                "UpgradeRFModule"};

}  // namespace

TEST_F(Upgrade, TheMenuOpensBesideTheButtonWithItsNineLines) {
    InMenu([this](CMyMenu* menu) {
        ASSERT_EQ(menu->GetItemCount(), 9);
        const QStringList texts = {"Upgrade firmware",          "Please enter installer password",
                                   "Upgrade Control Panel",     "Upgrade Wired Keypad",
                                   "Upgrade Wireless Keypad",   "Upgrade Wired Extender",
                                   "Upgrade Wireless Extender", "Upgrade Voice Messages",
                                   "Upgrade RF module"};
        for (int i = 0; i < 9; ++i) {
            // The ids follow the line order without gaps: the title is 32772, the separator 32773,
            // and the commands run from 32774 to 32780.
            EXPECT_EQ(menu->GetItemId(i), UINT(32772 + i));
            // The separator at index 1 carries a text as well, although its line is only 6 pixels
            // high.
            EXPECT_EQ(menu->GetItemText(i), texts[i]);
        }
        const QFontMetrics fm(GetSharedFont(SharedFont::Bold16));
        // The left edge belongs at x = 589 of the main window, and the middle of nine text lines
        // at y = 439. The product is halved, not the height: with a text height of 19, 171 / 2
        // gives 85, so the top is at 354.
        const QPoint expected =
            main->mapToGlobal(QPoint(515 + 64 + 10, 407 + 32 - 9 * fm.height() / 2));
        // Kept on the screen (the test screen is narrower than the menu's place needs).
        const QRect area = main->screen()->availableGeometry();
        // Only x is moved to fit the screen; y is expected exactly as calculated.
        EXPECT_EQ(
            menu->pos(),
            QPoint(std::min(expected.x(), area.x() + area.width() - menu->width()), expected.y()));
        EXPECT_EQ(menu->GetItemRect(1).Height(), 6);
        EXPECT_EQ(menu->GetItemRect(0).Height(), fm.height() + 2);
        // The title and the separator cannot be chosen: the menu stays open.
        ClickLine(menu, 0);
        ClickLine(menu, 1);
        EXPECT_TRUE(menu->isVisible());
        // ClickLine also moved the pointer over both lines, so this shows that hovering does not
        // highlight them either. The value -1 stands for no line.
        EXPECT_EQ(menu->GetHighlight(), -1);
        QTest::mouseMove(menu, menu->GetItemRect(5).ToQRect().center());
        EXPECT_EQ(menu->GetHighlight(), 5);
        QTest::keyClick(menu, Qt::Key_Down);
        EXPECT_EQ(menu->GetHighlight(), 6);
        SavePicture(menu, QStringLiteral("upgrade_menu"));
        // Escape closes the menu without a choice, which lets InMenu return; the checks after it
        // show that no command ran.
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    EXPECT_TRUE(files.Requests().empty());
    EXPECT_TRUE(main->m_bConnected);
}

TEST_F(Upgrade, EachLineAsksForItsFileAndCancelChangesNothing) {
    for (int line = 2; line <= 8; ++line) {
        SCOPED_TRACE(line);
        Choose(line);
        ASSERT_EQ(files.Requests().size(), size_t(line - 1));
        const FileDialogRequest& r = files.Requests().back();
        EXPECT_EQ(r.owner, main.get());
        const bool voice = line == 7;
        EXPECT_EQ(r.filters,
                  QStringList({voice ? "HalvoranVoice Map (*.mem)" : "HalvoranFirmware (*.bin)",
                               "All files (*)"}));
        EXPECT_EQ(r.defaultSuffix, voice ? QStringLiteral("mem") : QStringLiteral("bin"));
        EXPECT_EQ(r.title, InterfaceText(UpgradeMenuItems[line].text));
    }
    // Cancelled every time: no upgrade, no box, the link stays.
    EXPECT_TRUE(Fake().upgrades.empty());
    // Cancelling the file dialog is no error, so it must not be reported in a message box.
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(main->m_bConnected);
    EXPECT_EQ(Fake().disconnects, 0);
}

TEST_F(Upgrade, EachLineRunsItsExportAndASuccessDisconnects) {
    for (int line = 2; line <= 8; ++line) {
        SCOPED_TRACE(line);
        // The success of the line before has closed the connection, so every line after the first
        // needs a new one.
        if (!main->m_bConnected)
            ConnectThroughDialog();
        // The name contains a space, and the path must reach the library whole.
        files.Answer(QStringLiteral("/tmp/firmware %1.bin").arg(line));
        Choose(line);
        ASSERT_EQ(Fake().upgrades.size(), size_t(line - 1));
        EXPECT_EQ(Fake().upgrades.back().target, kTargets[line - 2]);
        EXPECT_EQ(Fake().upgrades.back().file, "/tmp/firmware " + std::to_string(line) + ".bin");
        // The first send goes out unforced; forcing needs a Yes from the user.
        EXPECT_EQ(Fake().upgrades.back().force, 0);
        const MessageBoxRequest& box = boxes.Boxes().back();
        EXPECT_EQ(box.text, QStringLiteral("Upgrade successfully completed!\nNow the control panel "
                                           "will disconnected..."));
        EXPECT_EQ(box.caption, QStringLiteral("Upgrade firmware"));
        EXPECT_EQ(box.style & MB_ICONMASK, MB_ICONINFORMATION);
        EXPECT_FALSE(main->m_bConnected);
        // The count runs on through the loop: each upgrade adds exactly one, and connecting again
        // adds none.
        EXPECT_EQ(Fake().disconnects, line - 1);
    }
}

TEST_F(Upgrade, FailuresShowTheirTextAndAHeaderRefusalMayBeForced) {
    // results holds what the library returns for each send, and forces the force flag expected
    // with each send, so both have one entry per send. text and style describe the first box only;
    // later boxes are checked separately.
    struct Case {
        const char* name;
        std::vector<int> results;
        std::vector<int> answers;  // to the boxes, in order
        int code;
        const char* libraryText;
        const char* text;
        UINT style;
        std::vector<int> forces;
    };
    const QString head = QStringLiteral("Upgrading Critical Error!\n");
    // The error code chooses the text, not the returned value: fileError and noCode both return 2
    // but show different texts, while 5, 7 and 8 with code 182 all lead to the same question. The
    // library's own "x" must not appear in a box, since the texts are compared whole.
    const Case cases[] = {
        {"notFirmware",
         {1},
         {IDOK},
         92,
         "x",
         "Non-valid firmware file!",
         MB_OK | MB_ICONERROR,
         {0}},
        {"fileError", {2}, {IDOK}, 196, "x", "Cannot open file!", MB_OK | MB_ICONERROR, {0}},
        {"noAnswer",
         {3},
         {IDOK},
         199,
         "x",
         "Communication error: cannot send!\nNow the control panel will disconnected...",
         MB_OK | MB_ICONERROR,
         {0}},
        {"armed",
         {4},
         {IDOK},
         161,
         "x",
         "Upgrade impossible when system in ARM or STAY!",
         MB_OK | MB_ICONERROR,
         {0}},
        {"noCode",
         {2},
         {IDOK},
         -1,
         "",
         "Update configuration Critical Error!",
         MB_OK | MB_ICONERROR,
         {0}},
        {"headerNo",
         {5},
         {IDNO},
         182,
         "x",
         "Incompatible version of firmware!\nDo you wish to continue anyway?",
         MB_YESNO | MB_ICONQUESTION,
         {0}},
        {"headerYesThenDone",
         {7, 0},
         {IDYES, IDOK},
         182,
         "x",
         "Incompatible version of firmware!\nDo you wish to continue anyway?",
         MB_YESNO | MB_ICONQUESTION,
         {0, 1}},
        // The forced send refused as well (another target's file): reported once, with OK.
        {"headerRefusedAgain",
         {8, 7},
         {IDYES, IDOK},
         182,
         "x",
         "Incompatible version of firmware!\nDo you wish to continue anyway?",
         MB_YESNO | MB_ICONQUESTION,
         {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!main->m_bConnected)
            ConnectThroughDialog();
        // The list of sends starts empty for each case, while boxes and disconnects keep counting,
        // so those two are compared with the values from before the choice.
        Fake().upgrades.clear();
        Fake().upgradeResults = c.results;
        Fake().errorCode = c.code;
        Fake().errorText = c.libraryText;
        const size_t before = boxes.Boxes().size();
        // All answers are queued in advance, because the boxes open and close while Choose is
        // still waiting.
        for (int answer : c.answers) boxes.Answer(answer);
        files.Answer(QStringLiteral("/tmp/rf.bin"));
        const int disconnects = Fake().disconnects;
        Choose(8);
        // This checks the number of sends: headerNo stops after one, and both cases answered with
        // Yes send twice.
        ASSERT_EQ(Fake().upgrades.size(), c.forces.size());
        for (size_t i = 0; i < c.forces.size(); ++i)
            EXPECT_EQ(Fake().upgrades[i].force, c.forces[i]);
        ASSERT_EQ(boxes.Boxes().size(), before + c.answers.size());
        const MessageBoxRequest& box = boxes.Boxes()[before];
        EXPECT_EQ(box.text, head + QString::fromLatin1(c.text));
        EXPECT_EQ(box.caption, QStringLiteral("Error!"));
        // Only the buttons and the icon are compared; other style bits may be set freely.
        EXPECT_EQ(box.style & (MB_TYPEMASK | MB_ICONMASK), c.style);
        // Only the first box may ask; after a forced send comes its result.
        for (size_t i = before + 1; i < boxes.Boxes().size(); ++i)
            EXPECT_EQ(boxes.Boxes()[i].style & MB_TYPEMASK, MB_OK) << i - before;
        // True for headerRefusedAgain alone. The size is tested first because most cases have a
        // single result, and results[1] would then lie outside the vector.
        if (c.forces.size() == 2 && c.results[1] != 0) {
            // After a forced send the question is dropped from the text, so the user cannot be
            // asked to force it again.
            EXPECT_EQ(boxes.Boxes().back().text,
                      head + QStringLiteral("Incompatible version of firmware!"));
            EXPECT_EQ(boxes.Boxes().back().style & MB_ICONMASK, MB_ICONERROR);
        }
        // Every road ends with one disconnect.
        EXPECT_EQ(Fake().disconnects, disconnects + 1);
        EXPECT_FALSE(main->m_bConnected);
        // The window is disabled during the upload and must be usable again after a failure too.
        EXPECT_TRUE(main->isEnabled());
    }
}

TEST_F(Upgrade, TheProgressBoxFollowsTheUploadWhileTheWindowIsDisabled) {
    // Each step is done, total and phase. The total changes from 4000 to 20000 on the way, so the
    // bar has to take over the new range instead of keeping the first one.
    Fake().progress = {
        {0, 4000, 0}, {4000, 4000, 0}, {0, 20000, 1}, {8183, 20000, 2}, {20000, 20000, 2}};
    // Set inside the callback and checked at the end: if the callback never ran, its expectations
    // would be passed over without a failure.
    bool checked = false;
    Fake().whileWaiting = [&] {
        CProgressDlg* box = g_pProgressDlg;
        // This ASSERT leaves only the lambda. As it stands before checked is set, a missing box
        // also fails the check after Choose.
        ASSERT_NE(box, nullptr);
        checked = true;
        EXPECT_TRUE(box->isVisible());
        EXPECT_FALSE(main->isEnabled());
        // The expected values are those of the last step, 20000 of 20000 in phase 2, and so is the
        // text.
        EXPECT_EQ(box->m_ctlProgress->maximum(), 20000);
        EXPECT_EQ(box->m_ctlProgress->value(), 20000);
        EXPECT_EQ(box->GetDlgItemText(IDC_PROGRESS_PERCENT), QStringLiteral("100%"));
        EXPECT_EQ(box->m_strText,
                  QStringLiteral("Upload firmware to the control panel.\nPlease wait..."));
        SavePicture(box, QStringLiteral("upgrade_progress"));
    };
    files.Answer(QStringLiteral("/tmp/rf.bin"));
    Choose(8);
    EXPECT_TRUE(checked);
    // The global pointer must be null once the box is gone, because the progress callback uses it
    // to find the box.
    EXPECT_EQ(g_pProgressDlg, nullptr);
    EXPECT_TRUE(main->isEnabled());
}

// Calls the progress callback directly, without a library or a main window. The callback receives
// numbers only and reaches the box through g_pProgressDlg, so the test sets that pointer itself.
TEST(UpgradeProgress, PhaseTextsAndPercentInWholeNumbers) {
    CProgressDlg box(nullptr);
    box.ShowModeless();
    g_pProgressDlg = &box;
    struct Case {
        int done, total, phase;
        const char* percent;
        int text;
    };
    // A total of 0 must give 0% and not a division by zero. Percentages are cut, not rounded: 2 of
    // 3 is 66.67 and shows 66%. Two thousand million times 100 does not fit in 32 bits, so the
    // calculation needs a wider type. Phase 0 shows text 33, phase 1 text 32, and phases 2 and 7
    // both show text 6.
    const Case cases[] = {{0, 0, 0, "0%", 33},
                          {1, 3, 1, "33%", 32},
                          {2, 3, 2, "66%", 6},
                          {2000000000, 2000000000, 7, "100%", 6},
                          {37, 100, 2, "37%", 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(OnUpgradeProgress(c.done, c.total, c.phase), 0);
        EXPECT_EQ(box.m_strPercent, QString::fromLatin1(c.percent)) << c.done << "/" << c.total;
        EXPECT_EQ(box.m_strText, InterfaceText(c.text));
    }
    // Without a box the callback still returns 0 and touches nothing: 5 of 10 would have been 50%,
    // but the box keeps its 37%.
    g_pProgressDlg = nullptr;
    EXPECT_EQ(OnUpgradeProgress(5, 10, 2), 0);  // no box: nothing
    EXPECT_EQ(box.m_strPercent, QStringLiteral("37%"));
    box.DestroyWindow();
}

TEST(UpgradeMenu, LinesAreMeasuredByTheirKind) {
    CMyMenu menu;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    // Both fonts are the same, so one set of metrics gives the expected size of every kind of
    // line.
    menu.SetFonts(font, font);
    const QFontMetrics fm(font);
    menu.SetItemText(0, QStringLiteral("Title"));
    menu.SetItemText(2, QStringLiteral("RF"));
    // Indexes outside the menu, above or below, are ignored when setting, and reading one gives an
    // empty text.
    menu.SetItemText(10, QStringLiteral("ignored"));
    menu.SetItemText(-1, QStringLiteral("ignored"));
    EXPECT_EQ(menu.GetItemText(10), QString());
    struct Case {
        UINT id;
        int data;
        int height;
    };
    // The id decides the kind of line and itemData only which text is measured: 32780 and 32771
    // both use text 2, yet the first is 25 high and the second only its text height + 4.
    const Case cases[] = {
        {32780, 2, 25}, {32772, 0, fm.height() + 2}, {32773, 1, 6}, {32771, 2, fm.height() + 4}};
    for (const Case& c : cases) {
        MEASUREITEMSTRUCT m;
        m.itemID = c.id;
        m.itemData = uintptr_t(c.data);
        menu.MeasureItem(&m);
        EXPECT_EQ(int(m.itemHeight), c.height) << c.id;
        EXPECT_EQ(int(m.itemWidth), fm.horizontalAdvance(menu.GetItemText(c.data))) << c.id;
    }
    // A font taller than the icon: the command line is its text height + 4.
    font.setPixelSize(30);
    menu.SetFonts(font, font);
    MEASUREITEMSTRUCT tall;
    tall.itemID = 32780;
    tall.itemData = 2;
    menu.MeasureItem(&tall);
    EXPECT_EQ(int(tall.itemHeight), QFontMetrics(font).height() + 4);
}

// Colours are COLORREF values, with blue in the high byte and red in the low one: 0x604020 is red
// 32, green 64, blue 96.
TEST(UpgradeMenu, AHighlightedCommandLineChangesItsColours) {
    CMyMenu menu;
    menu.SetItemText(2, QStringLiteral("Upgrade Control Panel"));
    menu.SetItemText(0, QStringLiteral("Upgrade firmware"));
    struct Case {
        UINT id, state;
        COLORREF fill;
        COLORREF text;  // a colour the line's text must show somewhere
    };
    // Selection and focus each highlight a command line by themselves. The title has the same
    // plain fill as a command but a text colour of its own.
    const Case cases[] = {{32774, 0, 0x604020, 0xFFD0C0},
                          {32774, ODS_SELECTED, 0xB6927A, 0x400000},
                          {32774, ODS_FOCUS, 0xB6927A, 0x400000},
                          {32772, 0, 0x604020, 0xD0A080}};
    for (const Case& c : cases) {
        // The image is exactly as large as the line and starts white, which is none of the
        // expected fills. Its last pixel, (299, 24), therefore has the fill colour only if the
        // line was painted right into the corner.
        QImage image(300, 25, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        DRAWITEMSTRUCT d;
        d.itemID = c.id;
        d.itemData = c.id == 32772 ? 0 : 2;
        d.itemState = c.state;
        d.hDC = &painter;
        d.rcItem = CRect(0, 0, 300, 25);
        menu.DrawItem(&d);
        painter.end();
        EXPECT_EQ(image.pixelColor(299, 24), ToQColor(c.fill)) << c.id << " " << c.state;
        bool textSeen = false;
        // The search starts at x = 32, so colours further left cannot pass for text. Smoothed
        // letter edges are mixed colours, so one pixel of the exact colour is enough, and both
        // loops stop there.
        for (int x = 32; x < 300 && !textSeen; ++x)
            for (int y = 0; y < 25 && !textSeen; ++y)
                textSeen = image.pixelColor(x, y) == ToQColor(c.text);
        EXPECT_TRUE(textSeen) << c.id << " " << c.state;
    }
}
