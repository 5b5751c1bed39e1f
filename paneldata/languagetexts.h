#pragma once
// The panel's own texts in its fifteen languages, addressed as language and text number.

namespace paneldata {

// Language numbers as the panel's LSTAT language state values.
enum PanelLanguage : int {
    kLangEnglish = 0,
    kLangFrench = 1,
    kLangHebrew = 2,
    kLangGerman = 3,
    kLangRussian = 4,
    kLangSpanish = 5,
    kLangPortuguese = 6,
    kLangItalian = 7,
    kLangGreek = 8,
    kLangTurkish = 9,
    kLangSwedish = 10,
    kLangNorwegian = 11,
    kLangHungarian = 12,
    kLangPolish = 13,
    kLangCzech = 14,
};

inline constexpr int kLanguageCount = 15;
inline constexpr int kLanguageTextCount = 874;

// Fifteen tables of 874 NUL-terminated 8-bit texts in the language's code page; the text of
// number n in language l is LanguageTexts[l][n]. A text not translated holds the English one.
extern const char* const* const LanguageTexts[kLanguageCount];

// LanguageTexts[language][number], or "" when either lies outside its table.
const char* LanguageText(int language, int number);

}  // namespace paneldata
