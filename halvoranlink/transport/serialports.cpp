/*
 * Builds the numbered list of serial devices and looks port numbers up in it. The table is made
 * afresh on each call from the environment and the device folder, so a number can name another
 * device once one is plugged in or removed. Entries set by hand come first and are not checked for
 * existence; scanned ones follow, family by family.
 */
#include "halvoranlink/transport/serialports.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/linkerror.h"

namespace halvoranlink {

namespace {

namespace fs = std::filesystem;

// The devices <folder>/<prefix><number>, in numeric order.
std::vector<std::string> DevicesOfFamily(const std::string& folder, const std::string& prefix) {
    std::vector<std::pair<long, std::string>> found;
    std::error_code error;
    // With the error code given, a folder that cannot be opened yields an empty range, not an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string digits = name.substr(prefix.size());
        // Keeps a name like ttySAC0 out of the ttyS family: its rest, AC0, is not a number.
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        found.emplace_back(std::strtol(digits.c_str(), nullptr, 10), entry.path().string());
    }
    // The number is the first key, so ttyUSB2 comes before ttyUSB10; a sort by path would reverse
    // them.
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& device : found)
        paths.push_back(std::move(device.second));
    return paths;
}

// A /dev/ttyS<n> whose UART type the kernel knows (type 0 = no UART behind it).
bool HasRealUart(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    // Only the file name counts: devices from another folder are still looked up under /sys. A
    // missing or unreadable type counts as no UART.
    std::ifstream type("/sys/class/tty/" + name + "/type");
    int value = 0;
    return static_cast<bool>(type >> value) && value != 0;
}

// The device a path names, links followed; the path itself when it names nothing.
std::string CanonicalPath(const std::string& path) {
    std::error_code error;
    const fs::path canonical = fs::canonical(path, error);
    return error ? path : canonical.string();
}

}  // namespace

std::vector<std::string> SerialPortTable() {
    return SerialPortTable("/dev");
}

std::vector<std::string> SerialPortTable(const std::string& deviceFolder) {
    std::vector<std::string> table;
    if (const char* fixed = std::getenv("HALVORANLINK_SERIAL_PORTS")) {
        std::string list = fixed;
        size_t start = 0;
        while (start <= list.size()) {
            const size_t end = std::min(list.find(':', start), list.size());
            // Empty entries are skipped: a::b gives a and b. With no colon left, end is the list's
            // size and the next start lies beyond it, which ends the loop.
            if (end > start)
                table.push_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    // A device listed by hand (perhaps by another name, a by-id link) is not listed again.
    std::vector<std::string> listed;
    for (const std::string& path : table)
        listed.push_back(CanonicalPath(path));
    // Compares with the hand-set entries only; a path written twice in that list stays in the
    // table twice.
    auto add = [&](std::string path) {
        if (std::find(listed.begin(), listed.end(), CanonicalPath(path)) == listed.end())
            table.push_back(std::move(path));
    };
    for (const char* family : {"ttyUSB", "ttyACM"})
        for (std::string& path : DevicesOfFamily(deviceFolder, family))
            add(std::move(path));
    for (std::string& path : DevicesOfFamily(deviceFolder, "ttyS"))
        if (HasRealUart(path))
            add(std::move(path));
    return table;
}

std::string SerialPortPath(int port) {
    if (port < 1)
        return {};
    // One snapshot serves both the range check and the access; port 1 is table[0].
    const std::vector<std::string> table = SerialPortTable();
    return static_cast<size_t>(port) <= table.size() ? table[port - 1] : std::string();
}

}  // namespace halvoranlink

extern "C" int GetSerialPortPath(int port, char* buffer, int size) {
    const std::string path = halvoranlink::SerialPortPath(port);
    if (path.empty())
        return 0;
    halvoranlink::CopyTextOut(path, buffer, size);
    return 1;
}
