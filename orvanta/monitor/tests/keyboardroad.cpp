/*
 * Presses keys and checks after them which widget or drawn button has the keyboard. Connecting
 * keeps an order: Enter opens the dialog, the password and Enter answer it, and the focus is
 * checked only once the main window reports the connection. The code prompts are answered by a
 * callback that sets itself up again with the codes left, until the list is empty.
 */
#include "orvanta/monitor/tests/keyboardroad.h"

#include <gtest/gtest.h>

#include <QRadioButton>

#include "orvanta/connectdlg.h"
#include "orvanta/enterpass.h"
#include "orvanta/mainbuttons.h"
#include "orvanta/orvanta.h"

namespace monitorlink {

bool KeyboardRoadTest::TabUntil(const std::function<bool()>& reached, Qt::KeyboardModifiers modifiers) {
    // The condition is tested only after a press, so a button that has the keyboard already is
    // left first and must come round again.
    for (int i = 0; i < 20; ++i) {
        if (!PressKey(Qt::Key_Tab, modifiers))
            return false;
        if (reached())
            return true;
    }
    return false;
}

void KeyboardRoadTest::ConnectByKeys(const QString& password) {
    ASSERT_TRUE(TabToButton(IDC_CONNECT));
    SavePictureWithCaption(main.get(), QStringLiteral("keys_main_on_connect"));
    ASSERT_TRUE(EnterOpens<CConnectDlg>([&](CConnectDlg* dlg) {
        EXPECT_TRUE(dlg->DlgItem<QRadioButton>(IDC_CONNECT_SERIAL)->isChecked());
        EXPECT_EQ(KeyboardWidget(), dlg->GetDlgItem(IDC_CONNECT_PASSWORD));
        EXPECT_TRUE(TypeText(password));
        SavePictureWithCaption(dlg, QStringLiteral("keys_connectdlg"));
        EXPECT_TRUE(PressKey(Qt::Key_Return));
    }));
    ASSERT_TRUE(WaitFor([&] { return main->m_bConnected; }, 15000));
    // The keys are back on Connect.
    ASSERT_TRUE(TakesTheKeys(main.get()));
    EXPECT_TRUE(WaitFor([&] { return main->KeyboardFocusedButton() == IDC_CONNECT; }));
}

void KeyboardRoadTest::AnswerPromptsByKeys(QStringList codes) {
    if (codes.isEmpty())
        return;
    WhenShown([] { return FindShown<CEnterPass>(); },
              [codes](QWidget* w) mutable {
                  if (!TakesTheKeys(w))
                      return;
                  auto* prompt = static_cast<CEnterPass*>(w);
                  EXPECT_EQ(KeyboardWidget(), prompt->GetDlgItem(IDC_ENTERPASS_EDIT));
                  EXPECT_TRUE(TypeText(codes.takeFirst()));
                  // The code typed is off the list by now, so with two codes the pictures are
                  // numbered 1, then 0.
                  SavePictureWithCaption(w, QStringLiteral("keys_code_prompt%1").arg(codes.size()));
                  EXPECT_TRUE(PressKey(Qt::Key_Return));
                  AnswerPromptsByKeys(codes);
              });
}

}  // namespace monitorlink
