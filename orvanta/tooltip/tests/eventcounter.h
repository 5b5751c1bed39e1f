#pragma once
// Counts the events of one type that reach a widget while the counter lives: a tip hidden and
// shown again within one turn of the event loop is seen by its Hide event.

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace tiptest {

class EventCounter : public QObject {
public:
    EventCounter(QWidget* widget, QEvent::Type type, int* count) : m_type(type), m_count(count) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == m_type)
            ++*m_count;
        return false;
    }

private:
    QEvent::Type m_type;
    int* m_count;
};

}  // namespace tiptest
