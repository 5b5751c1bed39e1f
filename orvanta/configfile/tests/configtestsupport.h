#pragma once
// Small helpers of the configuration-file tests: images, repeated texts and the lines of a
// written file.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "paneldata/structures.h"

struct CfgImage {
    uint8_t bytes[paneldata::kCfgSize];
    explicit CfgImage(uint8_t fill = 0) { std::memset(bytes, fill, sizeof bytes); }
    void Put32(uint32_t offset, uint32_t value) { paneldata::Store32(bytes + offset, value); }
    void PutText(uint32_t offset, const char* text) { std::memcpy(bytes + offset, text, std::strlen(text)); }
};

inline std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// The lines of text split at CR LF; a text not ended by CR LF gives a last line "<no CR LF>".
inline std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start != text.size())
        lines.push_back("<no CR LF>");
    return lines;
}

// The first line that begins with prefix, or an empty text.
inline std::string LineStarting(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            return line;
    return {};
}
