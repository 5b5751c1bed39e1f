#pragma once
// The offscreen Qt application that a fuzz target which draws needs, made once per process, and
// the delivery of what an input posted to it.

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QtGlobal>
#include <memory>

namespace fuzzing {

inline void StartGuiApplication(const char* targetName) {
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(targetName), nullptr};
    static const std::unique_ptr<QGuiApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
}

// Qt delivers posted events, and deletes objects whose deletion was deferred, only from an
// event loop, which a fuzz target never runs: without a delivery after each input they pile up
// for the life of the process, and the input's allocations look like a leak. Declared at the
// start of LLVMFuzzerTestOneInput, once the application exists, this delivers them when the
// input ends, on every return. Timers stay unfired, so an input runs the same each time.
class DeliverPostedEventsAfterInput {
public:
    DeliverPostedEventsAfterInput() = default;
    DeliverPostedEventsAfterInput(const DeliverPostedEventsAfterInput&) = delete;
    DeliverPostedEventsAfterInput& operator=(const DeliverPostedEventsAfterInput&) = delete;
    ~DeliverPostedEventsAfterInput() {
        // An event handler or a destructor may post again; a few rounds deliver those too.
        for (int round = 0; round < 4; ++round) {
            QCoreApplication::sendPostedEvents();
            // Deletions deferred outside any event handler are sent only when asked for.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

}  // namespace fuzzing
