// The drawer's tests need a GUI application for fonts and pictures (offscreen platform).
#include <QApplication>
#include <gtest/gtest.h>

#include "testing/skippedcases.h"

int main(int argc, char** argv) {
    // Test discovery runs the executable without the tests' environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return testrun::ProgramStatus(RUN_ALL_TESTS());
}
