/*
 * Looks up items in the constant configuration tree and reads their attribute lists. The attribute
 * readers share one first-match search, where a null item and an absent key both give nullptr, and
 * each reader turns that into its own default.
 */
#include "orvanta/config/configitemtable.h"

#include <array>
#include <cstring>

const CFG_ITEM* CurrentConfigItem = nullptr;

namespace {

const CFG_ITEM_ATTR* FindAttribute(const CFG_ITEM* item, uint32_t key) {
    if (!item)
        return nullptr;
    for (const CFG_ITEM_ATTR* a = item->attributes; a; a = a->next)
        if (a->key == key)
            return a;
    return nullptr;
}

}  // namespace

uint32_t GetItemAttribute(const CFG_ITEM* item, uint32_t key) {
    const CFG_ITEM_ATTR* a = FindAttribute(item, key);
    // The missing minimum, INT32_MIN, comes back as 0x80000000, so a caller must convert it to
    // int32_t before comparing.
    if (!a)
        return key == CFG_ATTR_MIN ? uint32_t(kNoItemMinimum) : 0u;
    if (a->hook || a->info)
        return 1u;
    return uint32_t(a->number);
}

ConfigItemHook GetItemHook(const CFG_ITEM* item, uint32_t key) {
    const CFG_ITEM_ATTR* a = FindAttribute(item, key);
    return a ? a->hook : nullptr;
}

ConfigInfoGetter GetItemInfoGetter(const CFG_ITEM* item) {
    const CFG_ITEM_ATTR* a = FindAttribute(item, CFG_ATTR_INFO);
    return a ? a->info : nullptr;
}

std::string ItemInformationText(const CFG_ITEM* item) {
    const ConfigInfoGetter getter = GetItemInfoGetter(item);
    if (!getter)
        return {};
    // Zero filling makes an untouched buffer read as empty, and strnlen stops at 1024 bytes if no
    // terminator was written.
    std::array<char, kConfigInfoTextSize> text{};
    getter(text.data());
    return std::string(text.data(), strnlen(text.data(), text.size()));
}

// Items with shown false are found too.
const CFG_ITEM* FindConfigItem(int32_t number, int kind) {
    for (int s = 0; ConfigItemTable[s]; ++s)
        for (int p = 0; ConfigItemTable[s]->pages[p]; ++p)
            for (const CFG_ITEM* const* item = ConfigItemTable[s]->pages[p]->items; *item; ++item)
                if ((*item)->number == number && (*item)->kind == kind)
                    return *item;
    return nullptr;
}
