/*
 * Judges and trims modem text held in plain strings: AppendModemText collects bytes and
 * TakeWholeResponse hands them over, and since neither locks, callers sharing one string between
 * threads must hold their own lock.
 */
#include "halvoranlink/transport/modemtext.h"

#include <cctype>
#include <cstring>

namespace halvoranlink {

bool IsDialableNumber(const char* number) {
    if (number == nullptr || *number == '\0')
        return false;
    for (const char* c = number; *c != '\0'; ++c)
        if (!std::isdigit(static_cast<unsigned char>(*c)) &&
            std::strchr(" *#,WPT+-()", *c) == nullptr)
            return false;
    return true;
}

std::string UndialableCause(const char* number) {
    if (number == nullptr || *number == '\0')
        return "no number to dial";
    return "a phone number holds only digits, blanks and * # , W P T + - ( )";
}

std::string WithoutAll(std::string text, std::string_view what) {
    // An empty what matches everywhere and erases nothing, so the loop below would never end.
    if (what.empty())
        return text;
    // The search resumes at the cut, so a match formed across it stays: "AATT" without "AT" leaves
    // "AT".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
    return text;
}

std::string WithoutLineEnds(std::string text) {
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

bool BeginsWith(std::string_view text, std::string_view with) {
    return text.substr(0, with.size()) == with;
}

void AppendModemText(std::string& text, const uint8_t* bytes, size_t size) {
    if (size >= kModemTextLimit) {
        text.assign(reinterpret_cast<const char*>(bytes + size - kModemTextLimit), kModemTextLimit);
        return;
    }
    // Here size is below the limit, so the erase never exceeds text: 4000 held plus 200 new drops
    // the oldest 104.
    if (text.size() + size > kModemTextLimit)
        text.erase(0, text.size() + size - kModemTextLimit);
    text.append(reinterpret_cast<const char*>(bytes), size);
}

std::optional<std::string> TakeWholeResponse(std::string& text) {
    if (text.find('\r') == std::string::npos)
        return std::nullopt;
    std::string response;
    response.swap(text);
    return response;
}

}  // namespace halvoranlink
