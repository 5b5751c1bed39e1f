// The program Orvanta: answers --help and --version, else binds the link library, refuses one
// of another version than its own, and runs the application object's start-up.

#include <QApplication>

#include "orvanta/orvanta.h"
#include "orvanta/startoptions.h"

int main(int argc, char** argv) {
    if (const std::optional<int> status = AnswerStartOptions(argc, argv))
        return *status;
    QApplication app(argc, argv);
    // The desktop entry orvanta.desktop, whose icon the desktop shows for the program's windows.
    QGuiApplication::setDesktopFileName(QStringLiteral("orvanta"));
    // The program ends when the main window's modal run ends, not when a window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    return RunProgram();
}
