#include "orvanta/serialportlist.h"

#include <errno.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "orvanta/platform/linklibrary.h"

namespace {

// The serial port table is read until its first missing entry, at most this far.
constexpr int kMaxSerialPorts = 255;

QString ByIdFolder() {
    const QString folder = qEnvironmentVariable("HALVORANLINK_SERIAL_BY_ID");
    return folder.isEmpty() ? QStringLiteral("/dev/serial/by-id") : folder;
}

// The device a path names, links followed; the path itself when it names nothing.
QString DeviceOf(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

// Each device with a link in the by-id folder: its first link in name order.
QHash<QString, QString> ByIdLinks() {
    QHash<QString, QString> links;
    const QDir folder(ByIdFolder());
    for (const QFileInfo& link : folder.entryInfoList(QDir::System | QDir::Files, QDir::Name)) {
        if (!link.isSymLink())
            continue;
        const QString device = link.canonicalFilePath();
        if (!device.isEmpty() && !links.contains(device))
            links.insert(device, link.absoluteFilePath());
    }
    return links;
}

// False when the device is there but the user may not read and write it (a device that is
// not there is no matter of access: opening it says so).
bool MayOpen(const QString& path) {
    if (::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0)
        return true;
    return errno != EACCES && errno != EPERM && errno != EROFS;
}

}  // namespace

std::vector<SerialPortEntry> ReadSerialPorts() {
    const QHash<QString, QString> links = ByIdLinks();
    std::vector<SerialPortEntry> entries;
    char path[4096];
    for (int port = 1; port <= kMaxSerialPorts; ++port) {
        if (Link().GetSerialPortPath(port, path, int(sizeof path)) != 1)
            break;
        SerialPortEntry entry;
        entry.number = port;
        entry.path = QString::fromLocal8Bit(path);
        const auto link = links.constFind(DeviceOf(entry.path));
        entry.stableName = link != links.constEnd() ? *link : entry.path;
        if (link != links.constEnd())
            entry.byIdName = QFileInfo(*link).fileName();
        entry.accessible = MayOpen(entry.path);
        entries.push_back(entry);
    }
    return entries;
}

QString SerialPortText(const SerialPortEntry& entry) {
    QString text = QStringLiteral("COM%1 (%2").arg(entry.number).arg(entry.path);
    if (!entry.byIdName.isEmpty())
        text += QStringLiteral(", ") + entry.byIdName;
    if (!entry.accessible)
        text += QStringLiteral(", no access");
    return text + QLatin1Char(')');
}

QString SerialDeviceName(const QString& stableName) {
    if (QFileInfo(stableName).absolutePath() == QDir(ByIdFolder()).absolutePath())
        return QFileInfo(stableName).fileName();
    return stableName;
}
