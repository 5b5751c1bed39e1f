/*
 * Writes the device-list lines of a configuration file, applies them to a set of lists, and counts
 * how many of their bytes match a set of lists. Applying and counting share ForEachDeviceElement,
 * which finds the lines, splits them at the bars and hands each readable element with its index to
 * a visitor. Both therefore accept and skip exactly the same elements. Lines of other kinds are
 * passed over, so the text of the whole file can be given.
 */
#include "orvanta/configfile/devicelistlines.h"

#include <array>
#include <cstdint>
#include <optional>

#include "orvanta/configfile/confignumbers.h"

namespace {

enum class DeviceLine { kRadioZones, kRadioOutputs, kPendants, kKeypads, kKeypadTypes };

struct DeviceLineKind {
    DeviceLine line;
    std::string_view key;  // "=" included
    int count;
};

// WriteDeviceListLines picks keys by position, so the order here must stay in step with it. Each
// count also bounds the indexes a visitor receives.
constexpr std::array<DeviceLineKind, 5> kDeviceLines = {{
    {DeviceLine::kRadioZones, "radio_zones_list=", paneldata::kRadioZoneCount},
    {DeviceLine::kRadioOutputs, "radio_outputs_list=", paneldata::kRadioOutputCount},
    {DeviceLine::kPendants, "radio_pendants_list=", paneldata::kPendantCount},
    {DeviceLine::kKeypads, "keypads_list=", paneldata::kKeypadListCount},
    {DeviceLine::kKeypadTypes, "keypads_type=", paneldata::kKeypadListCount},
}};

// One element of a device-list line as read: three identifier bytes, or a keypad type.
struct DeviceElement {
    DeviceLine line;
    int index;
    uint8_t bytes[3];
    int64_t type;
};

// Being a template, this returns a const pointer for const lists and a writable one otherwise.
// Keypad types have no identifier, so callers handle that line before coming here.
template <class Lists>
auto* IdOf(Lists& lists, DeviceLine line, int index) {
    switch (line) {
    case DeviceLine::kRadioZones: return &lists.radioZones.ids[index];
    case DeviceLine::kRadioOutputs: return &lists.radioOutputs.ids[index];
    case DeviceLine::kPendants: return &lists.pendants.ids[index];
    default: return &lists.keypads.keypads[index].id;
    }
}

// "%02X%02X%02X" or "%d" at the start of the element's text.
bool ReadElement(std::string_view text, DeviceElement* element) {
    if (element->line == DeviceLine::kKeypadTypes) {
        const auto type = ReadDecimalNumber(text);
        // ReadDecimalNumber returns out-of-range numbers as clamped values, which are rejected
        // here.
        if (!type || *type < INT32_MIN || *type > INT32_MAX)
            return false;
        element->type = *type;
        return true;
    }
    // Each pass takes up to two digits and continues behind them. "A1B|" gives A1 and B, then
    // fails at the bar, so a short identifier is dropped whole and cannot borrow digits from the
    // next element.
    for (uint8_t& byte : element->bytes) {
        size_t used = 0;
        const auto value = ReadHexByte(text, &used);
        if (!value)
            return false;
        byte = *value;
        text.remove_prefix(used);
    }
    return true;
}

// Calls visit for every element of every device-list line of text that can be read.
template <class Visit>
void ForEachDeviceElement(std::string_view text, Visit&& visit) {
    TextLines lines(text);
    std::string_view line;
    while (lines.Next(&line)) {
        for (const DeviceLineKind& kind : kDeviceLines) {
            if (!line.starts_with(kind.key))
                continue;
            std::string_view rest = line.substr(kind.key.size());
            for (int i = 0; i < kind.count && !rest.empty(); ++i) {
                DeviceElement element{kind.line, i, {}, 0};
                if (ReadElement(rest, &element))
                    visit(element);
                // Moving on to the next bar whether or not the element was read keeps the index
                // equal to the position on the line.
                const size_t bar = rest.find('|');
                rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
            }
        }
    }
}

// The leading zero matters: bytes 01, 02, 03 written as "123" would read back as 12 and 3 with no
// third byte.
void AppendHexByte(std::string& out, uint8_t byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0xF]);
}

// stride is the distance in bytes from one identifier to the next, which lets the same loop walk a
// plain identifier array or identifiers embedded in larger records.
void AppendIds(std::string& out, std::string_view key, const paneldata::DeviceId* ids, int count,
               size_t stride) {
    out.append(key);
    const auto* p = reinterpret_cast<const uint8_t*>(ids);
    for (int i = 0; i < count; ++i, p += stride) {
        for (int b = 0; b < 3; ++b)
            AppendHexByte(out, p[b]);
        out.push_back('|');
    }
    out.append("\r\n");
}

bool AnyNonZero(const uint8_t bytes[3]) {
    return bytes[0] != 0 || bytes[1] != 0 || bytes[2] != 0;
}

}  // namespace

void WriteDeviceListLines(const ConfigDeviceLists& lists, std::string& out) {
    AppendIds(out, kDeviceLines[0].key, lists.radioZones.ids, paneldata::kRadioZoneCount, 3);
    AppendIds(out, kDeviceLines[1].key, lists.radioOutputs.ids, paneldata::kRadioOutputCount, 3);
    AppendIds(out, kDeviceLines[2].key, lists.pendants.ids, paneldata::kPendantCount, 3);
    // Stepping by the whole record passes over the other keypad data; the types follow on a line
    // of their own, in the same keypad order.
    AppendIds(out, kDeviceLines[3].key, &lists.keypads.keypads[0].id, paneldata::kKeypadListCount,
              sizeof(paneldata::KeypadIdRecord));
    out.append(kDeviceLines[4].key);
    for (const paneldata::KeypadIdRecord& keypad : lists.keypads.keypads) {
        AppendDecimal(out, keypad.type);
        out.push_back('|');
    }
    out.append("\r\n");
}

// Flags are only ever raised, so those the caller set beforehand stay set. A readable element is
// enough for radio zones and outputs, even if it is all zeros. Pendants and keypads need a nonzero
// identifier byte or, for keypads, a type other than kNoKeypad.
void ApplyDeviceListLines(std::string_view text, ConfigDeviceLists& lists, ConfigDeviceListFlags& flags) {
    ForEachDeviceElement(text, [&](const DeviceElement& e) {
        switch (e.line) {
        case DeviceLine::kRadioZones: flags.radioZones = true; break;
        case DeviceLine::kRadioOutputs: flags.radioOutputs = true; break;
        case DeviceLine::kPendants: flags.pendants |= AnyNonZero(e.bytes); break;
        case DeviceLine::kKeypads: flags.keypads |= AnyNonZero(e.bytes); break;
        case DeviceLine::kKeypadTypes:
            lists.keypads.keypads[e.index].type = uint8_t(e.type);
            flags.keypads |= e.type != paneldata::kNoKeypad;
            // A type element carries no identifier, so it must not reach the store below.
            return;
        }
        paneldata::DeviceId* id = IdOf(lists, e.line, e.index);
        for (int b = 0; b < 3; ++b)
            id->bytes[b] = e.bytes[b];
    });
}

// Each comparison adds 0 or 1, so an identifier contributes up to three and a keypad type at most
// one. Elements that cannot be read add nothing, and a line that occurs twice is counted twice.
int CountMatchingDeviceBytes(std::string_view text, const ConfigDeviceLists& lists) {
    int count = 0;
    ForEachDeviceElement(text, [&](const DeviceElement& e) {
        if (e.line == DeviceLine::kKeypadTypes) {
            count += lists.keypads.keypads[e.index].type == e.type;
            return;
        }
        const paneldata::DeviceId* id = IdOf(lists, e.line, e.index);
        for (int b = 0; b < 3; ++b)
            count += id->bytes[b] == e.bytes[b];
    });
    return count;
}
