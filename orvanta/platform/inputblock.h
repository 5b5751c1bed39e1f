#pragma once
// For the life of the object the windows that are open when it is made take no input: keys,
// mouse, wheel, touch and close requests are dropped. A window opened
// meanwhile (a box that an event handler shows during a wait) takes input as usual.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

class InputBlock : public QObject {
public:
    InputBlock();
    ~InputBlock() override;
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;

    // True when the event is user input (or a close request) for one of the blocked windows.
    bool IsBlocked(QObject* receiver, const QEvent* event) const;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    std::vector<QPointer<QWidget>> m_windows;
};
