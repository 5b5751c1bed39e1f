/*
 * Builds one array of string pointers per language from an included data file and gathers the
 * arrays in LanguageTexts, indexed first by language and then by text number. The compiler checks
 * the length of each array, because LanguageText applies the single limit kLanguageTextCount to
 * every language. The texts are constants with static storage, so a returned pointer stays valid
 * and must not be freed.
 */
#include "paneldata/languagetexts.h"

#include <iterator>

namespace paneldata {

namespace {

// Each table is one data file in texts/, which a translation replaces without touching code.

const char* const kEnglish[] = {
#include "paneldata/texts/english.inc"
};
const char* const kFrench[] = {
#include "paneldata/texts/french.inc"
};
const char* const kHebrew[] = {
#include "paneldata/texts/hebrew.inc"
};
const char* const kGerman[] = {
#include "paneldata/texts/german.inc"
};
const char* const kRussian[] = {
#include "paneldata/texts/russian.inc"
};
const char* const kSpanish[] = {
#include "paneldata/texts/spanish.inc"
};
const char* const kPortuguese[] = {
#include "paneldata/texts/portuguese.inc"
};
const char* const kItalian[] = {
#include "paneldata/texts/italian.inc"
};
const char* const kGreek[] = {
#include "paneldata/texts/greek.inc"
};
const char* const kTurkish[] = {
#include "paneldata/texts/turkish.inc"
};
const char* const kSwedish[] = {
#include "paneldata/texts/swedish.inc"
};
const char* const kNorwegian[] = {
#include "paneldata/texts/norwegian.inc"
};
const char* const kHungarian[] = {
#include "paneldata/texts/hungarian.inc"
};
const char* const kPolish[] = {
#include "paneldata/texts/polish.inc"
};
const char* const kCzech[] = {
#include "paneldata/texts/czech.inc"
};

// A table with a text too few or too many would shift every number after the gap.
static_assert(std::size(kEnglish) == kLanguageTextCount);
static_assert(std::size(kFrench) == kLanguageTextCount);
static_assert(std::size(kHebrew) == kLanguageTextCount);
static_assert(std::size(kGerman) == kLanguageTextCount);
static_assert(std::size(kRussian) == kLanguageTextCount);
static_assert(std::size(kSpanish) == kLanguageTextCount);
static_assert(std::size(kPortuguese) == kLanguageTextCount);
static_assert(std::size(kItalian) == kLanguageTextCount);
static_assert(std::size(kGreek) == kLanguageTextCount);
static_assert(std::size(kTurkish) == kLanguageTextCount);
static_assert(std::size(kSwedish) == kLanguageTextCount);
static_assert(std::size(kNorwegian) == kLanguageTextCount);
static_assert(std::size(kHungarian) == kLanguageTextCount);
static_assert(std::size(kPolish) == kLanguageTextCount);
static_assert(std::size(kCzech) == kLanguageTextCount);

}  // namespace

// The order must follow PanelLanguage, because the language number is the index: kLangGerman is 3,
// so kGerman stands fourth. The declared size rejects surplus entries only; a missing one would
// become a null table pointer, which LanguageText would dereference.
const char* const* const LanguageTexts[kLanguageCount] = {
    kEnglish, kFrench,  kHebrew,    kGerman,    kRussian,   kSpanish, kPortuguese, kItalian,
    kGreek,   kTurkish, kSwedish,   kNorwegian, kHungarian, kPolish,  kCzech,
};

const char* LanguageText(int language, int number) {
    // Both arguments are signed, so negative values need their own test; 873 is the last valid
    // text number.
    if (language < 0 || language >= kLanguageCount || number < 0 || number >= kLanguageTextCount)
        return "";
    return LanguageTexts[language][number];
}

}  // namespace paneldata
