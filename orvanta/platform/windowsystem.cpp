/*
 * Answers which window system the program runs on, and whether window places count there, from one
 * shared name: while it is empty, Qt's own platform name is given.
 */
#include "orvanta/platform/windowsystem.h"

#include <QGuiApplication>
#include <utility>

namespace {

QString& StandInName() {
    static QString name;
    return name;
}

}  // namespace

QString WindowSystemName() {
    const QString& standIn = StandInName();
    return standIn.isEmpty() ? QGuiApplication::platformName() : standIn;
}

bool WindowPlacesReported() {
    // "wayland", "wayland-egl", "wayland-brcm", ...
    return !WindowSystemName().startsWith(QLatin1String("wayland"));
}

StandInWindowSystem::StandInWindowSystem(const QString& name)
    : m_previous(std::exchange(StandInName(), name)) {}

StandInWindowSystem::~StandInWindowSystem() {
    StandInName() = m_previous;
}
