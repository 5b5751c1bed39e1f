/*
 * Turns raw answer words into display texts. Battery and radio texts use fixed formats; GSM and
 * Ethernet texts take their formats from the panel's language texts, which PanelFormat checks
 * before Format passes them to printf. The finished parts are stripped of blanks and joined with
 * commas. No state is kept between calls.
 */
#include "halvoranlink/info/infotexts.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "paneldata/gsmstatus.h"
#include "paneldata/languagetexts.h"

namespace halvoranlink {

namespace {

constexpr int kRssiText = 603;
constexpr int kProviderText = 604;
constexpr int kStatusText = 605;
constexpr int kIpText = 606;
constexpr int kMaskText = 607;
constexpr int kGatewayText = 608;
constexpr uint32_t kFastRadioBit = 1u << 31;

__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The first vsnprintf only measures and uses up args, so the second pass needs its own copy.
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    // An empty result and a formatting error (negative length) both give an empty string. The
    // extra character is room for the terminator, cut off again afterwards.
    if (length > 0) {
        text.resize(size_t(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(size_t(length));
    }
    va_end(again);
    return text;
}

// A format of the panel texts in language; the English one when a translation does not take
// the same arguments, so a text can never read arguments it was not given.
const char* PanelFormat(int language, int number, const char* conversions) {
    const char* text = paneldata::LanguageText(language, number);
    if (FormatHasConversions(text, conversions))
        return text;
    // The English text is returned unchecked, so its conversions must match those the caller
    // names.
    return paneldata::LanguageText(paneldata::kLangEnglish, number);
}

// Splits the word from the top byte down: 0xC0A80001 gives 192, 168, 0, 1.
std::string AddressText(int language, int number, uint32_t word) {
    return StripBlanks(Format(PanelFormat(language, number, "dddd"), int(word >> 24),
                              int((word >> 16) & 0xFF), int((word >> 8) & 0xFF), int(word & 0xFF)));
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Skips the flags, width and precision of a conversion; false at '*'.
bool SkipFieldSpec(const char*& p) {
    // strchr also finds the terminating zero, so without the first test the loop would run past
    // the end of the format.
    while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr)
        ++p;
    while (*p >= '0' && *p <= '9')
        ++p;
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
    }
    // Leaves p on the conversion letter. Length modifiers are not skipped, so "%ld" does not pass
    // as "d".
    return *p != '*';
}

}  // namespace

std::string BatteryVoltageText(uint32_t raw) {
    // Wide enough that no reading can overflow.
    const uint64_t millivolts = uint64_t(raw) * 1373 / 100;
    // Hundredths are cut, not rounded: raw 500 gives 6865 millivolts and "6.86 V".
    return Format("%" PRIu64 ".%02d V", millivolts / 1000, int(millivolts % 1000 / 10));
}

std::string RfModuleText(uint32_t version, uint32_t frequencyWord) {
    // The baud flag must be masked off before the division; 86835 then reads as 868.35 MHz.
    const uint32_t frequency = frequencyWord & ~kFastRadioBit;
    const int baud = (frequencyWord & kFastRadioBit) != 0 ? 38400 : 21120;
    return Format("ver. %d.%d  %d.%02d MHz  %d baud", int(version >> 16), int(version & 0xFFFF),
                  int(frequency / 100), int(frequency % 100), baud);
}

std::string GsmModuleText(int language, int32_t rssi, const char* provider, uint32_t status) {
    // A name that fills its field has no terminator, so the read is bounded and the copy supplies
    // one for "%s".
    const std::string name(provider, strnlen(provider, kGsmProviderLength));
    const std::string rssiText = StripBlanks(Format(PanelFormat(language, kRssiText, "d"), rssi));
    const std::string providerText =
        StripBlanks(Format(PanelFormat(language, kProviderText, "s"), name.c_str()));
    const std::string statusText = StripBlanks(Format(PanelFormat(language, kStatusText, "s"),
                                                      paneldata::GetGsmStatusText(status)));
    return Format("%s, %s, %s", rssiText.c_str(), providerText.c_str(), statusText.c_str());
}

std::string EthernetText(int language, uint32_t ip, uint32_t mask, uint32_t gateway,
                         const uint8_t mac[6]) {
    const std::string ipText = AddressText(language, kIpText, ip);
    const std::string maskText = AddressText(language, kMaskText, mask);
    const std::string gatewayText = AddressText(language, kGatewayText, gateway);
    const std::string macText = StripBlanks(Format("MAC :%02X-%02X-%02X-%02X-%02X-%02X", mac[0],
                                                   mac[1], mac[2], mac[3], mac[4], mac[5]));
    return Format("%s, %s, %s, %s", ipText.c_str(), maskText.c_str(), gatewayText.c_str(),
                  macText.c_str());
}

std::string StripBlanks(const std::string& text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    // Stopping at first keeps a text of blanks alone from underflowing; it becomes empty.
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

bool FormatHasConversions(const char* format, const char* conversions) {
    if (format == nullptr || conversions == nullptr)
        return false;
    const char* expected = conversions;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%')
            continue;
        ++p;
        // p is on the second '%', which the loop then steps over, so it cannot start a conversion.
        if (*p == '%')
            continue;
        // SkipFieldSpec must run first, as it moves p to the letter the other tests read.
        // Returning at the terminator keeps the loop's ++p inside the string.
        if (!SkipFieldSpec(p) || *p == '\0' || *p == 'n' || *expected == '\0' ||
            *p != *expected)
            return false;
        ++expected;
    }
    // Too few conversions fail as well: "%d.%d" does not match "dddd".
    return *expected == '\0';
}

}  // namespace halvoranlink
