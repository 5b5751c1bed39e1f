// The start-up: the single instance, the command line and the mandatory log-in.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

#include "orvanta/buildsettings.h"
#include "orvanta/logindlg.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/platform/instancelock.h"
#include "orvanta/tests/testsupport.h"

// Drives the program's start in-process, from parsing the command line to the end of InitInstance,
// and checks the globals and the message boxes it leaves behind. The parser writes its results
// into globals, so the fixture clears them before each test. InitInstance does not return while
// the log-in or the main window is open, so a test registers its WhenShown handlers first and they
// act on the windows from inside that call.
class StartUp : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        g_strRelayHost.clear();
        g_bSmallPictures = false;
    }
};

TEST_F(StartUp, CommandLineParameters) {
    const QString def = QString::fromLatin1(DefaultRelayHost);
    struct Case {
        QStringList parameters;
        QString host;
        bool small;
    };
    // With no parameters the host stays empty, while a parameter that names no host, even "q"
    // alone, brings the default. The letter's case counts, and the host starts after the first
    // colon: "sx:host:8" gives "host:8".
    const Case cases[] = {
        {{}, QString(), false},
        {{"s:relay.example.net"}, "relay.example.net", false},
        {{"/s:  relay.example.net  "}, "relay.example.net", false},
        {{"-s:relay.example.net"}, "relay.example.net", false},
        {{"s:"}, def, false},
        {{"s"}, def, false},
        {{"sx:host:8"}, "host:8", false},
        {{"S:relay.example.net"}, def, false},
        {{"Q"}, def, false},
        {{"q"}, def, true},
        {{"-quick"}, def, true},
        // The host survives a later parameter in either order.
        {{"s:relay.example.net", "q"}, "relay.example.net", true},
        {{"q", "s:relay.example.net"}, "relay.example.net", true},
        {{"s:relay.example.net", "other"}, "relay.example.net", false},
    };
    for (const Case& c : cases) {
        // SetUp clears these only once per test. A host left from "sx:host:8" would otherwise
        // still stand when "S:relay.example.net" expects the default.
        g_strRelayHost.clear();
        g_bSmallPictures = false;
        CMyCommandLineInfo info;
        info.ParseCommandLine(c.parameters);
        EXPECT_EQ(g_strRelayHost, c.host) << c.parameters.join(' ').toStdString();
        EXPECT_EQ(g_bSmallPictures, c.small) << c.parameters.join(' ').toStdString();
    }
}

TEST_F(StartUp, ASecondInstanceIsRefusedInEnglish) {
    UseInterfaceLanguage(4);
    // Held until the test ends, so the start below meets a lock already taken, though both are in
    // one process.
    InstanceLock running;
    ASSERT_EQ(running.Acquire(), InstanceLock::Outcome::kHeld);
    COrvantaApp second;
    EXPECT_EQ(second.InitInstance(QStringList{}), FALSE);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              QStringLiteral("One instance of application already runs.\nPlease close it before "
                             "start the new one..."));
    EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Warning!"));
    // The style can carry button bits as well, so the mask leaves just the icon to compare.
    EXPECT_EQ(boxes.Boxes()[0].style & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_EQ(boxes.Boxes()[0].owner, nullptr);
    // The refusal comes before a main window is made, which is also why the box has no owner.
    EXPECT_EQ(g_pMainDlg, nullptr);
}

TEST_F(StartUp, AWrongPasswordAtStartEndsTheProgram) {
    WhenShown([] { return FindShown<CLogInDlg>(); },
              [](QWidget* w) {
                  auto* dlg = static_cast<CLogInDlg*>(w);
                  dlg->m_cbUserType->setCurrentIndex(1);
                  QTest::keyClicks(dlg->GetDlgItem(IDC_LOGIN_PASSWORD), QStringLiteral("nimda"));
                  QTest::mouseClick(dlg->GetDlgItem(IDOK), Qt::LeftButton);
              });
    COrvantaApp app;
    EXPECT_EQ(app.InitInstance(QStringList{}), FALSE);
    // Exactly one box: a wrong password ends the start without a second try.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              QStringLiteral("Requires the correct password for using the program!\r\n"));
    EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Error!"));
    EXPECT_EQ(boxes.Boxes()[0].style & MB_ICONMASK, MB_ICONERROR);
}

TEST_F(StartUp, CancelAtStartEndsTheProgramToo) {
    WhenShown([] { return FindShown<CLogInDlg>(); },
              [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    COrvantaApp app;
    EXPECT_EQ(app.InitInstance(QStringList{}), FALSE);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(StartUp, ALogInShowsTheMainWindowWithTheCommandLineApplied) {
    WhenShown([] { return FindShown<CLogInDlg>(); },
              [](QWidget* w) {
                  SavePicture(w, QStringLiteral("startup_login"));
                  QTest::mouseClick(static_cast<CLogInDlg*>(w)->GetDlgItem(IDOK), Qt::LeftButton);
              });
    bool shown = false;
    // The finder yields nothing while the log-in is still up, so Escape reaches the main window
    // only after the log-in has closed.
    WhenShown([] { return FindShown<CLogInDlg>() ? nullptr : FindShown<COrvantaDlg>(); },
              [&](QWidget* w) {
                  shown = true;
                  EXPECT_EQ(g_pMainDlg, w);
                  SavePicture(w, QStringLiteral("startup_mainwindow"));
                  QTest::keyClick(w, Qt::Key_Escape);
              });
    COrvantaApp app;
    // FALSE comes back after a good run too, so the checks below tell it from a refused start.
    EXPECT_EQ(app.InitInstance(QStringList{"s:relay.example.net", "q"}), FALSE);
    // The checks inside the handler count only if it ran.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(app.ExitStatus(), 0) << "the program's own close is no failure";
    EXPECT_EQ(app.EndingSignal(), 0);
    EXPECT_EQ(g_strRelayHost, QStringLiteral("relay.example.net"));
    EXPECT_TRUE(g_bSmallPictures);
}
