#pragma once
// The offscreen Qt application that a fuzz target which draws needs, made once per process.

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

}  // namespace fuzzing
