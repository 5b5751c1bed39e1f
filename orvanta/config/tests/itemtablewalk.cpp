/*
 * Flattens an item tree into vectors by nested walks that each stop at a null pointer, and hands
 * the search for a single item to FindConfigItem.
 */
#include "orvanta/config/tests/itemtablewalk.h"

std::vector<PlacedItem> AllItems(const CFG_SECTION* const* root) {
    std::vector<PlacedItem> items;
    for (int s = 0; root[s]; ++s)
        for (int p = 0; root[s]->pages[p]; ++p)
            for (int i = 0; root[s]->pages[p]->items[i]; ++i)
                items.push_back({s, p, i, root[s]->pages[p]->items[i]});
    return items;
}

// A page without items still appears here, though AllItems has no entry for it.
std::vector<const CFG_PAGE*> AllPages(const CFG_SECTION* const* root) {
    std::vector<const CFG_PAGE*> pages;
    for (int s = 0; root[s]; ++s)
        for (int p = 0; root[s]->pages[p]; ++p) pages.push_back(root[s]->pages[p]);
    return pages;
}

const CFG_ITEM* FindItem(int number, int kind) {
    return FindConfigItem(number, kind);
}
