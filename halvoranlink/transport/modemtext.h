#pragma once
// Texts of the modem dialogue: the telephone numbers that may be dialled, the response text
// the receive thread collects in command mode, and the small edits the dialogue makes to a
// response before it judges it. Pure functions, tested and fuzzed alone.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace halvoranlink {

// Only digits, blanks and * # , W P T + - ( ) may follow "ATDT"; anything else (a carriage
// return or ';' above all) would add commands of its own. An empty number dials nothing.
bool IsDialableNumber(const char* number);
// Why a number that is not dialable is refused: "no number to dial", or what a number may hold.
std::string UndialableCause(const char* number);

// text with every occurrence of what deleted.
std::string WithoutAll(std::string text, std::string_view what);
// text with every carriage return and line feed deleted.
std::string WithoutLineEnds(std::string text);
bool BeginsWith(std::string_view text, std::string_view with);

// The response text keeps at most this many of the newest bytes (a modem that talks without
// end cannot fill the memory).
inline constexpr size_t kModemTextLimit = 4096;
void AppendModemText(std::string& text, const uint8_t* bytes, size_t size);
// Once text holds a carriage return, all of it is the response and text is emptied.
std::optional<std::string> TakeWholeResponse(std::string& text);

}  // namespace halvoranlink
