// The main window: buttons by user type and link, hover texts, the monitor run, the saved
// position and the data model at start.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cstring>

#include "orvanta/config/configmodedlg.h"
#include "orvanta/connectdlg.h"
#include "orvanta/logindlg.h"
#include "orvanta/monitor/monitordlg.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/platform/profile.h"
#include "orvanta/platform/windowsystem.h"
#include "orvanta/propertiesdlg.h"
#include "orvanta/tests/testsupport.h"
#include "paneldata/fields.h"
#include "paneldata/languagetexts.h"
#include "paneldata/structures.h"

namespace {

// A spot of the main window where a click does nothing.
constexpr QPoint kFreeSpot(5, 540);

// Logs in through the start-up dialog with the row and password given.
void AnswerStartupLogIn(int row, const QString& password, bool* answered = nullptr) {
    WhenShown([] { return FindShown<CLogInDlg>(); },
              [row, password, answered](QWidget* w) {
                  if (answered)
                      *answered = true;
                  auto* dlg = static_cast<CLogInDlg*>(w);
                  dlg->m_cbUserType->setCurrentIndex(row);
                  QTest::keyClicks(dlg->GetDlgItem(IDC_LOGIN_PASSWORD), password);
                  QTest::mouseClick(dlg->GetDlgItem(IDOK), Qt::LeftButton);
              });
}

// The main window shown modeless, logged in as the row given.
class MainWindow : public ProgramTest {
protected:
    void Open(int row = 0, const QString& password = QString()) {
        dlg = std::make_unique<COrvantaDlg>(nullptr);
        bool answered = false;
        AnswerStartupLogIn(row, password, &answered);
        dlg->CreateModeless();
        ASSERT_TRUE(WaitFor([&] { return answered && !FindShown<CLogInDlg>(); }));
        ASSERT_EQ(dlg->m_nUserType, row);
    }
    void TearDown() override {
        dlg.reset();
        ProgramTest::TearDown();
    }
    QPoint Centre(int button) const { return ButtonRect(button).ToQRect().center(); }
    // Moves the mouse onto a button (from a free spot, so that the move is always seen).
    void Hover(int button) {
        QTest::mouseMove(dlg.get(), QPoint(200, 520));
        QTest::mouseMove(dlg.get(), Centre(button));
    }
    void Click(int button) {
        Hover(button);
        QTest::mouseClick(dlg.get(), Qt::LeftButton, {}, Centre(button));
    }
    std::unique_ptr<COrvantaDlg> dlg;
};

std::string States(const COrvantaDlg& d) {
    std::string s;
    for (int i = 0; i < kMainButtonCount; ++i) s += char('0' + d.m_nButtonState[i]);
    return s;
}

}  // namespace

TEST_F(MainWindow, ButtonsFollowTheLinkTheAccessAndTheUserType) {
    Open();
    EXPECT_EQ(dlg->size(), QSize(780, 550));
    struct Case {
        bool connected, limited;
        int userType;
        const char* states;
    };
    const Case cases[] = {
        // Connect, Monitor, Configuration, Upgrade, Change user, About, Options
        {false, false, 0, "1010111"}, {false, false, 1, "1010111"}, {true, false, 0, "1110111"},
        {true, false, 1, "1111111"},  {true, true, 1, "1001111"},   {false, true, 1, "1000111"},
        {true, true, 0, "1000111"},
    };
    for (const Case& c : cases) {
        dlg->m_bConnected = c.connected;
        dlg->m_bLimitedAccess = c.limited;
        dlg->m_nUserType = c.userType;
        QTest::mouseMove(dlg.get(), QPoint(5, 540));
        dlg->OnSetCursor();
        EXPECT_EQ(States(*dlg), c.states) << c.connected << c.limited << c.userType;
    }
    dlg->m_bConnected = false;
}

TEST_F(MainWindow, HoverShowsTheButtonsTextAndTheHandCursor) {
    Open();
    struct Case {
        int button;
        bool connected;
        int state;
        const char* text;
        Qt::CursorShape cursor;
    };
    const Case cases[] = {
        {kButtonConnect, false, kButtonHot, "Connect to Control Panel", Qt::PointingHandCursor},
        {kButtonConnect, true, kButtonHot, "Disconnect Control Panel", Qt::PointingHandCursor},
        {kButtonConfig, false, kButtonHot, "Change Configuration", Qt::PointingHandCursor},
        {kButtonAbout, false, kButtonHot, "About...", Qt::PointingHandCursor},
        {kButtonMonitor, false, kButtonOff, "Monitoring and Control", Qt::ArrowCursor},
        {kButtonUpgrade, true, kButtonOff, "Upgrade firmware", Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        dlg->m_bConnected = c.connected;
        Hover(c.button);
        EXPECT_EQ(dlg->m_nButtonState[c.button], c.state) << c.button;
        EXPECT_EQ(dlg->m_strHoverText, QString::fromLatin1(c.text)) << c.button;
        EXPECT_EQ(dlg->cursor().shape(), c.cursor) << c.button;
    }
    dlg->m_bConnected = false;
    Hover(kButtonConnect);
    SavePicture(dlg.get(), QStringLiteral("mainwindow_hover_connect"));
    // The text is drawn beside the button in the light colour over its shadow.
    const QImage shot = dlg->grab().toImage();
    bool light = false;
    const QRect text = HoverTextRect(kButtonConnect).ToQRect();
    for (int x = text.left(); x < text.right() && !light; ++x)
        for (int y = text.top(); y < text.bottom() && !light; ++y)
            light = shot.pixelColor(x, y) == QColor(0xC0, 0xD0, 0xFF);
    EXPECT_TRUE(light);
    Hover(kButtonOptions);
    SavePicture(dlg.get(), QStringLiteral("mainwindow_hover_options"));
    QTest::mouseMove(dlg.get(), QPoint(100, 500));
    EXPECT_TRUE(dlg->m_strHoverText.isEmpty());
    SavePicture(dlg.get(), QStringLiteral("mainwindow"));
}

TEST_F(MainWindow, AClickOnAnOffButtonDoesNothing) {
    Open();
    Click(kButtonMonitor);
    QTest::qWait(20);
    EXPECT_EQ(FindShown<CMonitorDlg>(), nullptr);
    EXPECT_EQ(g_pMonitorDlg, nullptr);
}

TEST_F(MainWindow, ChangeUserSwitchesTheTypeAndTheUpgradeButton) {
    Open();
    dlg->m_bConnected = true;
    AnswerStartupLogIn(1, QStringLiteral("admin"));
    Click(kButtonChangeUser);
    ASSERT_TRUE(WaitFor([&] { return dlg->m_nUserType == 1 && !FindShown<CLogInDlg>(); }));
    EXPECT_EQ(dlg->m_nButtonState[kButtonUpgrade], kButtonNormal);
    // A wrong password on Change user keeps the Administrator and says so.
    WhenShown([] { return FindShown<CLogInDlg>(); },
              [](QWidget* w) {
                  auto* login = static_cast<CLogInDlg*>(w);
                  login->m_cbUserType->setCurrentIndex(0);
                  QTest::keyClicks(login->GetDlgItem(IDC_LOGIN_PASSWORD), QStringLiteral("wrong"));
                  QTest::mouseClick(login->GetDlgItem(IDOK), Qt::LeftButton);
              });
    PostCommand(dlg.get(), IDC_CHANGE_USER);
    ASSERT_TRUE(WaitFor([&] { return boxes.Boxes().size() == 1; }));
    EXPECT_EQ(boxes.Boxes()[0].text,
              QStringLiteral("Requires the correct password for using the program!\r\n"));
    EXPECT_EQ(dlg->m_nUserType, 1);
    EXPECT_TRUE(dlg->isVisible());
    // Cancel on a later change of user says nothing.
    WhenShown([] { return FindShown<CLogInDlg>(); },
              [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    PostCommand(dlg.get(), IDC_CHANGE_USER);
    QTest::qWait(50);
    ASSERT_TRUE(WaitFor([] { return !FindShown<CLogInDlg>(); }));
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    dlg->m_bConnected = false;
}

TEST_F(MainWindow, ReturnDoesNothingEscEndsTheProgram) {
    Open();
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    // The keys have taken the focus to no button.
    ASSERT_EQ(dlg->KeyboardFocusedButton(), 0);
    // Return by habit, on the keyboard's two keys, or Space, with the pointer over the window:
    // the button the window's focus rests on unseen is not pressed.
    QTest::mouseMove(dlg.get(), QPoint(200, 520));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        QTest::keyClick(dlg->windowHandle(), key);
    QTest::qWait(50);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->IsEnded());
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(FindShown<CConnectDlg>(), nullptr);
    SavePictureWithCaption(dlg.get(), QStringLiteral("mainwindow_after_return"));
    // The log-in box (Change user) still takes Return as its OK.
    WhenShown([] { return FindShown<CLogInDlg>(); },
              [](QWidget* w) {
                  auto* login = static_cast<CLogInDlg*>(w);
                  login->m_cbUserType->setCurrentIndex(1);
                  QWidget* password = login->GetDlgItem(IDC_LOGIN_PASSWORD);
                  QTest::keyClicks(password, QStringLiteral("admin"));
                  QTest::keyClick(password, Qt::Key_Return);
              });
    Click(kButtonChangeUser);
    ASSERT_TRUE(WaitFor([&] { return dlg->m_nUserType == 1 && !FindShown<CLogInDlg>(); }));
    EXPECT_TRUE(dlg->isVisible());
    // Esc ends the program, as documented.
    dlg->activateWindow();
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return dlg->IsEnded() && !dlg->isVisible(); }));
    EXPECT_EQ(dlg->GetResult(), IDCANCEL);
}

TEST_F(MainWindow, TheMonitorRunsWhileTheWindowIsParkedAndThePositionIsKept) {
    // A place where the window lies wholly on the 800-pixel test screen.
    WriteProfileInt(kProfileSection, QStringLiteral("Position X"), 10);
    WriteProfileInt(kProfileSection, QStringLiteral("Position Y"), 30);
    Open();
    EXPECT_EQ(dlg->frameGeometry().topLeft(), QPoint(10, 30));
    dlg->m_bConnected = true;
    bool mainHidden = false;
    WhenShown([] { return FindShown<CMonitorDlg>(); },
              [&](QWidget* w) {
                  mainHidden = !dlg->isVisible() && dlg->IsParked() && g_pMonitorDlg == w;
                  SavePicture(w, QStringLiteral("monitor_placeholder"));
                  QTest::keyClick(w, Qt::Key_Escape);
              });
    Click(kButtonMonitor);
    ASSERT_TRUE(WaitFor([&] { return mainHidden && dlg->isVisible() && !dlg->IsParked(); }));
    EXPECT_EQ(g_pMonitorDlg, nullptr);
    EXPECT_EQ(GetProfileInt(kProfileSection, QStringLiteral("Position X"), -1), 10);
    EXPECT_EQ(GetProfileInt(kProfileSection, QStringLiteral("Position Y"), -1), 30);
    EXPECT_EQ(dlg->frameGeometry().topLeft(), QPoint(10, 30));
    // Closing the main window closes the monitor first and disconnects.
    dlg->m_bConnected = false;
}

// The windows the main window's buttons open, and how to find each once it shows.
struct OpenedWindow {
    const char* name;
    int button;
    bool connected;  // the monitor needs a link; the editor opens at once without one
    std::function<QWidget*()> find;
};
const OpenedWindow kMonitorWindow{"monitor", kButtonMonitor, true,
                                  [] { return FindShown<CMonitorDlg>(); }};
const OpenedWindow kEditorWindow{"editor", kButtonConfig, false,
                                 [] { return FindShown<CConfigModeDlg>(); }};
const OpenedWindow kOptionsWindow{"options", kButtonOptions, false,
                                  [] { return FindShown<CPropertiesDlg>(); }};

// The monitor and the editor run while the main window is hidden: each is then a window of its
// own for the window manager, with no transient parent, so that the task bar lists it. A window
// opened over the shown main window stays its dialog.
TEST_F(MainWindow, AWindowShownWhileTheMainWindowIsHiddenStandsOnItsOwn) {
    Open(1, QStringLiteral("admin"));
    for (const OpenedWindow& opened : {kMonitorWindow, kEditorWindow, kOptionsWindow}) {
        SCOPED_TRACE(opened.name);
        dlg->m_bConnected = opened.connected;
        bool seen = false, mainShown = true;
        QWindow* transientParent = nullptr;
        Qt::WindowType type = Qt::Widget;
        WhenShown(opened.find, [&](QWidget* w) {
            seen = true;
            mainShown = dlg->isVisible();
            transientParent = w->windowHandle()->transientParent();
            type = w->windowHandle()->type();
            SavePicture(w, QStringLiteral("standalone_") + QLatin1String(opened.name));
            QTest::keyClick(w, Qt::Key_Escape);
        });
        Click(opened.button);
        ASSERT_TRUE(WaitFor([&] { return seen && dlg->isVisible(); }));
        dlg->m_bConnected = false;
        if (mainShown) {
            EXPECT_EQ(opened.button, kButtonOptions);
            EXPECT_EQ(transientParent, dlg->windowHandle());
            EXPECT_EQ(type, Qt::Dialog);
        } else {
            EXPECT_EQ(transientParent, nullptr);
            EXPECT_EQ(type, Qt::Window);
        }
    }
}

// Where the window system keeps the places of windows to itself (Wayland: every window reads as
// at 0, 0), the places stored from an earlier run stay as they were and none is asked for. The
// monitor and the editor are as wide as the test screen: their height on it shows the place.
TEST_F(MainWindow, APlaceTheWindowSystemDoesNotReportIsNeitherStoredNorAskedFor) {
    const StandInWindowSystem wayland(QStringLiteral("wayland"));
    const struct {
        const char* x;
        const char* y;
        QPoint place;
    } stored[] = {{"Position X", "Position Y", {10, 30}},
                  {"Monitor Position X", "Monitor Position Y", {0, 4}},
                  {"Config Position X", "Config Position Y", {0, 4}}};
    for (const auto& p : stored) {
        WriteProfileInt(kProfileSection, QLatin1String(p.x), p.place.x());
        WriteProfileInt(kProfileSection, QLatin1String(p.y), p.place.y());
    }
    Open(1, QStringLiteral("admin"));
    EXPECT_NE(dlg->pos(), stored[0].place) << "asked for a place";
    dlg->move(0, 0);
    for (const OpenedWindow& opened : {kMonitorWindow, kEditorWindow}) {
        SCOPED_TRACE(opened.name);
        dlg->m_bConnected = opened.connected;
        bool seen = false;
        int top = 0;
        WhenShown(opened.find, [&](QWidget* w) {
            seen = true;
            top = w->pos().y();
            w->move(0, 0);
            QCoreApplication::processEvents();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        Click(opened.button);
        ASSERT_TRUE(WaitFor([&] { return seen && dlg->isVisible(); }));
        dlg->m_bConnected = false;
        EXPECT_NE(top, 4) << "asked for a place";
        dlg->move(0, 0);
    }
    QCoreApplication::processEvents();
    for (const auto& p : stored) {
        EXPECT_EQ(GetProfileInt(kProfileSection, QLatin1String(p.x), -1), p.place.x()) << p.x;
        EXPECT_EQ(GetProfileInt(kProfileSection, QLatin1String(p.y), -1), p.place.y()) << p.y;
    }
}

TEST_F(MainWindow, PositionIsRestoredOrCentredAndLaterMovesAreSaved) {
    const QRect desk = QGuiApplication::primaryScreen()->virtualGeometry();
    struct Case {
        int x, y;
        bool centred;
    };
    // 10, 80 keeps the window wholly on the 800-pixel test screen.
    const Case cases[] = {{-1, -1, true},
                          {10, 80, false},
                          {desk.width() + 1, 10, true},
                          {10, desk.height() + 1, true},
                          {-5, 10, true}};
    for (const Case& c : cases) {
        WriteProfileInt(kProfileSection, QStringLiteral("Position X"), c.x);
        WriteProfileInt(kProfileSection, QStringLiteral("Position Y"), c.y);
        COrvantaDlg w(nullptr);
        w.RestorePosition();
        const QPoint offCentre = w.frameGeometry().center() -
                                 QGuiApplication::primaryScreen()->availableGeometry().center();
        if (c.centred) {
            EXPECT_LE(offCentre.manhattanLength(), 2) << c.x;
        } else {
            EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(c.x, c.y));
        }
    }
    RemoveProfileEntry(kProfileSection, QStringLiteral("Position X"));
    RemoveProfileEntry(kProfileSection, QStringLiteral("Position Y"));
    Open();
    EXPECT_FALSE(ProfileHasEntry(kProfileSection, QStringLiteral("Position X")));
    MoveAsTheUser(dlg.get(), kFreeSpot, QPoint(60, 70));
    EXPECT_EQ(GetProfileInt(kProfileSection, QStringLiteral("Position X"), -1), 60);
    EXPECT_EQ(GetProfileInt(kProfileSection, QStringLiteral("Position Y"), -1), 70);
}

// A move of a shown window that the user has not worked in since it showed is the window
// manager's (sway centres a window after it was exposed): the place stored before stays. Once
// the user has clicked in the window, its move is the drag of its frame, and is stored. The
// main window, the monitor and the editor alike; the main window shown again after them starts
// anew. The monitor and the editor are as wide as the test screen: their height shows the place.
TEST_F(MainWindow, OnlyAMoveThatFollowsTheUsersInputToTheWindowIsStored) {
    StorePlace("", QPoint(10, 30));
    StorePlace("Monitor ", QPoint(0, 4));
    StorePlace("Config ", QPoint(0, 4));
    Open(1, QStringLiteral("admin"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    // The log-in box took the user's input, not the main window.
    dlg->move(200, 120);
    QTest::qWait(50);
    EXPECT_EQ(StoredPlace(""), QPoint(10, 30)) << "the window manager's place was stored";
    MoveAsTheUser(dlg.get(), kFreeSpot, QPoint(60, 70));
    EXPECT_EQ(StoredPlace(""), QPoint(60, 70)) << "the user's move was not stored";
    const struct {
        const OpenedWindow& opened;
        const char* prefix;
        QPoint freeSpot;
    } windows[] = {{kMonitorWindow, "Monitor ", QPoint(5, 300)},
                   {kEditorWindow, "Config ", QPoint(100, 110)}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.opened.name);
        dlg->m_bConnected = w.opened.connected;
        bool seen = false;
        QPoint byTheWindowManager, byTheUser;
        WhenShown(w.opened.find, [&](QWidget* window) {
            seen = true;
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            window->move(0, 20);
            QTest::qWait(50);
            byTheWindowManager = StoredPlace(w.prefix);
            MoveAsTheUser(window, w.freeSpot, QPoint(0, 12));
            byTheUser = StoredPlace(w.prefix);
            SavePictureWithCaption(
                window, QStringLiteral("moved_by_the_user_") + QLatin1String(w.opened.name));
            QTest::keyClick(window, Qt::Key_Escape);
        });
        Click(w.opened.button);
        ASSERT_TRUE(WaitFor([&] { return seen && dlg->isVisible() && !dlg->IsParked(); }));
        dlg->m_bConnected = false;
        EXPECT_EQ(byTheWindowManager, QPoint(0, 4)) << "the window manager's place was stored";
        EXPECT_EQ(byTheUser, QPoint(0, 12)) << "the user's move was not stored";
        // Shown again, the main window is placed again, and has had no input yet.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        dlg->move(300, 200);
        QTest::qWait(50);
        EXPECT_EQ(StoredPlace(""), QPoint(60, 70)) << "the window manager's place was stored";
    }
}

// The user drags the main window by its frame before working in it: the press is the window
// manager's, and the place is stored all the same. A placement under the pointer that stays
// where it was when the window showed is the window manager's, with the pointer on the new
// frame too.
TEST_F(MainWindow, ADragOfItsFrameIsStoredWithNoClickInTheWindow) {
    StorePlace("", QPoint(10, 30));
    const QPoint placed(200, 120), leftAt = placed + QPoint(100, 1);
    QCursor::setPos(leftAt);
    Open(1, QStringLiteral("admin"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    dlg->move(placed);
    QTest::qWait(50);
    ASSERT_TRUE(dlg->frameGeometry().contains(leftAt) && !dlg->geometry().contains(leftAt))
        << "the pointer is not on the frame";
    EXPECT_EQ(StoredPlace(""), QPoint(10, 30)) << "the window manager's place was stored";
    DragFrameAsTheUser(dlg.get(), QPoint(60, 70));
    EXPECT_EQ(StoredPlace(""), QPoint(60, 70)) << "the user's drag was not stored";
    SavePictureWithCaption(dlg.get(), QStringLiteral("dragged_by_its_frame"));
}

TEST_F(MainWindow, StartWritesTheDefaultNamesOfTheInterfaceLanguage) {
    for (int language : {0, 3}) {
        UseInterfaceLanguage(language);
        std::memset(paneldata::CFG, 0, paneldata::kCfgSize);
        Open();
        namespace cfg = paneldata::cfg;
        auto name = [](uint32_t offset, int i) {
            return QByteArray(reinterpret_cast<const char*>(paneldata::CFG + offset + 16 * i));
        };
        auto expected = [language](int text, int n) {
            QByteArray s(paneldata::LanguageText(language, text));
            s.replace("%d", QByteArray::number(n));
            return s.left(15);
        };
        EXPECT_EQ(name(cfg::user_name, 0), expected(96, 1));
        EXPECT_EQ(name(cfg::user_name, 31), expected(96, 32));
        EXPECT_EQ(name(cfg::zone_name, 31), expected(95, 32));
        EXPECT_EQ(name(cfg::output_name, 15), expected(89, 16));
        EXPECT_EQ(name(cfg::area_name, 3), expected(94, 4));
        if (language == 0) {
            EXPECT_EQ(name(cfg::zone_name, 0), QByteArray("Zone 1"));
        }
        EXPECT_EQ(paneldata::ReadU32(paneldata::kLSTAT, paneldata::lstat::This_Keypad_Number), 8u);
        EXPECT_EQ(paneldata::CurrentCfg, paneldata::CFG);
        EXPECT_TRUE(dlg->windowTitle().startsWith(QStringLiteral("Orvanta ver. ")));
        dlg.reset();
    }
}
