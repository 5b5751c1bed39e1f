// Preloaded into the program by the tests that start its binary and by the package test
// (LD_PRELOAD): writes a line for every window the program shows, saves its picture, and
// presses Escape in the window on top, as a user would, so that the program runs to its end by
// itself: Escape in the log-in (on top of the main window) cancels it, and the box that then
// says a log-in is needed closes with Escape too, after which the program ends.
//
// Environment: ORVANTA_WINDOW_REPORT, the file the lines go to; ORVANTA_TEST_PICTURES and
// ORVANTA_PICTURE_PREFIX, the folder and the name prefix of the pictures; ORVANTA_WINDOW_ESCAPE
// set to 0 reports the windows and presses nothing, so that the program stays. The lines:
//   library <path of the link library the program has loaded, or "none">
//   desktop <the program's desktop file name>
//   window <class name> <title>
//   box <text of a message box>
//   escape <class name>   (Escape pressed in that window)

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QList>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

void Report(const QString& line) {
    QFile file(qEnvironmentVariable("ORVANTA_WINDOW_REPORT"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        file.write(line.toUtf8() + '\n');
}

// The link library's file as the loader mapped it.
QString LoadedLinkLibrary() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("none");
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int path = line.indexOf('/');
        if (path >= 0 && line.contains("libHalvoranLink"))
            return QString::fromLocal8Bit(line.mid(path));
    }
    return QStringLiteral("none");
}

void SavePicture(QWidget* window, int number) {
    const QString folder = qEnvironmentVariable("ORVANTA_TEST_PICTURES");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QString name = QStringLiteral("%1_%2_%3.png")
                             .arg(qEnvironmentVariable("ORVANTA_PICTURE_PREFIX"))
                             .arg(number)
                             .arg(QString::fromLatin1(window->metaObject()->className()));
    window->grab().save(QDir(folder).filePath(name));
}

class WindowCloser : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Show || !object->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(object);
        if (!window->isWindow() ||
            (window->windowType() != Qt::Window && window->windowType() != Qt::Dialog))
            return false;
        m_shown.append(window);
        // Once the window has shown itself fully, as the user sees it: a queued call, which
        // runs after what the program has posted before the window showed (the main window
        // posts its log-in).
        QTimer::singleShot(0, this, [this, shown = QPointer<QWidget>(window)] {
            if (shown && shown->isVisible())
                Seen(shown);
        });
        return false;
    }

private:
    void Seen(QWidget* window) {
        if (m_nSeen++ == 0) {
            Report(QStringLiteral("library ") + LoadedLinkLibrary());
            Report(QStringLiteral("desktop ") + QGuiApplication::desktopFileName());
        }
        Report(QStringLiteral("window %1 %2")
                   .arg(QString::fromLatin1(window->metaObject()->className()),
                        window->windowTitle()));
        if (auto* box = qobject_cast<QMessageBox*>(window))
            Report(QStringLiteral("box ") + box->text().replace('\n', ' '));
        SavePicture(window, m_nSeen);
        if (qEnvironmentVariable("ORVANTA_WINDOW_ESCAPE") == QLatin1String("0"))
            return;
        // A window that another has covered since is left to the program.
        for (qsizetype i = m_shown.lastIndexOf(window) + 1; i < m_shown.size(); ++i)
            if (m_shown[i] && m_shown[i]->isVisible())
                return;
        Report(QStringLiteral("escape ") + QString::fromLatin1(window->metaObject()->className()));
        QCoreApplication::postEvent(
            window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(
            window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    }

    QList<QPointer<QWidget>> m_shown;  // in the order they were shown
    int m_nSeen = 0;
};

// Runs when the program makes its application object.
void InstallWindowCloser() {
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new WindowCloser(app));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallWindowCloser)
