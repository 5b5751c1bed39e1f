#pragma once
// Text that came from outside (a relay's answer, another program's name) as it is put into an
// error text: every byte outside printable ASCII, and the backslash, shown as an escape
// ("\x1b", "\\"), so that no terminal or log that prints the error acts on it, and a long one
// cut with "...".

#include <cstddef>
#include <string>
#include <string_view>

namespace halvoranlink {

// The most characters shown of an outside text, its escapes counted as they are shown.
inline constexpr size_t kOutsideTextShown = 64;

// bytes as shown: printable ASCII as it stands, any other byte as \xHH (lower-case hex), the
// backslash as \\; cut before the escape or character that would pass kOutsideTextShown, with
// "..." after the cut.
std::string ShownOutsideText(std::string_view bytes);

}  // namespace halvoranlink
