#pragma once
// Walking an item tree in side-bar and display order, for the tests.

#include <vector>

#include "orvanta/config/configitemtable.h"

struct PlacedItem {
    int section, page, index;
    const CFG_ITEM* item;
};

// Every item of the tree with its place.
std::vector<PlacedItem> AllItems(const CFG_SECTION* const* root);
// Every page of the tree in order.
std::vector<const CFG_PAGE*> AllPages(const CFG_SECTION* const* root);
// The first item of ConfigItemTable with this number and kind; nullptr when none.
const CFG_ITEM* FindItem(int number, int kind);
