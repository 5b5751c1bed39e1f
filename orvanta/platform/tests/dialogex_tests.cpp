// The window base: modal runs, commands from buttons and keys, messages, timers, controls.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <thread>
#include <vector>

#include "orvanta/platform/dialogex.h"
#include "orvanta/tests/testsupport.h"

namespace {

// Drives a small dialog through CDialogEx's public calls and checks what reaches its virtual
// handlers. Clicks, keys, posted commands, messages and timers end up in Probe's three lists,
// which the tests read in order of arrival. Modal tests hand WhenShown their input before calling
// DoModal, because DoModal returns only when the dialog ends. Tests of posts and timers show no
// dialog and use WaitFor until the lists have filled.
constexpr UINT WM_TEST = WM_USER + 7;

class Probe : public CDialogEx {
public:
    Probe() {
        SetDialogFont(QStringLiteral("DejaVu Sans"), 8);
        SetTemplateSize(120, 60);
        AddControl(IDOK, new QPushButton(QStringLiteral("OK")), 10, 40, 40, 14);
        AddControl(IDCANCEL, new QPushButton(QStringLiteral("Cancel")), 60, 40, 40, 14);
        AddControl(50, new QPushButton(QStringLiteral("Other")), 10, 20, 40, 14);
        AddControl(60, new QLineEdit, 10, 4, 80, 12);
    }
    // Records first and then passes the id on, since it is the base class that ends the modal run
    // for IDOK and IDCANCEL.
    void OnCommand(int id) override {
        commands.push_back(id);
        CDialogEx::OnCommand(id);
    }
    // Doubling the parameter gives the sender an answer that can only come from here: 21 returns
    // 42. Other messages must still reach the base class.
    LRESULT WindowMessage(UINT msg, WPARAM w, LPARAM l) override {
        if (msg == WM_TEST) {
            messages.push_back(int(w));
            return LRESULT(w * 2);
        }
        return CDialogEx::WindowMessage(msg, w, l);
    }
    void OnTimer(int id) override { timers.push_back(id); }
    std::vector<int> commands, messages, timers;
};

}  // namespace

class WindowBase : public ProgramTest {};

TEST_F(WindowBase, ControlsArePlacedInDialogUnitsAndFoundById) {
    Probe p;
    const QSize base = p.DialogBaseUnits();
    EXPECT_EQ(p.width(), (120 * base.width() + 2) / 4);
    const CRect ok = p.GetControlRect(IDOK);
    // AddControl takes a position and a size, but the rectangle here holds edges: 10 + 40 = 50 and
    // 40 + 14 = 54.
    EXPECT_EQ(ok, p.MapDialogRect(CRect(10, 40, 50, 54)));
    EXPECT_EQ(p.GetDlgItem(999), nullptr);
    EXPECT_EQ(p.GetControlRect(999), CRect());
    p.SetDlgItemText(60, QStringLiteral("abc"));
    EXPECT_EQ(p.GetDlgItemText(60), QStringLiteral("abc"));
    p.SetDlgItemText(50, QStringLiteral("Renamed"));
    EXPECT_EQ(p.DlgItem<QPushButton>(50)->text(), QStringLiteral("Renamed"));
}

TEST_F(WindowBase, ButtonClicksAndKeysBecomeCommands) {
    Probe p;
    WhenShown([&]() -> QWidget* { return p.isVisible() ? &p : nullptr; },
              [&](QWidget*) {
                  // Button 50 must not end the run, or the Escape after it would find no dialog
                  // and the list would lack IDCANCEL.
                  QTest::mouseClick(p.GetDlgItem(50), Qt::LeftButton);
                  QTest::keyClick(&p, Qt::Key_Escape);
              });
    EXPECT_EQ(p.DoModal(), IDCANCEL);
    EXPECT_EQ(p.commands, (std::vector<int>{50, IDCANCEL}));
}

TEST_F(WindowBase, EnterInAnEditIsTheDefaultButton) {
    Probe p;
    WhenShown([&]() -> QWidget* { return p.isVisible() ? &p : nullptr; },
              [&](QWidget*) {
                  p.GetDlgItem(60)->setFocus();
                  QTest::keyClick(p.GetDlgItem(60), Qt::Key_Return);
              });
    EXPECT_EQ(p.DoModal(), IDOK);
    SavePicture(&p, QStringLiteral("windowbase_probe"));
}

TEST_F(WindowBase, SendAnswersAtOncePostKeepsOrderAcrossThreads) {
    Probe p;
    EXPECT_EQ(SendMessageTo(&p, WM_TEST, 21), 42);
    std::thread sender([&] {
        for (int i = 0; i < 50; ++i) PostMessageTo(&p, WM_TEST, WPARAM(100 + i));
    });
    // Joining first means all fifty posts have been made, so WaitFor waits only for their
    // handling. The sent message holds index 0 and the posts 1 to 50, hence 51 entries.
    sender.join();
    ASSERT_TRUE(WaitFor([&] { return p.messages.size() == 51; }));
    for (int i = 0; i < 50; ++i) EXPECT_EQ(p.messages[size_t(i + 1)], 100 + i);
    PostCommand(&p, 77);
    ASSERT_TRUE(WaitFor([&] { return !p.commands.empty(); }));
    EXPECT_EQ(p.commands.back(), 77);
}

TEST_F(WindowBase, TimersRunByIdAndStop) {
    Probe p;
    p.SetTimer(3, 1);
    p.SetTimer(3, 1);  // restarts, still one timer
    p.SetTimer(9, 1);
    ASSERT_TRUE(WaitFor([&] {
        return std::count(p.timers.begin(), p.timers.end(), 3) >= 2 &&
               std::count(p.timers.begin(), p.timers.end(), 9) >= 1;
    }));
    p.KillTimer(3);
    p.KillTimer(9);
    EXPECT_FALSE(p.IsTimerActive(3));
    // Cleared after both timers are stopped, so an entry that appears while qWait runs the event
    // loop could only be a late tick.
    p.timers.clear();
    QTest::qWait(20);
    EXPECT_TRUE(p.timers.empty());
}

TEST_F(WindowBase, EndDialogDuringInitialisationSkipsTheRun) {
    struct Quick : CDialogEx {
        BOOL OnInitDialog() override {
            EndDialog(1131);
            return TRUE;
        }
    } q;
    // Nothing here would close the dialog, so a run that started in spite of EndDialog would hang
    // the test.
    EXPECT_EQ(q.DoModal(), 1131);
    EXPECT_FALSE(q.isVisible());
}
