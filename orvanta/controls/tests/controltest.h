#pragma once
// Helpers of the controls' tests: an owner dialog that records every notification as it is
// delivered and answers the controls' questions as told, pictures, and input with the events
// run between a press and its release.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <functional>
#include <ostream>
#include <vector>

#include "orvanta/platform/dialogex.h"

class QWidget;

// One notification as the owner saw it.
struct Notice {
    UINT code = 0;
    uintptr_t idFrom = 0;
    int row = -1;
    int col = -1;
    friend bool operator==(const Notice&, const Notice&) = default;
};
std::ostream& operator<<(std::ostream& os, const Notice& n);

class RecordingOwner : public CDialogEx {
    Q_OBJECT
public:
    RecordingOwner();

    LRESULT OnNotify(const NMHDR* hdr) override;
    LRESULT WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnCommand(int id) override;

    std::vector<Notice> notices;
    // Tip asked (WM_SMARTTABLE_GETTIP): the text and the result; counts the questions.
    QByteArray tipText;
    LRESULT tipResult = 1;
    int tipRequests = 0;
    std::function<void()> onTip;
    // Answers to the grid's notifications by code; 0 when none is given.
    std::function<LRESULT(const NMHDR*)> answer;
    // Runs when a notification arrives, after it was recorded.
    std::function<void(const Notice&)> onNotice;
    // Row height answered to WM_MEASUREITEM (0: no answer).
    int rowHeight = 0;
    // Enter and Esc, as the editors' owners pass them on.
    std::function<void()> onEnter;
    std::function<void()> onEscape;
};

// Saves the image or window as <name>.png into $ORVANTA_TEST_PICTURES.
void SavePictureImage(const QImage& image, const QString& name);

// Runs the posted events.
void RunEvents();
// Mouse input into a widget with the posted events run between press and release.
void ClickAt(QWidget* w, const QPoint& p, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers mods = {});
void DoubleClickAt(QWidget* w, const QPoint& p);
// The mouse moved to the point, with the buttons held, and the events run.
void MoveTo(QWidget* w, const QPoint& p, Qt::MouseButtons buttons = Qt::NoButton);
// A key pressed and released with the events run between.
void KeyTo(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = {});
// Text typed into a widget, key by key.
void TypeTo(QWidget* w, const QString& text);

// One key event as the window system delivers it to the widget with the focus: the Qt key,
// the text the key produced (UTF-8), the modifiers held and the physical key (0: none, as in
// QTest's own events, which carry no scan code). A repeat is a held key's auto-repeat: a
// release and a press, both marked as repeated.
enum class KeyAct { Press, Repeat, Release };
struct KeyStep {
    KeyAct act;
    Qt::Key key;
    const char* text = "";
    Qt::KeyboardModifiers mods = {};
    quint32 scan = 0;
};
// The steps in order, the events run after each.
void SendKeySteps(const std::vector<KeyStep>& steps);
// A key pressed and released with the same text and modifiers, as QTest's own events.
std::vector<KeyStep> Stroke(Qt::Key key, const char* text, Qt::KeyboardModifiers mods = {});
constexpr auto Press = KeyAct::Press;
constexpr auto Repeat = KeyAct::Repeat;
constexpr auto Release = KeyAct::Release;
constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Keypad = Qt::KeypadModifier;

// A case of typing into a control's focus cell: the cell's kind, the key steps, whether an
// editor opens and with which text (UTF-8).
struct TypedKeyCase {
    const char* name;
    int kind;
    std::vector<KeyStep> steps;
    bool opens;
    const char* text;
};
inline void PrintTo(const TypedKeyCase& c, std::ostream* os) {
    *os << c.name;
}
