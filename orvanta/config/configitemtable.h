#pragma once
// The configuration item table: the constant tree of sections (the side-bar groups), pages (one
// filling of the parameter table each) and items (one setting each) that drives the
// configuration editor and the wizard. An item says where its value lies in the configuration
// image, how it is encoded, its dimensions, the number of its name in the panel texts and its
// attributes: limits and the hooks the editor calls.
//
// The data is generated from tools/items.txt by tools/gen_items.py; nothing changes it at run
// time. Every array of the tree is an array of pointers ended by a null pointer.

#include <cstdint>
#include <string>

// The hook an item names: a change check, a button action or a label number, by kind.
using ConfigItemHook = int (*)(int argument);
// The getter of an information row: writes a terminated text of at most kConfigInfoTextSize
// bytes into the buffer, nothing for a null buffer.
using ConfigInfoGetter = void (*)(char* buffer);

inline constexpr int kConfigInfoTextSize = 1024;

// How an item's value is encoded (the storage and the editor's treatment of each kind).
enum ConfigItemKind : uint8_t {
    kItemBits = 1,              // check boxes: bit i mod 32 of word i / 32 of each row's mask
    kItemNumber = 2,            // u32 per element, decimal
    kItemSigned = 3,            // i32 per element (the GMT zone)
    kItemOption = 4,            // bit b of the option word at the offset
    kItemText = 5,              // C bytes of text
    kItemNames = 6,             // R texts of C bytes
    kItemDigitText = 7,         // C bytes of digits stored as characters
    kItemText8 = 8,             // as kItemText; no item uses it
    kItemChoice = 9,            // u32 per element holding 1 << b of the chosen item of a group
    kItemTagIds = 11,           // access-tag identifiers; never shown
    kItemNumber13 = 13,         // as kItemNumber; no item uses it
    kItemCode = 14,             // packed decimal digits, nibbles above the digits F
    kItemPhones = 17,           // R texts of C bytes
    kItemVoiceMessage = 18,     // u32 per element; a button
    kItemSeconds = 21,          // number counted in seconds
    kItemMinutes = 22,          // number counted in minutes
    kItemTestPeriod = 23,       // number (test connection period)
    kItemDelinquency = 24,      // number (area delinquency delay)
    kItemDate = 25,             // u32 date per element
    kItemWeekdays = 26,         // seven day bits per element
    kItemTime = 27,             // u32 time of day per element
    kItemControlMenu = 31,      // button: a keypad's control menu
    kItemFunctionButtons = 32,  // button: a keypad's function buttons
    kItemPendantButtons = 33,   // button: a user's pendant buttons
    kItemWalkTest = 34,         // command; not displayed
    kItemRssiTest = 35,         // command; not displayed
    kItemCommand = 36,          // other commands; not displayed
    kItemInformation = 37,      // read-only row whose text comes from the CFG_ATTR_INFO getter
    kItemDeviceSettings = 38,   // button: a radio zone's or output's device settings
    kItemLearn = 40,            // learn button over a word the editor does not touch
    kItemDelete = 41,           // delete button over a word the editor does not touch
    kItemAddress = 44,          // R phone numbers or server addresses of C bytes
    kItemIpAddress = 45,        // C bytes of IP address text
    kItemAccount = 50,          // u32 account number, hexadecimal
    kItemContactId = 51,        // u32 Contact ID event code (0 means none)
    kItemSiaCode = 52,          // two letters: the second in byte 0, the first in byte 1
    kItemDateTime = 53,         // the panel's 8-byte date and time
};

// Attribute keys.
enum ConfigAttrKey : uint32_t {
    CFG_ATTR_AFTER_STORE = 1,  // hook(1) after any committed edit is stored; result ignored
    CFG_ATTR_HOOK = 4,         // change check, button action or label, by kind
    CFG_ATTR_INFO = 32,        // getter of an information row
    CFG_ATTR_MIN = 64,         // smallest value a number item accepts
    CFG_ATTR_MAX = 128,        // largest value a number item accepts; 0 = no maximum
};

// What GetItemAttribute gives for CFG_ATTR_MIN when an item has none.
inline constexpr int32_t kNoItemMinimum = INT32_MIN;

// One attribute of an item: the key and, by key, a number or a function. A list of them hangs
// from the item; the first record with a key counts.
struct CFG_ITEM_ATTR {
    uint32_t key;
    int32_t number;         // CFG_ATTR_MIN, CFG_ATTR_MAX
    ConfigItemHook hook;    // CFG_ATTR_AFTER_STORE, CFG_ATTR_HOOK
    ConfigInfoGetter info;  // CFG_ATTR_INFO
    const CFG_ITEM_ATTR* next;
};

// One setting.
struct CFG_ITEM {
    uint8_t kind;     // ConfigItemKind
    bool shown;       // false: the editor skips the item
    uint8_t c;        // first dimension (elements, or bytes of one text), 0 meaning 1
    uint8_t r;        // second dimension (rows, or texts), 0 meaning 1
    uint8_t b;        // option bit (kind 4), choice value (kind 9), else the place in its page
    uint16_t name;    // LanguageTexts number of the name
    uint16_t offset;  // byte offset of the value in CFG; 0 for rows that store nothing
    int32_t number;   // the item number by which code singles the item out
    bool swap;        // shown with its two dimensions exchanged when r is above 1
    const CFG_ITEM_ATTR* attributes;  // or nullptr
};

// One side-bar entry: one filling of the parameter table.
struct CFG_PAGE {
    uint16_t name;                 // LanguageTexts number
    uint8_t transposed;            // 1: items as columns and their elements as rows
    const CFG_ITEM* const* items;  // in display order
};

// One side-bar group.
struct CFG_SECTION {
    int icon;       // image of the group in the side bar's image list, 0-10
    uint16_t name;  // LanguageTexts number
    const CFG_PAGE* const* pages;
};

inline constexpr int kConfigSectionCount = 11;
inline constexpr int kConfigPageCount = 81;
inline constexpr int kConfigItemCount = 391;

// The eleven sections in side-bar order, then nullptr.
extern const CFG_SECTION* const ConfigItemTable[kConfigSectionCount + 1];
// The tree of the properties dialog: one section whose first page, "Language", holds one
// kind 9 item per interface language in the order of their numbers; then nullptr.
extern const CFG_SECTION* const PropertiesItemTable[2];

// The item whose cell the editor is storing or clearing; set before any of its hooks runs.
extern const CFG_ITEM* CurrentConfigItem;

// The number of the item's first attribute record with the key (a hook or getter record gives
// 1); with none, kNoItemMinimum for CFG_ATTR_MIN and 0 for any other key. A null item has none.
uint32_t GetItemAttribute(const CFG_ITEM* item, uint32_t key);
// The hook of the first record with the key, or nullptr.
ConfigItemHook GetItemHook(const CFG_ITEM* item, uint32_t key);
// The getter of the first CFG_ATTR_INFO record, or nullptr.
ConfigInfoGetter GetItemInfoGetter(const CFG_ITEM* item);
// The text an information row's getter gives now (the panel's last answer); empty when the
// item has no getter or there is no answer.
std::string ItemInformationText(const CFG_ITEM* item);

// The first item of ConfigItemTable, in side-bar and display order, with this number and
// kind; nullptr when there is none.
const CFG_ITEM* FindConfigItem(int32_t number, int kind);

// A dimension as a count: 0 means 1.
inline constexpr int ItemDimension(uint8_t stored) {
    return stored ? stored : 1;
}
