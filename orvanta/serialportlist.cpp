#include "orvanta/serialportlist.h"

#include <errno.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHash>
#include <QRegularExpression>

#include "orvanta/platform/linklibrary.h"

namespace {

// The serial port table is read until its first missing entry, at most this far.
constexpr int kMaxSerialPorts = 255;
const QString kNoAccessMark = QStringLiteral(", no access");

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
        text += kNoAccessMark;
    return text + QLatin1Char(')');
}

QString SerialDeviceName(const QString& stableName) {
    if (QFileInfo(stableName).absolutePath() == QDir(ByIdFolder()).absolutePath())
        return QFileInfo(stableName).fileName();
    return stableName;
}

QString SerialDeviceTag(const QString& name) {
    // udev names a USB serial device <bus>-<maker>_<model>[_<serial>]-if<NN>[-port<N>].
    static const QRegularExpression byId(QStringLiteral("^[^-]+-(.+)-if(\\d+)(?:-port(\\d+))?$"));
    const QRegularExpressionMatch match = byId.match(name);
    if (!match.hasMatch())
        return name;
    const QString serial = match.captured(1);
    QString tag = serial.mid(serial.lastIndexOf(QLatin1Char('_')) + 1);
    if (match.captured(2).toInt() != 0)
        tag += QStringLiteral("-if") + match.captured(2);
    if (match.captured(3).toInt() != 0)
        tag += QStringLiteral("-port") + match.captured(3);
    return tag.isEmpty() ? name : tag;
}

namespace {

// before + tag + after, the tag cut in its middle so that the whole fits width.
QString FitTag(const QString& before, const QString& tag, const QString& after,
               const QFontMetrics& metrics, int width) {
    const int room = width - metrics.horizontalAdvance(before + after);
    return before + metrics.elidedText(tag, Qt::ElideMiddle, room) + after;
}

}  // namespace

QString SerialPortClosedText(const SerialPortEntry& entry, const QFontMetrics& metrics, int width) {
    const QString tag = entry.byIdName.isEmpty() ? entry.path : SerialDeviceTag(entry.byIdName);
    return FitTag(QStringLiteral("COM%1 ").arg(entry.number), tag,
                  entry.accessible ? QString() : kNoAccessMark, metrics, width);
}

QString MissingPortClosedText(const QString& tag, const QFontMetrics& metrics, int width) {
    return FitTag(QString(), tag, QStringLiteral(": not present"), metrics, width);
}
