// The configuration dialog as a window: where it opens from the profile values, what it
// saves, the side bar's pages, Enter and Escape, the drawn buttons with their states, cursor,
// tips and commands, and a picture of a page of every section.

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "orvanta/config/tests/editorfixture.h"
#include "orvanta/controls/extlistctrl.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/platform/profile.h"

namespace {

const QString kSection = QLatin1String(kProfileSection);

// Records the commands the dialog receives instead of running the file and send commands.
class RecordingEditor : public CConfigModeDlg {
public:
    using CConfigModeDlg::CConfigModeDlg;
    void OnCommand(int id) override {
        if (id == ID_FILE_NEW || id == ID_FILE_OPEN || id == ID_FILE_SAVE || id == IDC_SEND_CONFIG)
            commands.push_back(id);
        else
            CConfigModeDlg::OnCommand(id);
    }
    std::vector<int> commands;
};

QRect VirtualScreen() {
    return QGuiApplication::primaryScreen()->virtualGeometry();
}

QSize Minimum() {
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    return QSize(std::min(a.width() - 40, 833), std::min(a.height() - 40, 810));
}

class ConfigDialog : public EditorTest {
protected:
    void TearDown() override {
        main.reset();
        EditorTest::TearDown();
    }
    void Connected(bool on) {
        if (!main)
            main = std::make_unique<COrvantaDlg>(nullptr);
        main->m_bConnected = on;
    }
    void OpenRecording() {
        auto* recording = new RecordingEditor(nullptr);
        editor.reset(recording);
        ActiveConfigModeDlg = recording;
        editor->SetColors(0x754E2C, 0xD0A080);
        editor->CreateModeless();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        RunEditorEvents();
        user = std::make_unique<EditorDriver>(editor.get());
        commands = &recording->commands;
    }
    QPoint ButtonCentre(int i) const { return editor->GetButtonRect(i).ToQRect().center(); }
    void Hover(const QPoint& p) {
        QTest::mouseMove(editor.get(), p);
        RunEditorEvents();
    }

    std::unique_ptr<COrvantaDlg> main;
    std::vector<int>* commands = nullptr;
};

struct PlaceCase {
    const char* name;
    int x, y, cx, cy;  // profile values; INT32_MIN: none
    bool maximized;
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class ConfigDialogPlacement : public ConfigDialog, public testing::WithParamInterface<PlaceCase> {};

}  // namespace

TEST_P(ConfigDialogPlacement, FollowsTheProfileHeldToTheScreen) {
    const PlaceCase& c = GetParam();
    const auto put = [](const char* key, int v) {
        if (v != INT32_MIN)
            WriteProfileInt(kSection, QLatin1String(key), v);
    };
    put("Config Position X", c.x);
    put("Config Position Y", c.y);
    put("Config Size X", c.cx);
    put("Config Size Y", c.cy);
    Open(false);
    const QSize min = Minimum();
    EXPECT_EQ(editor->GetMinTrackSize(), min);
    EXPECT_EQ(editor->isMaximized(), c.maximized);
    if (c.maximized)
        return;
    const QRect virt = VirtualScreen();
    const QRect g = editor->frameGeometry();
    EXPECT_GE(editor->width(), min.width());
    EXPECT_GE(editor->height(), min.height());
    EXPECT_GE(g.left(), 0);
    EXPECT_GE(g.top(), 0);
    EXPECT_LE(g.left() + editor->width(), std::max(virt.width(), min.width()));
    EXPECT_LE(g.top() + editor->height(), std::max(virt.height(), min.height()));
    if (c.x != INT32_MIN && c.x >= 0 && c.x + std::max(c.cx, min.width()) <= virt.width()) {
        EXPECT_EQ(g.left(), c.x);
    }
    if (c.x < 0 && c.x != INT32_MIN) {
        EXPECT_EQ(g.left(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Profile, ConfigDialogPlacement,
    testing::Values(PlaceCase{"NoValues", INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, false},
                    PlaceCase{"BothNegativeMaximized", -8, -8, 900, 700, true},
                    PlaceCase{"OneNegativeBecomesZero", -20, 10, 10, 10, false},
                    PlaceCase{"TooSmallHeldAtMinimum", 0, 0, 100, 100, false},
                    PlaceCase{"PastTheScreenPulledBack", 5000, 4000, 2000, 2000, false}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST_F(ConfigDialog, OpeningClearsTheFlagsAndSavesNothingUntilTheFirstResize) {
    for (BYTE& f : DeviceListChanged) f = 1;
    ConfigModified = 1;
    Open(false);
    for (BYTE f : DeviceListChanged) EXPECT_EQ(f, 0);
    EXPECT_EQ(ConfigModified, 0);
    EXPECT_EQ(editor->m_configSent, 1);
    EXPECT_FALSE(ProfileHasEntry(kSection, QStringLiteral("Config Size X")));
    // The default place leaves the window's frame past the edge of the 800-pixel test screen:
    // once shown, the window is moved onto it. That is its placement at the showing, which is
    // not stored; the user's moves after it are.
    EXPECT_FALSE(ProfileHasEntry(kSection, QStringLiteral("Config Position X")));
    editor->resize(editor->width() + 10, editor->height() + 5);
    RunEditorEvents();
    EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("Config Size X"), 0), editor->width());
    MoveAsTheUser(editor.get(), QPoint(100, 110), QPoint(12, 14));
    RunEditorEvents();
    EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("Config Position X"), 0),
              editor->frameGeometry().left());
    // A window dragged smaller is held at the minimum.
    editor->resize(100, 100);
    RunEditorEvents();
    EXPECT_EQ(editor->size(), Minimum());
}

TEST_F(ConfigDialog, ListsEightyPagesAndShowsTheFirstWithItsTitle) {
    Open();
    int pages = 0;
    for (int g = 0; g < editor->m_sideBar.GetGroupCount(); ++g)
        pages += editor->m_sideBar.GetGroup(g).itemCount;
    EXPECT_EQ(editor->m_sideBar.GetGroupCount(), 11);
    EXPECT_EQ(pages, 80);
    EXPECT_EQ(editor->m_sideBar.GetGroup(6).itemCount, 11);  // without "Zone link"
    EXPECT_EQ(editor->m_shownSection, 0);
    EXPECT_EQ(editor->m_shownPage, 0);
    EXPECT_EQ(editor->GetPageTitle(), QByteArray("Users : User Setting"));
    EXPECT_EQ(editor->windowTitle(),
              QStringLiteral("Change Configuration - Default Configuration"));
    editor->m_filePath = QStringLiteral("/home/me/shop.cfg");
    editor->UpdateTitle();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Change Configuration - /home/me/shop.cfg"));
}

TEST_F(ConfigDialog, EnterEditsOrCommitsAndEscapeClosesTheEditorFirst) {
    Open();
    user->ClickCell(0, 1);  // user 1's name
    user->Key(Qt::Key_Return);
    ASSERT_TRUE(user->Table().IsEditing());
    QTest::keyClicks(user->Table().ActiveEditor(), QStringLiteral("Kim"));
    QTest::keyClick(user->Table().ActiveEditor(), Qt::Key_Return);
    RunEditorEvents();
    EXPECT_FALSE(user->Table().IsEditing());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(user->Table().GetCellText(0, 1), QByteArray("Kim"));
    user->Key(Qt::Key_Return);
    ASSERT_TRUE(user->Table().IsEditing());
    QTest::keyClick(user->Table().ActiveEditor(), Qt::Key_Escape);
    RunEditorEvents();
    EXPECT_FALSE(user->Table().IsEditing());
    EXPECT_TRUE(editor->isVisible());
    // Not connected: closing after the change offers to save it, and No closes.
    boxes.Answer(IDNO);
    QTest::keyClick(user->Table().DataList(), Qt::Key_Escape);
    RunEditorEvents();
    EXPECT_FALSE(editor->isVisible());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("Do you wish to save your changes?\r\n"));
    // A second close (the main window's after a send) does nothing more.
    editor->OnCancel();
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(ConfigDialog, ButtonsTurnHotUnderTheMouseAndPostTheirCommands) {
    Connected(true);
    OpenRecording();
    for (int i = 0; i < kConfigButtonCount; ++i) EXPECT_EQ(editor->GetButtonState(i), 0);
    // Before the mouse has moved over the dialog no button is clickable.
    QTest::mouseClick(editor.get(), Qt::LeftButton, {}, ButtonCentre(0));
    RunEditorEvents();
    EXPECT_TRUE(commands->empty());
    Hover(ButtonCentre(3));
    EXPECT_EQ(editor->GetButtonState(3), 2);
    EXPECT_EQ(editor->GetButtonState(0), 1);
    EXPECT_EQ(editor->cursor().shape(), Qt::PointingHandCursor);
    SavePicture(editor.get(), QStringLiteral("configmode_button_hot"));
    const int expected[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, IDC_SEND_CONFIG};
    for (int i = 0; i < kConfigButtonCount; ++i) {
        Hover(ButtonCentre(i));
        QTest::mouseClick(editor.get(), Qt::LeftButton, {}, ButtonCentre(i));
        RunEditorEvents();
        ASSERT_EQ(commands->size(), size_t(i + 1));
        EXPECT_EQ(commands->back(), expected[i]);
    }
}

TEST_F(ConfigDialog, OfflineTheSendButtonIsOffWithoutHandOrCommand) {
    Connected(false);
    OpenRecording();
    Hover(QPoint(400, 300));
    Hover(ButtonCentre(3));
    EXPECT_EQ(editor->GetButtonState(3), 0);
    EXPECT_EQ(editor->GetButtonState(2), 1);
    EXPECT_NE(editor->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(editor.get(), Qt::LeftButton, {}, ButtonCentre(3));
    RunEditorEvents();
    EXPECT_TRUE(commands->empty());
    SavePicture(editor.get(), QStringLiteral("configmode_send_off"));
    Hover(ButtonCentre(1));
    EXPECT_EQ(editor->GetButtonState(1), 2);
    EXPECT_EQ(editor->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(ConfigDialog, AButtonsTipNamesItsCommand) {
    Open(false);
    // On the small test screen the buttons must lie on it to be found under the mouse.
    editor->move(0, 0);
    editor->resize(Minimum());
    RunEditorEvents();
    tagRICHTOOLTIP_INFO info;
    ASSERT_TRUE(editor->ButtonTips().GetToolInfo(info, editor.get(), 4));
    EXPECT_EQ(
        info.text,
        QByteArray("<font color=blue size=13pt style=b>Upload Configuration to Panel</font>"));
    EXPECT_EQ(info.rect, editor->GetButtonRect(3));
    Hover(QPoint(300, 300));
    Hover(ButtonCentre(1));
    ASSERT_TRUE(WaitFor([&] { return editor->ButtonTips().IsVisible(); }, 3000));
    SavePicture(&editor->ButtonTips(), QStringLiteral("configmode_button_tip"));
}

// The four buttons from the keyboard: after the side bar and the table, Tab reaches them from
// the left (Send only with a link), the one the keys are on turns hot with the style's focus
// frame and its tip, and Space or Enter posts its command.
TEST_F(ConfigDialog, TheKeysReachTheButtonsInTheirOrderAndPressThem) {
    for (bool connected : {true, false}) {
        SCOPED_TRACE(connected ? "connected" : "offline");
        Connected(connected);
        OpenRecording();
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        // The pointer rests on no button.
        QCursor::setPos(editor->mapToGlobal(QPoint(300, 300)));
        QTest::mouseMove(editor.get(), QPoint(300, 300));
        editor->m_sideBar.setFocus();
        std::vector<int> reached;
        for (int i = 0; i < 10 && reached.size() < 6; ++i) {
            ASSERT_TRUE(PressKey(Qt::Key_Tab));
            if (const int command = editor->KeyboardFocusedButton())
                reached.push_back(command);
            else if (!reached.empty())
                break;  // past the last button
        }
        std::vector<int> expected = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE};
        if (connected)
            expected.push_back(IDC_SEND_CONFIG);
        EXPECT_EQ(reached, expected);
        // Back to the last button, hot, with its tip; Enter and Space press the buttons.
        ASSERT_TRUE(PressKey(Qt::Key_Tab, Qt::ShiftModifier));
        const int last = int(expected.size()) - 1;
        ASSERT_EQ(editor->KeyboardFocusedButton(), expected.back());
        EXPECT_EQ(editor->GetButtonState(last), 2);
        EXPECT_TRUE(WaitFor([&] { return editor->ButtonTips().IsVisible(); }, 3000));
        SavePicture(editor.get(),
                    QStringLiteral("configmode_keys_on_button_%1").arg(connected ? 3 : 2));
        for (int i = last; i >= 0; --i) {
            ASSERT_EQ(editor->KeyboardFocusedButton(), expected[size_t(i)]);
            ASSERT_TRUE(PressKey(i % 2 ? Qt::Key_Space : Qt::Key_Return));
            RunEditorEvents();
            ASSERT_FALSE(commands->empty());
            EXPECT_EQ(commands->back(), expected[size_t(i)]);
            ASSERT_TRUE(PressKey(Qt::Key_Tab, Qt::ShiftModifier));
        }
        EXPECT_EQ(commands->size(), expected.size());
        editor.reset();
        ActiveConfigModeDlg = nullptr;
    }
}

TEST_F(ConfigDialog, APictureOfAPageOfEverySection) {
    Open();
    const int pages[11] = {3, 5, 0, 6, 0, 0, 5, 0, 1, 3, 4};
    for (int s = 0; s < 11; ++s) {
        user->SelectPage(s, pages[s]);
        EXPECT_GT(user->Table().GetRowCount(), 0) << s;
        SavePictureWithCaption(editor.get(), QStringLiteral("configmode_section%1").arg(s));
    }
}

TEST_F(ConfigDialog, ClosingAfterChangesWhileConnectedOffersTheSendOnce) {
    Connected(true);
    Open();
    user->SelectPage(0, 3);
    user->ClickCell(0, 0);
    ASSERT_EQ(editor->m_configSent, 0);
    boxes.Answer(IDNO);
    QTest::keyClick(user->Table().DataList(), Qt::Key_Escape);
    RunEditorEvents();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, InterfaceText(22) + QStringLiteral("\r\n"));
    EXPECT_FALSE(editor->isVisible());
    editor->OnCancel();
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(ConfigDialog, ClosingMarkedSentAsksNothing) {
    Connected(true);
    Open();
    user->SelectPage(0, 3);
    user->ClickCell(0, 0);
    // As the main window does before it closes the dialog on a disconnect.
    editor->m_configSent = 1;
    QTest::keyClick(user->Table().DataList(), Qt::Key_Escape);
    RunEditorEvents();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(boxes.Boxes().empty());
}
