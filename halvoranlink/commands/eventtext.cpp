/*
 * Turns records of the panel's event log into display text. Eight raw bytes are decoded into a
 * record, its code is looked up in the CID table, and the placeholders of the text found there are
 * filled from the record's two parameters, with element names taken from CFG. The time is
 * formatted separately, and a log line joins both parts. The selected language is shared by all
 * callers and applies to records formatted after it is set.
 */
#include "halvoranlink/commands/eventtext.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "paneldata/cidevents.h"
#include "paneldata/fields.h"
#include "paneldata/languagetexts.h"
#include "paneldata/structures.h"

namespace halvoranlink {

namespace {

namespace pd = paneldata;
namespace cf = paneldata::cfg;

std::atomic<int> eventTextLanguage{pd::kLangEnglish};

constexpr int kTextNoMoreEvents = 243;
constexpr int kTextInvalidTime = 636;
constexpr int kTextInvalidEvent = 635;
constexpr int kTextUnrecognized = 825;
constexpr size_t kNameLength = 16;

// Codes whose text names only the second parameter: substitution starts with it.
constexpr uint16_t kSecondParameterCodes[] = {
    1341, 3341, 4008, 8008, 1120, 3120, 8004, 4022, 8022, 4023, 8023, 1143, 3143, 1336, 3336, 1145,
    3145, 1121, 3121, 1110, 3110, 1100, 3100, 1323, 3323, 1375, 3375, 4025, 8025, 4026, 8026, 4028,
    8028,
};

// The configuration's names of one kind of element and the text of an unnamed one.
struct NameTable {
    // Start in CFG of the first name; the names follow each other at steps of kNameLength bytes.
    uint32_t offset;
    int count;
    // Number of the panel text that carries the element's number in place of "%d".
    int numberText;
};
constexpr NameTable kAreaNames{cf::area_name, 4, 94};
constexpr NameTable kOutputNames{cf::output_name, 16, 89};
constexpr NameTable kZoneNames{cf::zone_name, 32, 95};
constexpr NameTable kUserNames{cf::user_name, 32, 96};

// The panel texts are our own tables; still, only their first "%d" is ever filled.
std::string WithNumber(const char* pattern, int value) {
    std::string text = pattern;
    const size_t at = text.find("%d");
    // A text without "%d" comes back unchanged, so the number is then not shown.
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(value));
    return text;
}

// Element number counted from 1; a number outside the table has no name.
std::string ElementName(const NameTable& table, int number) {
    if (number < 1 || number > table.count)
        return {};
    // Number 3 starts 2 * 16 = 32 bytes after the table's offset.
    const uint32_t offset = table.offset + uint32_t(number - 1) * kNameLength;
    if (!pd::StructRangeValid(cf::kNo, offset, kNameLength))
        return {};
    const char* name = reinterpret_cast<const char*>(pd::StructBuffer(cf::kNo) + offset);
    // A name that fills all 16 bytes has no terminating zero, so the length is bounded here.
    return std::string(name, strnlen(name, kNameLength));
}

std::string NamedElement(const NameTable& table, int number, int language) {
    const std::string numbered = WithNumber(pd::LanguageText(language, table.numberText), number);
    const std::string name = ElementName(table, number);
    // An element without a name, or whose name merely repeats the numbered text, gets the numbered
    // text alone.
    if (name.empty() || name == numbered)
        return numbered;
    // Hebrew texts are stored in logical order, so the brackets are mirrored.
    if (language == pd::kLangHebrew)
        return numbered + " )" + name + "(";
    return numbered + " (" + name + ")";
}

std::string ChannelText(int channel, int language) {
    switch (channel) {
        case 2: return pd::LanguageText(language, 600);
        case 3: return pd::LanguageText(language, 47);
        case 9: return pd::LanguageText(language, 679);
        default: return pd::LanguageText(language, 57);
    }
}

std::string ModuleText(int module, int language) {
    constexpr int kModuleTexts[] = {4, 818, 819};
    if (module >= 0 && module < 3)
        return pd::LanguageText(language, kModuleTexts[module]);
    // A module outside 0..2 has no text of its own and shows as its bare number.
    return std::to_string(module);
}

// The first placeholder present in work, in order of preference, with its replacement.
bool FindReplacement(const std::string& work, int pass, const EventLogRecord& record,
                     int language, size_t& at, std::string& replacement) {
    // The first pass offers parameter 1 and the second parameter 2; %Z, %Y and %M take parameter 2
    // in either pass.
    const int value = pass == 0 ? record.parameter1 : record.parameter2;
    const int second = record.parameter2;
    static const char* const kOrder[] = {"%A", "%O", "%Z", "%U", "%Y", "%M", "%s", "%d"};
    // The order of the tags decides, not their position in the text: with "%d" ahead of "%U", the
    // user is filled first and the number is left for the next pass.
    for (const char* tag : kOrder) {
        // An area comes only from parameter 1, so the second pass leaves %A alone.
        if (std::strcmp(tag, "%A") == 0 && pass != 0)
            continue;
        at = work.find(tag);
        if (at == std::string::npos)
            continue;
        switch (tag[1]) {
            case 'A': replacement = NamedElement(kAreaNames, value, language); break;
            case 'O': replacement = NamedElement(kOutputNames, value, language); break;
            case 'Z': replacement = NamedElement(kZoneNames, second, language); break;
            case 'U': replacement = NamedElement(kUserNames, value, language); break;
            case 'Y': replacement = ChannelText(second, language); break;
            case 'M': replacement = ModuleText(second, language); break;
            default: replacement = std::to_string(value); break;
        }
        return true;
    }
    return false;
}

std::string SubstitutePlaceholders(std::string work, const EventLogRecord& record, int language) {
    const uint16_t* end = std::end(kSecondParameterCodes);
    // Starting at pass 1 leaves a single substitution, made with parameter 2; other codes get up
    // to two. For code 1130 with parameters 2 and 5, a text holding %A and %Z gets area 2 in the
    // first pass and zone 5 in the second.
    int pass = std::find(std::begin(kSecondParameterCodes), end, record.code) != end ? 1 : 0;
    for (; pass < 2 && record.code != 0; ++pass) {
        size_t at = 0;
        std::string replacement;
        if (!FindReplacement(work, pass, record, language, at, replacement))
            break;
        // Each tag is two characters long, whatever the length of its replacement.
        work.replace(at, 2, replacement);
    }
    return work;
}

std::string TimeText(uint32_t seconds) {
    const std::time_t time = std::time_t(seconds);
    std::tm fields{};
    // The seconds are broken down as they stand, with no time zone applied; a failed conversion
    // gives an empty time.
    if (gmtime_r(&time, &fields) == nullptr)
        return {};
    const bool dayFirst = pd::ReadU32(cf::kNo, cf::alt_flags_date_format) == 1;
    char text[kEventTextSize];
    // tm_mon counts from 0 and tm_year from 1900, hence the additions. 86400 seconds gives
    // "02.01.1970  00:00:00" with the day first and "01.02.1970  00:00:00" otherwise.
    std::snprintf(text, sizeof text, "%02d.%02d.%04d  %02d:%02d:%02d",
                  dayFirst ? fields.tm_mday : fields.tm_mon + 1,
                  dayFirst ? fields.tm_mon + 1 : fields.tm_mday, fields.tm_year + 1900,
                  fields.tm_hour, fields.tm_min, fields.tm_sec);
    return text;
}

void CopyText(const std::string& text, char* out) {
    // Longer text is cut to leave room for the zero, so out must offer kEventTextSize bytes for
    // the longest case.
    const size_t length = std::min(text.size(), kEventTextSize - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

}  // namespace

int GetEventTextLanguage() { return eventTextLanguage.load(); }

// A language outside 0..kLanguageCount-1 is refused and the previous one stays in force.
bool SetEventTextLanguage(int language) {
    if (language < 0 || language >= pd::kLanguageCount)
        return false;
    eventTextLanguage.store(language);
    return true;
}

// False means a null argument or a hidden record, and both buffers are then untouched. In the
// other cases both are filled, even for a code that cannot be explained.
bool FormatEventLogRecord(const EventLogRecord* record, char* timeText, char* eventText) {
    if (record == nullptr || timeText == nullptr || eventText == nullptr ||
        record->code == kHiddenRecordCode)
        return false;
    // Read once, so a language change on another thread cannot mix two languages within one
    // record.
    const int language = GetEventTextLanguage();
    const uint16_t code = record->code;
    // Tested ahead of the range check, so this code gets its own text even if it lies outside
    // 1000..9999.
    if (code == kEmptyRecordCode) {
        CopyText("", timeText);
        CopyText(pd::LanguageText(language, kTextNoMoreEvents), eventText);
        return true;
    }
    if (code < 1000 || code > 9999) {
        CopyText(pd::LanguageText(language, kTextInvalidTime), timeText);
        CopyText(pd::LanguageText(language, kTextInvalidEvent), eventText);
        return true;
    }
    const pd::CidEvent* entry = pd::FindCidEvent(code);
    if (entry == nullptr) {
        // A four-digit code that the table lacks shows its number where the time would stand, such
        // as "CID = 1000".
        CopyText("CID = " + std::to_string(code), timeText);
        CopyText(pd::LanguageText(language, kTextUnrecognized), eventText);
        return true;
    }
    CopyText(TimeText(record->time), timeText);
    CopyText(SubstitutePlaceholders(pd::LanguageText(language, entry->textNo), *record, language),
             eventText);
    return true;
}

int EventLineFlags(uint16_t code) {
    const pd::CidEvent* entry = pd::FindCidEvent(code);
    if (entry == nullptr)
        return 0x20;
    // The category is sign-extended: 0x05 stays 5, while 0xF0 becomes 0xFFFFFFF0 and so already
    // carries the top bit.
    uint32_t flags = uint32_t(int32_t(int8_t(entry->category)));
    const int hundreds = code / 100;
    const int thousands = code / 1000;
    // The top bit is added for 34xx and for 1xxx and 4xxx except 14xx: 3401, 1130 and 4008 get it
    // here, 1401 and 3130 do not.
    if (hundreds == 34 || (hundreds != 14 && (thousands == 1 || thousands == 4)))
        flags |= 0x80000000u;
    return int(flags);
}

// No line comes back for a hidden record, so a caller must test the result before using it.
std::optional<std::string> EventLogLine(const EventLogRecord& record) {
    char timeText[kEventTextSize];
    char eventText[kEventTextSize];
    if (!FormatEventLogRecord(&record, timeText, eventText))
        return std::nullopt;
    const size_t timeLength = std::strlen(timeText);
    const size_t eventLength = std::strlen(eventText);
    std::string line;
    // The 3 is the length of " - ".
    line.reserve(timeLength + 3 + eventLength);
    line.append(timeText, timeLength).append(" - ").append(eventText, eventLength);
    return line;
}

// Reads eight bytes, which the caller must provide: the time in 0..3, the code in 4..5 and one
// byte for each parameter. Nothing is checked here; FormatEventLogRecord sorts out unusable codes.
EventLogRecord DecodeEventLogRecord(const uint8_t* bytes) {
    EventLogRecord record;
    record.time = pd::Load32(bytes);
    record.code = pd::Load16(bytes + 4);
    record.parameter1 = bytes[6];
    record.parameter2 = bytes[7];
    return record;
}

}  // namespace halvoranlink
