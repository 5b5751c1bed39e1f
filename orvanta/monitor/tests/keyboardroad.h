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
