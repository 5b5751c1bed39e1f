#pragma once
// The serial ports the connection dialog offers: the link library's port table, each entry with
// the stable name of its device and whether the user may open it.
//
// A port number is only a position in the table, which changes as adaptors come and go; the
// stable name tells the device itself: the link in the by-id folder that points at it (udev
// names each USB serial adaptor there by its maker, model and serial number), else its path.
// The by-id folder is /dev/serial/by-id; the environment variable HALVORANLINK_SERIAL_BY_ID
// names another (tests, like HALVORANLINK_SERIAL_PORTS for the table).

#include <QString>
#include <vector>

class QFontMetrics;

struct SerialPortEntry {
    int number = 0;          // the library's port number (the COM number)
    QString path;            // the device's path as the table lists it
    QString byIdName;        // file name of the by-id link pointing at the device; empty when none
    QString stableName;      // full path of that link, else the path
    bool accessible = true;  // false: the user may not open the device to read and write it
};

// The library's table as it is now, entry by entry.
std::vector<SerialPortEntry> ReadSerialPorts();
// The entry's text in a port list: "COM<n> (<path>[, <by-id name>][, no access])".
QString SerialPortText(const SerialPortEntry& entry);
// How a device is named to the user: the by-id link's file name, else the path.
QString SerialDeviceName(const QString& stableName);
// What tells a device apart from others of its maker and model, for a narrow list: the serial
// number in its by-id name ("usb-FTDI_FT232R_USB_UART_A10K3QZP-if00-port0" gives "A10K3QZP"),
// with the interface and the port where they are not the first; any other name whole.
QString SerialDeviceTag(const QString& name);

// The texts of a closed port list, which fit width as the metrics measure them: the tag is
// cut in its middle where the whole does not fit, so that the number and the mark show.
// An entry: "COM<n> <tag>[, no access]", its tag the by-id name's, else the path.
QString SerialPortClosedText(const SerialPortEntry& entry, const QFontMetrics& metrics, int width);
// A port chosen that is not there: "<tag>: not present".
QString MissingPortClosedText(const QString& tag, const QFontMetrics& metrics, int width);
