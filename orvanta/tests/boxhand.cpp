// The hand of a user inside the real program's process, for the tests that start the program
// binary: loaded into it with LD_PRELOAD (it is no part of the program), it notes every window
// that shows in the file $ORVANTA_BOXHAND_RECORD, a line of JSON each (its class, its title, a
// box's text and icon), saves its picture as $ORVANTA_TEST_PICTURES/<$ORVANTA_BOXHAND_PICTURE>_<n>.png,
// and leaves every modal window with Esc, as a user would who closes each dialog and answers
// each box with the button Esc stands for (none with ORVANTA_BOXHAND_ESCAPE=0). The program's
// own windows (the main window) are noted and left open.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

// A window that shows is noted once it has painted.
constexpr int kSettleMilliseconds = 100;

int g_shown = 0;

void Note(QWidget* w) {
    QJsonObject line;
    line[QStringLiteral("class")] = QString::fromLatin1(w->metaObject()->className());
    line[QStringLiteral("title")] = w->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        line[QStringLiteral("text")] = box->text();
        line[QStringLiteral("icon")] = int(box->icon());
    }
    QFile record(qEnvironmentVariable("ORVANTA_BOXHAND_RECORD"));
    if (record.open(QIODevice::WriteOnly | QIODevice::Append))
        record.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    const QString pictures = qEnvironmentVariable("ORVANTA_TEST_PICTURES");
    if (!pictures.isEmpty()) {
        const QString name = qEnvironmentVariable("ORVANTA_BOXHAND_PICTURE", QStringLiteral("boxhand"));
        w->grab().save(QDir(pictures).filePath(QStringLiteral("%1_%2.png").arg(name).arg(g_shown)));
    }
    ++g_shown;
}

void Act(const QPointer<QWidget>& w) {
    if (!w || !w->isVisible())
        return;
    Note(w);
    if (qEnvironmentVariable("ORVANTA_BOXHAND_ESCAPE") == QLatin1String("0"))
        return;
    if (w->windowModality() != Qt::NonModal || qobject_cast<QMessageBox*>(w.data()))
        QTest::keyClick(w, Qt::Key_Escape);
}

class Hand : public QObject {
public:
    explicit Hand(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && !w->inherits("QToolTip") && w->windowType() != Qt::ToolTip &&
                w->windowType() != Qt::Popup) {
                const QPointer<QWidget> window(w);
                QTimer::singleShot(kSettleMilliseconds, w, [window] { Act(window); });
            }
        }
        return false;
    }
};

void Install() {
    qApp->installEventFilter(new Hand(qApp));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
