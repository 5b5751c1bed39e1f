#pragma once
// Helpers of the program's tests: an isolated profile and user folders, answers for message
// boxes, waiting for a condition, running code while a modal window is up, and pictures of
// windows for a person to look at.

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "orvanta/platform/filedialog.h"
#include "orvanta/platform/messagebox.h"

// Records every message box and answers it (the next queued answer, else the first button).
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    void Answer(int id) { m_answers.push_back(id); }
    const std::vector<MessageBoxRequest>& Boxes() const { return m_boxes; }
    // Runs while a box is up (the owner is still open), before the answer.
    std::function<void(const MessageBoxRequest&)> onShow;

private:
    std::vector<MessageBoxRequest> m_boxes;
    std::deque<int> m_answers;
    MessageBoxHook m_previous;
};

// Records every file dialog and answers it (the next queued path, else as cancelled).
class FileDialogRecorder {
public:
    FileDialogRecorder();
    ~FileDialogRecorder();
    // An empty path answers as the user's Cancel.
    void Answer(const QString& path) { m_answers.push_back(path); }
    const std::vector<FileDialogRequest>& Requests() const { return m_requests; }

private:
    std::vector<FileDialogRequest> m_requests;
    std::deque<QString> m_answers;
    FileDialogHook m_previous;
};

// Each test starts with an empty profile, no-op link functions and English texts.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    MessageBoxRecorder boxes;
};

// A part of a test program that runs as a program of its own, in a child process a test starts
// (StartInRole in programprocess.h): the role registered under a name runs in place of the
// tests when the test program is started with ORVANTA_TEST_ROLE set to that name, on the folders
// and the profile of the test that started it; what it returns is its exit status.
class TestRole {
public:
    TestRole(const char* name, std::function<int()> run);
};

// Says in the test's output (and its record) that a case could not be made where the test
// runs, and why; the run that can make it (the superuser's, or one in a user namespace) does.
void NotMade(const char* name, const char* why);

// Processes events until the condition holds or the deadline passes; returns the condition.
bool WaitFor(const std::function<bool()>& condition, int milliseconds = 5000);

// Runs action as soon as a modal run of a window of type T has shown it.
template <class T>
T* FindShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
            return t;
    return nullptr;
}
void WhenShown(const std::function<QWidget*()>& find, const std::function<void(QWidget*)>& action);

// Waits for windows that come one after another and look alike, such as the code prompts of
// one road: each acts only once the waits queued before it have acted. Waits queued on their
// own fire in no set order (their timers can fall due in the same millisecond), so the second
// answer could reach the first window.
class ShownInTurn {
public:
    void WhenShown(const std::function<QWidget*()>& find,
                   const std::function<void(QWidget*)>& action);

private:
    struct Turns {
        int queued = 0;
        int acted = 0;
    };
    std::shared_ptr<Turns> turns_ = std::make_shared<Turns>();
};

// Shows the box itself, with the hook that answers boxes set aside until it is closed.
int ShowRealBox(const MessageBoxRequest& request);

// The names of the files in a folder, hidden ones too, blank-separated.
QString FileNames(const QString& folder);
// The whole content of a file, empty when it cannot be read.
QByteArray FileBytes(const QString& path);

// Once the next message box shows: a picture of it, then a click on its button (or Esc).
void ClickInNextQuestion(QMessageBox::StandardButton button, const QString& picture);
void EscapeInNextQuestion(const QString& picture);
// The same with the close request on the box's window (its title bar's close button).
void CloseNextQuestion(const QString& picture);
// The close request a window manager sends when the user clicks a window's close button: a
// close event delivered to the window's platform window.
void SendCloseRequest(QWidget* window);

// The place of a window stored in the profile under "<prefix>Position X" and "... Y" (prefix ""
// for the main window, "Monitor " and "Config " for the others); -1 for one not stored.
QPoint StoredPlace(const char* prefix);
void StorePlace(const char* prefix, QPoint place);

// A click of the left button at the point of the window (a spot where it does nothing), as the
// window system delivers the user's input: to the window's platform window.
void ClickThroughWindowSystem(QWidget* window, QPoint at);
// The user takes the window to another place: works in it (a click at the free spot), then
// drags its frame, which the window manager carries out: the window moved to the place.
void MoveAsTheUser(QWidget* window, QPoint freeSpot, QPoint to);
// The user drags the window by the frame above its client area, whose press the window manager
// takes: the pointer put on the frame moves with the window to the place, with no click in it.
void DragFrameAsTheUser(QWidget* window, QPoint to);

// A key the user presses, as the window system delivers it: to the window that has the
// keyboard (the active one; an open menu takes the key from there), which hands it to its focus
// widget. False when no window has the keyboard.
bool PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Text typed the same way, character by character (ASCII).
bool TypeText(const QString& text);
// Waits until the window has the keyboard, as a user waits for a window to come up before
// typing into it. When it does not come within 5 s: a failure, and Esc into the window itself,
// so that a modal run of it ends.
bool TakesTheKeys(QWidget* window);
// The widget that has the keyboard now: the focus widget of the window that has it.
QWidget* KeyboardWidget();
// The Menu key's request for a context menu, as the window system (X11's) sends it to the
// window that has the keyboard, which hands it to its focus widget.
bool PressMenuKey();
// The texts of a menu's items as shown, in order (an "&&" shown as "&").
QStringList MenuTexts(const QMenu* menu);
// Once the next menu shows: its texts into texts (when given), a picture of it (when named),
// then the keys pressed in it, as PressKey presses them.
void KeysInNextMenu(const std::vector<Qt::Key>& keys, QStringList* texts = nullptr,
                    const QString& picture = QString());

// How many pixels of the row 2 px above a drawn button, where the style's focus frame round it
// runs, differ from that row in a picture of the window taken while no button showed the focus;
// the window is painted anew first.
int FocusFrameRowChanges(QWidget* window, const QRect& button, const QImage& without);

// Stops the waits of WhenShown that are still pending; returns how many there were.
int DropPendingWaits();

// Whether a shown window keeps its size: its size limits are its size, its platform window
// gives them to the window manager, and a resize asked of it (larger, to the size of a
// maximised window, smaller) leaves its size. A picture of the window is saved first.
::testing::AssertionResult KeepsItsSize(QWidget* window, const QString& picture);

// Saves a picture of the window into $ORVANTA_TEST_PICTURES/<name>.png.
void SavePicture(QWidget* window, const QString& name);

// The same with the window's caption drawn above it, as a title bar would show it.
void SavePictureWithCaption(QWidget* window, const QString& name);

// Writes the interface language into the profile and reads it again.
void UseInterfaceLanguage(int language);
