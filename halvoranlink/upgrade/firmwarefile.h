#pragma once
// Reading a firmware or voice-map file into memory, at most maxSize bytes of it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace halvoranlink {

// Fills image with the first min(file length, maxSize) bytes of path. Returns kUpgradeDone,
// or kUpgradeFileError with the last error set: 196 when the file cannot be opened or is not
// a regular file (a named pipe, a device), else code -1 with the system's message of the
// failure ("Is a directory" for a folder).
int ReadFirmwareFile(const char* path, size_t maxSize, std::vector<uint8_t>& image);

}  // namespace halvoranlink
