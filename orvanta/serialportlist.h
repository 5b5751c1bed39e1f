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
