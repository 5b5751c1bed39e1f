#pragma once
// The serial port table: port number n (1 = first) is entry n - 1. First the device paths in
// HALVORANLINK_SERIAL_PORTS (colon-separated), then the serial devices present: /dev/ttyUSB*,
// /dev/ttyACM*, then /dev/ttyS* backed by a real UART, each family in numeric order. A device
// found by the scan that the list already names (by its path or through a link to it) is not
// listed again.

#include <string>
#include <vector>

namespace halvoranlink {

std::vector<std::string> SerialPortTable();
// The same with the devices scanned in deviceFolder in place of /dev.
std::vector<std::string> SerialPortTable(const std::string& deviceFolder);
// The path of port number n; empty when there is no such entry.
std::string SerialPortPath(int port);

}  // namespace halvoranlink
