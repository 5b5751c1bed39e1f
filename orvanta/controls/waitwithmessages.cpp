#include "orvanta/controls/waitwithmessages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>

namespace {

// Drops the key and left-button events of the whole program while it is installed.
class DropInput : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                return true;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                // Qt delivers a double click's second press as a double-click event.
                return static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
            default:
                return false;
        }
    }
};

}  // namespace

void WaitWithMessages(DWORD ms, const QObject* watched) {
    QEventLoop loop;
    DropInput drop;
    QCoreApplication::instance()->installEventFilter(&drop);
    QTimer::singleShot(int(ms), &loop, &QEventLoop::quit);
    if (watched)
        QObject::connect(watched, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::instance()->removeEventFilter(&drop);
}
