#include "orvanta/platform/messagebox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

#include "orvanta/platform/dialogex.h"
#include "orvanta/platform/resources.h"

namespace {

MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}

struct ButtonSpec {
    QMessageBox::StandardButton button;
    int id;
};

std::vector<ButtonSpec> ButtonsOf(UINT style) {
    using B = QMessageBox;
    switch (style & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{B::Ok, IDOK}, {B::Cancel, IDCANCEL}};
        case MB_ABORTRETRYIGNORE:
            return {{B::Abort, IDABORT}, {B::Retry, IDRETRY}, {B::Ignore, IDIGNORE}};
        case MB_YESNOCANCEL:
            return {{B::Yes, IDYES}, {B::No, IDNO}, {B::Cancel, IDCANCEL}};
        case MB_YESNO:
            return {{B::Yes, IDYES}, {B::No, IDNO}};
        case MB_RETRYCANCEL:
            return {{B::Retry, IDRETRY}, {B::Cancel, IDCANCEL}};
        default:
            return {{B::Ok, IDOK}};
    }
}

QMessageBox::Icon IconOf(UINT style) {
    switch (style & MB_ICONMASK) {
        case MB_ICONERROR:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONWARNING:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// QMessageBox takes the window's close request and Esc for No when a box has Yes and No. For
// a question they are no answer: the box ends with no button pressed, and its caller can tell
// a close from a No. Other boxes keep QMessageBox's handling.
class ProgramMessageBox : public QMessageBox {
public:
    ProgramMessageBox(Icon icon, const QString& caption, const QString& text, QWidget* owner,
                      bool closeAnswersNothing)
        : QMessageBox(icon, caption, text, NoButton, owner),
          m_closeAnswersNothing(closeAnswersNothing) {}

protected:
    void closeEvent(QCloseEvent* e) override {
        if (m_closeAnswersNothing)
            QDialog::closeEvent(e);
        else
            QMessageBox::closeEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (m_closeAnswersNothing && e->matches(QKeySequence::Cancel))
            reject();
        else
            QMessageBox::keyPressEvent(e);
    }

private:
    bool m_closeAnswersNothing;
};

void ApplyColours(QMessageBox& box, const MessageBoxRequest& r) {
    if (!r.backgroundColor.isValid() && !r.textColor.isValid())
        return;
    QPalette pal = box.palette();
    if (r.backgroundColor.isValid())
        pal.setColor(QPalette::Window, r.backgroundColor);
    if (r.textColor.isValid())
        pal.setColor(QPalette::WindowText, r.textColor);
    box.setPalette(pal);
    box.setAutoFillBackground(true);
}

// The program's window a box without an owner belongs to, which it opens over: the active one,
// else the modal one on top, else a window of the program that shows. None before any shows.
QWidget* ActiveProgramWindow() {
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            return w;
    return nullptr;
}

}  // namespace

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
    return std::exchange(Hook(), std::move(hook));
}

int RunMessageBox(const MessageBoxRequest& r) {
    if (Hook())
        return Hook()(r);
    ProgramMessageBox box(IconOf(r.style), r.caption, r.text,
                          r.owner ? r.owner : ActiveProgramWindow(),
                          (r.style & MB_TYPEMASK) == MB_YESNO);
    if (r.style & MB_TOPMOST)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (r.iconResource != 0) {
        const QImage icon = LoadResourceImage(r.iconResource, box.devicePixelRatioF());
        if (!icon.isNull())
            box.setIconPixmap(QPixmap::fromImage(icon));
    }
    ApplyColours(box, r);
    const std::vector<ButtonSpec> buttons = ButtonsOf(r.style);
    for (const ButtonSpec& b : buttons) box.addButton(b.button);
    const size_t def = (r.style & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(buttons[def].button);
    if (r.shown)
        r.shown(&box);
    box.exec();
    ReturnKeyboardToOwner(&box, box.parentWidget());
    const auto pressed = box.standardButton(box.clickedButton());
    for (const ButtonSpec& b : buttons)
        if (b.button == pressed)
            return b.id;
    // Closed without a button: Cancel where there is one, and for a question with Yes and No;
    // else the only button.
    for (const ButtonSpec& b : buttons)
        if (b.id == IDCANCEL)
            return IDCANCEL;
    return buttons.size() == 1 ? buttons[0].id : IDCANCEL;
}
