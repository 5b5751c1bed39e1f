/*
 * Drives the program's windows from test code and keeps each test process apart from the user's
 * own files. main sets up the process's folders before QApplication exists, then runs either a
 * registered role or the tests. A modal window blocks its caller, so code that must act in one is
 * queued beforehand with WhenShown, whose timer goes on firing in the modal event loop and hands
 * the window it finds to the action. The question and menu helpers are such waits. Pending waits
 * share one list, which TearDown empties so that none reaches into the next test.
 */
#include "orvanta/tests/testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

#include "orvanta/interfacetexts.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/platform/profile.h"
#include "orvanta/res/artratios.h"
#include "testing/skippedcases.h"

MessageBoxRecorder::MessageBoxRecorder() {
    // The hook captures this, so a recorder must not move while it lives. Each recorder keeps the
    // hook it displaced, so nested recorders have to be destroyed in reverse order of their
    // making.
    m_previous = SetMessageBoxHook([this](const MessageBoxRequest& r) {
        // Recorded before onShow runs, so the callback already finds this box last in Boxes().
        m_boxes.push_back(r);
        if (onShow)
            onShow(r);
        // Looked at only after onShow, which may therefore still queue the answer to this very
        // box.
        if (!m_answers.empty()) {
            const int id = m_answers.front();
            m_answers.pop_front();
            return id;
        }
        // The mask drops icon and flag bits: MB_YESNO | MB_ICONQUESTION is answered with IDYES
        // just as plain MB_YESNO is.
        switch (r.style & MB_TYPEMASK) {
            case MB_YESNO:
            case MB_YESNOCANCEL:
                return IDYES;
            default:
                return IDOK;
        }
    });
}

MessageBoxRecorder::~MessageBoxRecorder() {
    SetMessageBoxHook(std::move(m_previous));
}

FileDialogRecorder::FileDialogRecorder() {
    m_previous = SetFileDialogHook([this](const FileDialogRequest& r) {
        m_requests.push_back(r);
        if (m_answers.empty())
            return QString();
        // Copied out first, because pop_front destroys the string that front() refers to.
        const QString path = m_answers.front();
        m_answers.pop_front();
        return path;
    });
}

FileDialogRecorder::~FileDialogRecorder() {
    SetFileDialogHook(std::move(m_previous));
}

void ProgramTest::SetUp() {
    // Erases the stored settings for good; main's redirected XDG_CONFIG_HOME is what keeps this
    // off the user's own profile.
    QSettings(QStringLiteral("Mivotech"), QStringLiteral("Orvanta")).clear();
    SetLinkApi(NoopLinkApi());
    // Has to follow the clearing, or a language set by the previous test would be read back.
    ReadInterfaceLanguage();
}

void ProgramTest::TearDown() {
    EXPECT_EQ(DropPendingWaits(), 0) << "a window the test waited for never showed";
    // Widgets a test left behind are only hidden, not deleted, which is enough for FindShown to
    // pass over them later.
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
}

bool PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWindow* window = QGuiApplication::focusWindow();
    if (!window)
        return false;
    QTest::keyClick(window, key, modifiers);
    return true;
}

// Looks up the focus window for each character, since a character may move the focus. After false,
// the characters before the failing one have already been delivered.
bool TypeText(const QString& text) {
    for (const QChar c : text) {
        QWindow* window = QGuiApplication::focusWindow();
        if (!window)
            return false;
        QTest::keyClick(window, c.toLatin1());
    }
    return true;
}

bool TakesTheKeys(QWidget* window) {
    // The window system's focus window itself: Qt calls a dialog active while its owner has the
    // focus, before the dialog's own activation has come.
    if (QTest::qWaitFor(
            [window] { return QGuiApplication::focusWindow() == window->windowHandle(); }))
        return true;
    // ADD_FAILURE does not leave the function, so the Esc below is still sent. It goes to the
    // widget directly because PressKey would need the focus that never came.
    ADD_FAILURE() << window->metaObject()->className() << " never had the keyboard";
    QTest::keyClick(window, Qt::Key_Escape);
    return false;
}

QWidget* KeyboardWidget() {
    return QApplication::focusWidget();
}

bool PressMenuKey() {
    QWindow* window = QGuiApplication::focusWindow();
    if (!window)
        return false;
    // sendEvent delivers synchronously and takes no ownership, so the event can live on the stack.
    // The result tells only that a window had the focus, not that a menu opened.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
    QCoreApplication::sendEvent(window, &request);
    return true;
}

QStringList MenuTexts(const QMenu* menu) {
    QStringList texts;
    // text() returns a copy, so the replacement leaves the menu itself alone. Separators are not
    // skipped, which keeps the indexes equal to those of menu->actions().
    for (const QAction* action : menu->actions())
        texts << action->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
    return texts;
}

// Call this before opening the menu. The keys are copied into the wait, but texts is kept as a
// bare pointer and must outlive it.
void KeysInNextMenu(const std::vector<Qt::Key>& keys, QStringList* texts, const QString& picture) {
    WhenShown([] { return FindShown<QMenu>(); },
              [keys, texts, picture](QWidget* w) {
                  auto* menu = static_cast<QMenu*>(w);
                  // Texts and picture are taken before the keys, because a key may close the menu.
                  if (texts)
                      *texts = MenuTexts(menu);
                  if (!picture.isEmpty())
                      SavePicture(menu, picture);
                  for (Qt::Key key : keys) EXPECT_TRUE(PressKey(key)) << "no window has the keys";
              });
}

int FocusFrameRowChanges(QWidget* window, const QRect& button, const QImage& without) {
    window->repaint();
    const QImage now = window->grab().toImage();
    // The button's rectangle serves directly as pixel indexes, so it must be in window
    // coordinates, with both pictures of equal size at ratio 1. A button with left 10 and width 80
    // has right() 89, so x runs from 8 to 91: 84 pixels.
    const int y = button.top() - 2;
    int changed = 0;
    for (int x = button.left() - 2; x <= button.right() + 2; ++x)
        changed += now.pixel(x, y) != without.pixel(x, y);
    return changed;
}

void NotMade(const char* name, const char* why) {
    // Neither fails nor skips the test. A second call with the same name in one test replaces the
    // recorded reason.
    std::cout << "[ NOT MADE ] " << name << ": " << why << '\n';
    ::testing::Test::RecordProperty(name, why);
}

bool WaitFor(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // limit of 0. The deadline is looked at only between rounds of events; a modal run started
    // within a round can outlast it.
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

namespace {

// The waits of WhenShown that have not found their window yet.
QList<QPointer<QTimer>>& PendingWaits() {
    // QPointer entries turn null when a timer that has fired deletes itself, so the list holds no
    // dangling pointers.
    static QList<QPointer<QTimer>> waits;
    return waits;
}

}  // namespace

int DropPendingWaits() {
    int dropped = 0;
    for (const QPointer<QTimer>& t : PendingWaits()) {
        // A timer that found its window is stopped but may still await its deferred deletion; it
        // is deleted here too, yet not counted.
        if (t && t->isActive())
            ++dropped;
        delete t.data();
    }
    PendingWaits().clear();
    return dropped;
}

void WhenShown(const std::function<QWidget*()>& find, const std::function<void(QWidget*)>& action) {
    auto* timer = new QTimer;
    PendingWaits().append(timer);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, find, action] {
        if (QWidget* w = find()) {
            // Stopped before the action, which may run an event loop of its own where the timer
            // would otherwise fire again. deleteLater is used because this lambda belongs to the
            // timer and is still running.
            timer->stop();
            timer->deleteLater();
            action(w);
        }
    });
    timer->start();
}

void ShownInTurn::WhenShown(const std::function<QWidget*()>& find,
                            const std::function<void(QWidget*)>& action) {
    // The first wait gets turn 0 and the second turn 1, whose find is not even called until acted
    // has reached 1. The lambdas share ownership of the counters, so waits may outlive this
    // object.
    const int turn = turns_->queued++;
    ::WhenShown([turns = turns_, turn, find] { return turns->acted == turn ? find() : nullptr; },
                [turns = turns_, action](QWidget* w) {
                    // Counted before the action runs, so the next wait can already act on a window
                    // that this action opens and blocks in.
                    ++turns->acted;
                    action(w);
                });
}

int ShowRealBox(const MessageBoxRequest& request) {
    // With the hook empty, no recorder sees or answers this box, so a wait that closes it must be
    // queued before the call.
    MessageBoxHook hook = SetMessageBoxHook({});
    const int id = RunMessageBox(request);
    SetMessageBoxHook(std::move(hook));
    return id;
}

QString FileNames(const QString& folder) {
    // QDir sorts by name, ignoring case, unless told otherwise: files b and A give "A b".
    return QDir(folder).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' '));
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ClickInNextQuestion(QMessageBox::StandardButton button, const QString& picture) {
    WhenShown([] { return FindShown<QMessageBox>(); },
              [button, picture](QWidget* w) {
                  auto* box = static_cast<QMessageBox*>(w);
                  // The picture comes first, since the click closes the box.
                  SavePictureWithCaption(box, picture);
                  QAbstractButton* answer = box->button(button);
                  // Leaves only this lambda, before a null button can reach mouseClick.
                  ASSERT_NE(answer, nullptr);
                  QTest::mouseClick(answer, Qt::LeftButton);
              });
}

void EscapeInNextQuestion(const QString& picture) {
    WhenShown([] { return FindShown<QMessageBox>(); },
              [picture](QWidget* w) {
                  SavePictureWithCaption(w, picture);
                  // Sent to the box itself, so unlike PressKey it does not depend on the focus.
                  QTest::keyClick(w, Qt::Key_Escape);
              });
}

void CloseNextQuestion(const QString& picture) {
    WhenShown([] { return FindShown<QMessageBox>(); },
              [picture](QWidget* w) {
                  SavePictureWithCaption(w, picture);
                  SendCloseRequest(w);
              });
}

void SendCloseRequest(QWidget* window) {
    // Needs a window that has been shown, as a widget has no platform window before that.
    QCloseEvent close;
    QApplication::sendEvent(window->windowHandle(), &close);
}

QPoint StoredPlace(const char* prefix) {
    // The blank after "Position" is part of the key: "Monitor " gives "Monitor Position X".
    // StorePlace must build the same keys.
    const QString key = QLatin1String(prefix) + QStringLiteral("Position ");
    return QPoint(GetProfileInt(kProfileSection, key + QLatin1Char('X'), -1),
                  GetProfileInt(kProfileSection, key + QLatin1Char('Y'), -1));
}

void StorePlace(const char* prefix, QPoint place) {
    const QString key = QLatin1String(prefix) + QStringLiteral("Position ");
    WriteProfileInt(kProfileSection, key + QLatin1Char('X'), place.x());
    WriteProfileInt(kProfileSection, key + QLatin1Char('Y'), place.y());
}

void ClickThroughWindowSystem(QWidget* window, QPoint at) {
    QWindow* handle = window->window()->windowHandle();
    // Goes through screen coordinates because window may be a child widget: point (5, 5) of a
    // child at (30, 40) becomes (35, 45) in the top-level window.
    const QPoint inHandle = handle->mapFromGlobal(window->mapToGlobal(at));
    QTest::mouseClick(handle, Qt::LeftButton, {}, inHandle);
    QApplication::processEvents();
}

void MoveAsTheUser(QWidget* window, QPoint freeSpot, QPoint to) {
    ClickThroughWindowSystem(window, freeSpot);
    window->move(to);
    QApplication::processEvents();
}

void DragFrameAsTheUser(QWidget* window, QPoint to) {
    const QRect frame = window->frameGeometry();
    // Halfway across the frame and halfway down its title strip: with the frame's top at 100 and
    // the client's at 126, the pointer sits 13 px below the frame's top.
    const QPoint grab(frame.width() / 2, (window->geometry().top() - frame.top()) / 2);
    QCursor::setPos(frame.topLeft() + grab);
    QApplication::processEvents();
    QCursor::setPos(to + grab);
    window->move(to);
    QApplication::processEvents();
}

namespace {

QString SizeText(const QSize& s) {
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

}  // namespace

::testing::AssertionResult KeepsItsSize(QWidget* window, const QString& picture) {
    if (window->windowFlags() & Qt::FramelessWindowHint)
        SavePicture(window, picture);
    else
        SavePictureWithCaption(window, picture);
    const QSize size = window->size();
    // A fixed size means that minimum and maximum both equal the current size.
    if (window->minimumSize() != size || window->maximumSize() != size)
        return ::testing::AssertionFailure()
               << picture.toStdString() << ": " << SizeText(size).toStdString() << " within "
               << SizeText(window->minimumSize()).toStdString() << " to "
               << SizeText(window->maximumSize()).toStdString();
    const QWindow* platform = window->windowHandle();
    if (!platform || platform->minimumSize() != size || platform->maximumSize() != size)
        return ::testing::AssertionFailure()
               << picture.toStdString() << ": the window manager is given no fixed size";
    // A 400x300 window is asked for 800x600, 1600x981 and 200x150, so both limits are put to the
    // test.
    for (const QSize asked : {size * 2, QSize(1600, 981), size / 2}) {
        window->resize(asked);
        if (window->size() != size)
            return ::testing::AssertionFailure() << picture.toStdString() << ": resized to "
                                                 << SizeText(window->size()).toStdString();
    }
    return ::testing::AssertionSuccess();
}

void SavePicture(QWidget* window, const QString& name) {
    const QString folder = qEnvironmentVariable("ORVANTA_TEST_PICTURES");
    if (folder.isEmpty() || !window)
        return;
    QDir().mkpath(folder);
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

void SavePictureWithCaption(QWidget* window, const QString& name) {
    const QString folder = qEnvironmentVariable("ORVANTA_TEST_PICTURES");
    if (folder.isEmpty() || !window)
        return;
    // At the grab's pixels: on a dense screen the bar and its caption are drawn at its ratio.
    const QPixmap client = window->grab();
    const qreal ratio = client.devicePixelRatio();
    constexpr int kBar = 26;
    const int bar = PixelsAtRatio(kBar, ratio);
    QImage picture(client.width(), client.height() + bar, QImage::Format_RGB32);
    // Set before the painter opens, so that drawing below is in logical units while the image's
    // size is in device pixels.
    picture.setDevicePixelRatio(ratio);
    picture.fill(QColor(0xE0, 0xE0, 0xE0));
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.drawText(QRect(8, 0, window->width() - 16, kBar), Qt::AlignVCenter | Qt::AlignLeft,
                     window->windowTitle());
    // Dividing the bar's whole device pixels by the ratio puts the client picture exactly below
    // them, even where kBar times the ratio was rounded.
    painter.drawPixmap(QPointF(0, bar / ratio), client);
    painter.end();
    QDir().mkpath(folder);
    picture.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

void UseInterfaceLanguage(int language) {
    WriteProfileInt(kProfileSection, QStringLiteral("Language"), language);
    ReadInterfaceLanguage();
}

namespace {

std::map<std::string, std::function<int()>>& Roles() {
    // Built on first use, so a TestRole constructed during another source file's static
    // initialisation finds the map ready.
    static std::map<std::string, std::function<int()>> roles;
    return roles;
}

}  // namespace

TestRole::TestRole(const char* name, std::function<int()> run) {
    Roles()[name] = std::move(run);
}

// Every test process gets folders of its own for the profile, the key file, the lock and the
// temporary files (the monitor's pictures land in the temporary folder under fixed names); a
// role works in the folders of the test that started it.
int main(int argc, char** argv) {
    const std::string role = qEnvironmentVariable("ORVANTA_TEST_ROLE").toStdString();
    // Lives until main returns, then removes the folders with everything the tests wrote.
    QTemporaryDir home;
    for (const char* var :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "TMPDIR"}) {
        // A role keeps the variables it inherited, which is how it shares its parent test's
        // folders.
        if (!role.empty())
            break;
        const QString dir = home.filePath(QString::fromLatin1(var));
        QDir().mkpath(dir);
        // XDG_RUNTIME_DIR has to be accessible to its owner alone; the others simply get the same
        // rights.
        QFile::setPermissions(
            dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(var, dir.toLocal8Bit());
    }
    // No adaptor of the machine's own is named in the port lists.
    qputenv("HALVORANLINK_SERIAL_BY_ID",
            home.filePath(QStringLiteral("serial-by-id")).toLocal8Bit());
    // Must be settled before QApplication is constructed, which loads the platform plugin. A value
    // already set wins, so the tests can run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Otherwise closing a test's last window would ask the whole application to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    if (!role.empty()) {
        const auto found = Roles().find(role);
        if (found != Roles().end())
            return found->second();
        std::cerr << "no test role " << role << '\n';
        return 2;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return testrun::ProgramStatus(RUN_ALL_TESTS());
}
