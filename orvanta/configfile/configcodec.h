#pragma once
// The configuration lines of a configuration file: the configuration image written as one
// line per key (an array key one line per index), and a file's lines applied to an image.
// Both work on bytes; the caller reads and writes the file.

#include <cstdint>
#include <string>
#include <string_view>

// Appends the 1074 configuration lines of the 10680-byte image, each ended by CR LF. A "|" in
// a name is left out, since it would end the name when the file is read.
void WriteConfigFile(const uint8_t* image, std::string& out);

// Applies every configuration line of text to the 10680-byte image. Lines that begin with no
// key, values that cannot be read and array lines with an index outside the key's lines
// change nothing; no byte that no key names ever changes.
void ReadConfigFile(std::string_view text, uint8_t* image);
