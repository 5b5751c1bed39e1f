// Arbitrary answer fields (as a panel may send them) and languages through the answer texts:
// every text stays within the longest answer a field can give, the provider name is never read
// beyond its field, and no format is left unfilled.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "halvoranlink/info/infotexts.h"
#include "paneldata/structures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // language, battery, RF version and word, GSM signal, status and provider, Ethernet
    constexpr size_t kNeeded = 1 + 4 * 6 + halvoranlink::kGsmProviderLength + 4 * 3 + 6;
    if (size < kNeeded)
        return 0;
    const int language = int(int8_t(data[0])) % 20;
    const uint8_t* p = data + 1;
    auto next = [&p] {
        const uint32_t v = paneldata::Load32(p);
        p += 4;
        return v;
    };
    const uint32_t battery = next(), version = next(), frequency = next();
    const int32_t rssi = int32_t(next());
    const uint32_t status = next();
    next();  // the GSM answer's spare word
    // The provider field exactly as large as the panel's, with nothing after it.
    const std::unique_ptr<char[]> provider(new char[halvoranlink::kGsmProviderLength]);
    std::memcpy(provider.get(), p, halvoranlink::kGsmProviderLength);
    p += halvoranlink::kGsmProviderLength;
    const uint32_t ip = next(), mask = next(), gateway = next();
    const std::string texts[] = {
        halvoranlink::BatteryVoltageText(battery),
        halvoranlink::RfModuleText(version, frequency),
        halvoranlink::GsmModuleText(language, rssi, provider.get(), status),
        halvoranlink::EthernetText(language, ip, mask, gateway, p)};
    for (const std::string& text : texts)
        if (text.size() > 200)
            __builtin_trap();
    // Only the provider name may bring a '%' into a text: no format reaches a text unfilled.
    if (texts[0].find('%') != std::string::npos || texts[1].find('%') != std::string::npos ||
        texts[3].find('%') != std::string::npos)
        __builtin_trap();
    return 0;
}
