/*
 * Answers message boxes through a hook held for the object's lifetime. Each request's text is
 * noted, a key press is arranged for when its box shows, and then the real box runs.
 */
#include "orvanta/tests/boxesbykeys.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

BoxesByKeys::BoxesByKeys() {
    m_previous = SetMessageBoxHook([this](const MessageBoxRequest& r) {
        m_texts << r.text.trimmed();
        WhenShown([] { return FindShown<QMessageBox>(); },
                  [this](QWidget* w) {
                      if (!TakesTheKeys(w))
                          return;
                      auto* box = static_cast<QMessageBox*>(w);
                      m_defaults << (box->defaultButton() ? box->defaultButton()->text() : QString());
                      SavePictureWithCaption(box, QStringLiteral("keys_box%1").arg(m_shown++));
                      EXPECT_TRUE(PressKey(Qt::Key_Return));
                  });
        return ShowRealBox(r);
    });
}

BoxesByKeys::~BoxesByKeys() {
    // The hook captures this object and must not outlive it.
    SetMessageBoxHook(std::move(m_previous));
}
