#pragma once
// What items.txt says beside the generated table: the English names as transcribed, whether
// an item stores a value, its configuration-file key, the action its button is bound to and
// whether the editor skips it. Generated into configitemsource_data.cpp with the table, one
// record per section, page and item in tree order; tree 0 is ConfigItemTable, tree 1
// PropertiesItemTable.

#include <cstddef>
#include <iterator>

struct SectionSource {
    int tree, section;
    const char* english;
};

struct PageSource {
    int tree, section, page;
    const char* english;
};

struct ItemSource {
    int tree, section, page, index;
    const char* english;
    bool hasOffset;
    const char* fileKey;  // "" when the file carries none
    const char* button;   // "" when no button action is bound
    bool notDisplayed;
};

extern const SectionSource kSectionSources[];
extern const size_t kSectionSourceCount;
extern const PageSource kPageSources[];
extern const size_t kPageSourceCount;
extern const ItemSource kItemSources[];
extern const size_t kItemSourceCount;
