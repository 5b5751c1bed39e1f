#pragma once
// The texts of the information answers, built from the answer fields as the panel stores them
// in STAT. Pure functions, so every format can be checked without a panel.

#include <cstdint>
#include <string>

namespace halvoranlink {

// Length of the provider name in the GSM answer (not terminated when it fills the field).
inline constexpr size_t kGsmProviderLength = 20;

// "%d.%02d V" from the raw battery reading (millivolts = raw x 1373 / 100).
std::string BatteryVoltageText(uint32_t raw);

// "ver. %d.%d  %d.%02d MHz  %d baud" from the version word and the frequency word.
std::string RfModuleText(uint32_t version, uint32_t frequencyWord);

// "RSSI:..., Prov:..., Stat:..." with the panel texts of language; provider holds at most
// kGsmProviderLength characters and ends at the first zero byte.
std::string GsmModuleText(int language, int32_t rssi, const char* provider, uint32_t status);

// "IP  :..., Mask:..., Gatw:..., MAC :..." with the panel texts of language; each address word
// has its first octet in the most significant byte.
std::string EthernetText(int language, uint32_t ip, uint32_t mask, uint32_t gateway,
                         const uint8_t mac[6]);

// text without its leading and trailing blanks.
std::string StripBlanks(const std::string& text);

// True when the printf format format has exactly the conversions of conversions, in order,
// one letter each (for instance "dddd"), and no '*' or %n.
bool FormatHasConversions(const char* format, const char* conversions);

}  // namespace halvoranlink
