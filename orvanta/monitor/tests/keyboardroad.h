#pragma once
// The program worked by keys alone against the panel simulator: the log-in, the main window's
// drawn buttons reached with Tab and pressed with Enter, the connection dialog and the code
// prompts typed into, as a user without a pointer works them.

#include <QString>
#include <QStringList>
#include <functional>

#include "orvanta/monitor/tests/monitorlinkfixture.h"
#include "orvanta/tests/boxesbykeys.h"
#include "orvanta/tests/testsupport.h"

namespace monitorlink {

class KeyboardRoadTest : public MonitorLinkTest {
protected:
    // Tab (or Shift+Tab) until the condition holds; false after 20 presses.
    static bool TabUntil(const std::function<bool()>& reached,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    bool TabToMainButton(int command);
    // The main window's button pressed with Enter; work runs on the window of type T it opens,
    // once that has the keyboard. True once the work has run and the window has closed.
    template <class T>
    bool EnterOpens(const std::function<void(T*)>& work, int milliseconds = 30000) {
        bool ran = false;
        WhenShown([] { return FindShown<T>(); },
                  [&](QWidget* w) {
                      if (TakesTheKeys(w))
                          work(static_cast<T*>(w));
                      ran = true;
                  });
        EXPECT_TRUE(PressKey(Qt::Key_Return));
        return WaitFor([&] { return ran && !FindShown<T>(); }, milliseconds);
    }
    // The main window shown and the Administrator logged in by keys.
    void LogInByKeys();
    // Connect reached with Tab and pressed with Enter; the connection dialog, which opens on
    // the serial link's password, answered with the password typed and Enter. Ends connected,
    // with the keys back on Connect.
    void ConnectByKeys(const QString& password);
    // The code prompts answered in turn: each code typed once the prompt has the keyboard, then
    // Enter. The wait for the next prompt starts once the last has closed, as the user waits
    // for it.
    static void AnswerPromptsByKeys(QStringList codes);
};

}  // namespace monitorlink
