/*
 * Moves settings between the panel's configuration image and the wizard pages. DescribeStep
 * resolves a step into a StepItem, and PageKindOf picks the page class from it; making, loading
 * and storing a page all switch on that one answer, which is what makes their casts right. Most
 * stores write straight into the current image, but learned identifiers go to the device lists in
 * the status buffer, and the clock is also sent to the panel. Channel types have to be stored
 * before the address and back-up pages are loaded, since both read what that store writes.
 * ApplyModuleOptions derives the module flags from the addresses and types in the image it is
 * given.
 */
#include "orvanta/wizard/wizardtransfers.h"

#include <cstdlib>
#include <cstring>

#include "orvanta/config/configglobals.h"
#include "orvanta/config/configitemnumbers.h"
#include "orvanta/controls/packdigitstring.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/uiservices.h"
#include "orvanta/wizard/wizardmatrixpages.h"
#include "orvanta/wizard/wizardrepchnltypedlg.h"
#include "orvanta/wizard/wizardsysdatedlg.h"
#include "orvanta/wizard/wizardvaluesdlg.h"
#include "paneldata/devicelists.h"
#include "paneldata/fields.h"

namespace {

namespace cfg = paneldata::cfg;
using paneldata::Load32;
using paneldata::Store32;

constexpr const char* kLabelEnd = " : ";
// Three bytes of ones mark an empty slot; the largest identifier a user may enter stays one below,
// so that it cannot be taken for the mark.
constexpr uint32_t kNoDevice = 0xFFFFFF;
constexpr int kMaxDeviceId = 0xFFFFFE;

uint8_t* Cfg() {
    return paneldata::CurrentCfg;
}

uint32_t Word(uint32_t offset) {
    return Load32(Cfg() + offset);
}

// Rewrites the whole 32-bit word with the other 31 bits unchanged. The bit must be 0 to 31; a
// caller with a larger index has to choose the word first, as BitWord does.
void SetBit(uint32_t offset, int bit, bool on) {
    const uint32_t word = Word(offset);
    Store32(Cfg() + offset, on ? word | 1u << bit : word & ~(1u << bit));
}

// Callers list a placeholder with its blank before and after, so that either position leaves no
// stray space: "Code %2" becomes "Code" and "%2 code" becomes "code".
QByteArray Removed(QByteArray text, std::initializer_list<const char*> parts) {
    for (const char* part : parts) text.replace(part, "");
    return text;
}

// The text of a zero-terminated field of at most size bytes.
QByteArray FieldText(uint32_t offset, int size) {
    // A text that fills the field has no terminator, so the length is bounded by the field size.
    const char* field = reinterpret_cast<const char*>(Cfg() + offset);
    return QByteArray(field, qsizetype(strnlen(field, size_t(size))));
}

// The bytes of the text, at most size, into the field; the rest of it zero.
void StoreFieldText(uint32_t offset, int size, const QByteArray& text) {
    // Clearing first removes the tail of a longer old text. A text of exactly size bytes is stored
    // without a terminator, which FieldText allows for.
    std::memset(Cfg() + offset, 0, size_t(size));
    std::memcpy(Cfg() + offset, text.constData(), size_t(std::min<qsizetype>(text.size(), size)));
}

// Codes: "%08X" without the leading F of the fill.
QByteArray CodeText(uint32_t code) {
    // 0xFFFF1234 becomes "FFFF1234" and then "1234"; 0xFFFFFFFF becomes an empty text. Leading
    // zeros stay, since they are digits of the code.
    QByteArray text = QByteArray::number(code, 16).toUpper().rightJustified(8, '0');
    qsizetype f = 0;
    while (f < text.size() && text.at(f) == 'F') ++f;
    return text.mid(f);
}

// The item name carries "%2" for the index: it is cut out for the description and turned into "%d"
// for the row labels. Eight characters are the hex digits of one 32-bit word.
void LoadCodes(const StepItem& s, CWizardValuesDlg& page) {
    page.SetValueCount(s.l1);
    page.m_description = DecodeInterfaceText(Removed(s.name, {" %2", "%2 "}));
    page.m_rowFormat = QByteArray(s.name).replace("%2", "%d") + kLabelEnd;
    page.m_textLimit = 8;
    for (int i = 0; i < s.l1; ++i)
        page.m_values[size_t(i)] = CodeText(Word(s.offset + 4u * uint32_t(i)));
}

void StoreCodes(const StepItem& s, const CWizardValuesDlg& page) {
    for (int i = 0; i < page.GetValueCount(); ++i)
        Store32(Cfg() + s.offset + 4u * uint32_t(i),
                PackDigitString(page.m_values[size_t(i)].trimmed().constData(), TRUE));
}

// The number of rows comes from the item's own dimension d2, not from the step. Each label follows
// the channel type now in the image, so a type changed on the channel page shows here only once
// that page has been stored.
void LoadAddresses(const StepItem& s, CWizardValuesDlg& page) {
    page.SetValueCount(s.d2);
    page.m_description = PanelTextString(397);
    for (int i = 0; i < s.d2; ++i) {
        const uint32_t type = Word(cfg::alt_flags_channel_type + 4u * uint32_t(i));
        page.m_rowFormats[size_t(i)] =
            PanelTextBytes(IsServerChannelType(type) ? 661 : 49).replace("%2", "%d") + kLabelEnd;
        // Fields lie end to end, d1 bytes each: with d1 = 50, row 2 starts at byte 100.
        page.m_values[size_t(i)] = FieldText(s.offset + uint32_t(s.d1 * i), s.d1);
    }
    page.m_textLimit = s.d1;
}

// The size is both the field length and the distance between fields, so it must equal what the
// load used: d1 for addresses, l1 for names.
void StoreTexts(const StepItem& s, const CWizardValuesDlg& page, int size) {
    for (int i = 0; i < page.GetValueCount(); ++i)
        StoreFieldText(s.offset + uint32_t(size * i), size, page.m_values[size_t(i)]);
}

// Here l2 counts the names and l1 is the length of each, the reverse of the numeric pages, where
// l1 counts the rows.
void LoadNames(const StepItem& s, CWizardValuesDlg& page) {
    page.SetValueCount(s.l2);
    const int description = s.number == kItemNoAreaName ? 479
                            : s.number == kItemNoZoneName ? 662
                            : s.number == 2               ? 647
                                                          : 19;
    const int label = s.number == kItemNoAreaName ? 20
                      : s.number == kItemNoZoneName ? 31
                      : s.number == 2               ? 93
                                                    : 19;
    page.m_description = PanelTextString(description);
    page.m_rowFormat = PanelTextBytes(label).replace("%2", "%d") + kLabelEnd;
    page.m_textLimit = s.l1;
    for (int i = 0; i < s.l2; ++i)
        page.m_values[size_t(i)] = FieldText(s.offset + uint32_t(s.l1 * i), s.l1);
}

void LoadNumbers(const StepItem& s, CWizardValuesDlg& page) {
    page.SetValueCount(s.l1);
    const bool area = s.number == kItemNoAreaExitDelay;
    const bool zone = s.number == 174;
    page.m_description = PanelTextString(area ? 673 : zone ? 674 : 19);
    page.m_rowFormat = PanelTextBytes(area ? 94 : zone ? 95 : 19) + kLabelEnd;
    page.m_textLimit = 6;
    // The limits belong to the item, so all rows get the same pair.
    const int minimum = int(GetItemAttribute(s.item, CFG_ATTR_MIN));
    const int maximum = int(GetItemAttribute(s.item, CFG_ATTR_MAX));
    for (int i = 0; i < s.l1; ++i) {
        page.m_min[size_t(i)] = minimum;
        page.m_max[size_t(i)] = maximum;
        // The word is read as signed, so a stored 0xFFFFFFFF shows as -1, and StoreNumbers turns
        // -1 back into the same word.
        page.m_values[size_t(i)] = QByteArray::number(int(Word(s.offset + 4u * uint32_t(i))));
    }
}

// An empty text is stored as 0, because atoi finds no digits. The limits are not tested again
// here.
void StoreNumbers(const StepItem& s, const CWizardValuesDlg& page) {
    for (int i = 0; i < page.GetValueCount(); ++i)
        Store32(Cfg() + s.offset + 4u * uint32_t(i),
                uint32_t(std::atoi(page.m_values[size_t(i)].constData())));
}

// Identifiers live in the device lists the program keeps beside its image.
bool IsZoneList(const StepItem& s) {
    return s.number == kItemNoLearnRadioZone;
}

// Returns a pointer into the status buffer itself, so a write through it changes the list at once.
// Any learn item other than the radio zones gets the pendant list.
paneldata::DeviceId* DeviceList(const StepItem& s) {
    uint8_t* stat = paneldata::StructBuffer(paneldata::kSTAT);
    return reinterpret_cast<paneldata::DeviceId*>(
        stat + (IsZoneList(s) ? paneldata::stat::RadioZoneIDsList : paneldata::stat::PendantIDsList));
}

// Only the empty mark gives an empty text; a slot holding 0 shows as "0".
QByteArray IdentifierText(const paneldata::DeviceId& id) {
    const uint32_t value = paneldata::DeviceIdValue(id);
    return value == kNoDevice ? QByteArray() : QByteArray::number(value);
}

void LoadIdentifiers(const StepItem& s, CWizardValuesDlg& page) {
    page.SetValueCount(s.l1);
    page.m_description = DecodeInterfaceText(Removed(s.name, {" %d", "%d "}));
    page.m_rowFormat = QByteArray(GetInterfaceText(185)) + kLabelEnd;
    // The largest identifier, 16777214, has eight digits.
    page.m_textLimit = 8;
    const paneldata::DeviceId* list = DeviceList(s);
    for (int i = 0; i < s.l1; ++i) {
        page.m_min[size_t(i)] = 0;
        page.m_max[size_t(i)] = kMaxDeviceId;
        page.m_values[size_t(i)] = IdentifierText(list[i]);
    }
}

void StoreIdentifier(const StepItem& s, int i, uint32_t value) {
    paneldata::DeviceId& id = DeviceList(s)[i];
    // Lowest byte first: 0x123456 is stored as 56 34 12.
    for (int b = 0; b < 3; ++b) id.bytes[b] = uint8_t(value >> (8 * b));
    // 0 stands for a removed device: its bytes are still written, and the flag bit below is
    // cleared.
    const bool present = value != 0;
    if (!IsZoneList(s)) {
        SetBit(cfg::Pendant_User, i, present);
        return;
    }
    SetBit(cfg::Zone_is_Active, i, present);
    // A zone with a device gets link 1. When the device is removed, zones from index 30 up get 2,
    // while those below keep the link they had.
    const uint32_t link = cfg::alt_flags_zone_link + 4u * uint32_t(i);
    if (present)
        Store32(Cfg() + link, 1);
    else if (i >= 30)
        Store32(Cfg() + link, 2);
}

void StoreIdentifiers(const StepItem& s, const CWizardValuesDlg& page) {
    // Returning here keeps an untouched page from marking the configuration and the list as
    // changed.
    if (!page.IsModified())
        return;
    ConfigModified = 1;
    // Only the flag of the list this step edits is raised.
    DeviceListChanged[IsZoneList(s) ? kRadioZoneIDsListChanged : kPendantIDsListChanged] = 1;
    // Only the rows the user changed: a row that shows no device, or a wired zone's, keeps
    // what the list holds and the zone's settings with it.
    const paneldata::DeviceId* list = DeviceList(s);
    for (int i = 0; i < page.GetValueCount(); ++i) {
        const QByteArray& text = page.m_values[size_t(i)];
        // Comparing texts works because LoadIdentifiers filled the rows with the same function, so
        // an unedited row is equal to its slot.
        if (text == IdentifierText(list[i]))
            continue;
        // An emptied row gives 0, which StoreIdentifier takes as removal. The mask keeps the 24
        // bits that the three bytes can hold.
        StoreIdentifier(s, i, uint32_t(std::atoi(text.constData())) & kNoDevice);
    }
}

// Kind and number are handed over before the rows are filled, so the page knows which item it
// shows.
void LoadValues(const StepItem& s, CWizardValuesDlg& page) {
    page.m_itemKind = s.kind;
    page.m_itemNumber = s.number;
    switch (s.kind) {
        case kItemCode: LoadCodes(s, page); break;
        case kItemAddress: LoadAddresses(s, page); break;
        case kItemNames: LoadNames(s, page); break;
        case kItemSeconds: LoadNumbers(s, page); break;
        case kItemLearn: LoadIdentifiers(s, page); break;
        default: break;
    }
}

// Mirrors LoadValues: a kind added to one switch needs its counterpart in the other.
void StoreValues(const StepItem& s, const CWizardValuesDlg& page) {
    switch (s.kind) {
        case kItemCode: StoreCodes(s, page); break;
        case kItemAddress: StoreTexts(s, page, s.d1); break;
        case kItemNames: StoreTexts(s, page, s.l1); break;
        case kItemSeconds: StoreNumbers(s, page); break;
        case kItemLearn: StoreIdentifiers(s, page); break;
        default: break;
    }
}

// The panel text's own colon is dropped, since kLabelEnd adds one.
QByteArray ChannelRowFormat() {
    return PanelTextBytes(671).replace(":", "").trimmed() + kLabelEnd;
}

void LoadChannelTypes(CWizardRepChnlTypeDlg& page) {
    page.SetChannelCount(8);
    page.m_description = PanelTextString(670);
    page.m_rowFormat = ChannelRowFormat();
    const uint32_t active = Word(cfg::Active_Channel);
    for (int i = 0; i < 8; ++i) {
        page.m_active[size_t(i)] = (active >> i & 1u) != 0;
        const uint32_t type = Word(cfg::alt_flags_channel_type + 4u * uint32_t(i));
        // The type word has a single bit set, and its position is the list index: 8 gives 3. A
        // word outside the eight leaves the page's index as it was, 0 on a new page.
        for (int k = 0; k < kChannelTypeCount; ++k)
            if (type == 1u << k) {
                page.m_types[size_t(i)] = k;
                break;
            }
    }
}

// Turns each index back into its word, 3 into 1 << 3 = 8. It also writes to the back-up words, so
// a back-up page loaded earlier would show outdated boxes.
void StoreChannelTypes(const CWizardRepChnlTypeDlg& page) {
    for (int i = 0; i < 8; ++i) {
        Store32(Cfg() + cfg::alt_flags_channel_type + 4u * uint32_t(i),
                1u << page.m_types[size_t(i)]);
        // In the back-up words, word j belongs to channel j and bit i names channel i as its
        // back-up; activating channel i therefore clears bit i in all eight words.
        const bool active = page.m_active[size_t(i)];
        SetBit(cfg::Active_Channel, i, active);
        // An active channel is nobody's back-up.
        if (active)
            for (uint32_t j = 0; j < 8; ++j) SetBit(cfg::Channel_Backup + 4 * j, i, false);
    }
}

void LoadBackup(CWizardChBackupDlg& page) {
    page.m_description = PanelTextString(672);
    page.m_rowFormat = " " + PanelTextBytes(671);
    for (int i = 0; i < 8; ++i) {
        // Row i of the page is the word of channel i, and column j is bit j in it.
        const uint32_t word = Word(cfg::Channel_Backup + 4u * uint32_t(i));
        for (int j = 0; j < 8; ++j) page.m_backup[size_t(i)][size_t(j)] = (word >> j & 1u) != 0;
    }
}

// Going through SetBit leaves bits 8 to 31 of each word untouched.
void StoreBackup(const CWizardChBackupDlg& page) {
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            SetBit(cfg::Channel_Backup + 4u * uint32_t(i), j, page.m_backup[size_t(i)][size_t(j)]);
}

// Bit i of row j of a bit item: rows of W words, W = D1 / 32 rounded up.
uint32_t BitWord(const StepItem& s, int i, int j) {
    // With d1 = 40 a row takes (40 + 31) / 32 = 2 words, so i = 35, j = 3 lies in word 2 * 3 + 1 =
    // 7, at byte 28. The caller then uses bit 35 % 32 = 3.
    const int words = (s.d1 + 31) / 32;
    return s.offset + 4u * uint32_t(words * j + i / 32);
}

// The page is turned against the storage: a page row i is a bit position and a page column j is a
// stored row. With l1 = 32 and l2 = 4, the 32 page rows fill one word for each of the 4 columns.
void LoadBits(const StepItem& s, CWizardBitArray& page) {
    // Must come first, because the loops below take their bounds from the page.
    page.SetDimensions(s.l1, s.l2);
    page.m_description = DecodeInterfaceText(Removed(s.name, {" %2", "%2 ", " %1", "%1 "}));
    page.m_rowFormat = Removed(s.name, {" %1", "%1 "}).replace("%2", "%d") + kLabelEnd;
    for (int i = 0; i < page.RowCount(); ++i)
        for (int j = 0; j < page.BitCount(); ++j)
            page.m_bits[size_t(i)][size_t(j)] = (Word(BitWord(s, i, j)) >> (i % 32) & 1u) != 0;
}

void StoreBits(const StepItem& s, const CWizardBitArray& page) {
    for (int i = 0; i < page.RowCount(); ++i)
        for (int j = 0; j < page.BitCount(); ++j)
            SetBit(BitWord(s, i, j), i % 32, page.m_bits[size_t(i)][size_t(j)]);
}

// An area's block is 8 channels of 4 bytes, hence the 32: channel 2 of area 1 is at 32 + 8 = 40.
uint32_t AccountOffset(int channel, int area) {
    return cfg::account_number + 32u * uint32_t(area) + 4u * uint32_t(channel);
}

// Accounts are kept as hex digits in a word, so 0x12B4 shows as "12B4"; leading zeros are not
// shown.
void LoadAccounts(CWizardAccNumbDlg& page) {
    page.m_description = PanelTextString(489);
    page.m_rowFormat = PanelTextBytes(493) + kLabelEnd;
    for (int i = 0; i < CWizardAccNumbDlg::kChannels; ++i)
        for (int j = 0; j < CWizardAccNumbDlg::kAreas; ++j)
            page.m_accounts[size_t(i)][size_t(j)] =
                QByteArray::number(Word(AccountOffset(i, j)), 16).toUpper();
}

// Base 16 reverses the load: "12B4" becomes 0x12B4, and an empty text becomes 0.
void StoreAccounts(const CWizardAccNumbDlg& page) {
    for (int i = 0; i < CWizardAccNumbDlg::kChannels; ++i)
        for (int j = 0; j < CWizardAccNumbDlg::kAreas; ++j)
            Store32(Cfg() + AccountOffset(i, j),
                    uint32_t(std::strtoul(page.m_accounts[size_t(i)][size_t(j)].constData(),
                                          nullptr, 16)));
}

// The page's m_time is not set from the image, so a new page offers the computer's time at its
// creation.
void LoadDate(CWizardSysdateDlg& page) {
    page.m_description = PanelTextString(28);
    page.m_dateLabel = PanelTextBytes(133) + kLabelEnd;
    page.m_timeLabel = PanelTextBytes(135) + kLabelEnd;
    page.m_daylightLabel = PanelTextBytes(164) + kLabelEnd;
    page.m_zoneLabel = PanelTextBytes(165) + kLabelEnd;
    page.m_daylightSaving = (Word(cfg::Daylight_Saving) >> cfg::Daylight_Saving_Bit & 1u) != 0;
    // The word holds a signed number: 0xFFFFFFFD is zone -3.
    page.m_gmtZone = int(Word(cfg::gmt));
}

void StoreDate(const CWizardSysdateDlg& page) {
    SetBit(cfg::Daylight_Saving, cfg::Daylight_Saving_Bit, page.m_daylightSaving);
    Store32(Cfg() + cfg::gmt, uint32_t(page.m_gmtZone));
    // The year is split into century and rest, 2024 into 20 and 24. For the weekday, Qt's Sunday 7
    // gives 7 % 7 + 1 = 1 and Saturday 6 gives 7.
    const QDate d = page.m_time.date();
    const QTime t = page.m_time.time();
    // The panel counts the weekdays from Sunday = 1; Qt from Monday = 1.
    const BYTE date[5] = {BYTE(d.year() / 100), BYTE(d.year() % 100), BYTE(d.month()),
                          BYTE(d.day()), BYTE(d.dayOfWeek() % 7 + 1)};
    const BYTE time[3] = {BYTE(t.hour()), BYTE(t.minute()), BYTE(t.second())};
    DWORD packed[2];
    PackDateTimeBcd(date, time, packed);
    Store32(Cfg() + cfg::system_date, packed[0]);
    Store32(Cfg() + cfg::system_date + 4, packed[1]);
    // The 8 bytes are the two words just stored. Daylight saving and zone are only written to the
    // image here, not sent.
    SendPanelField(0, paneldata::kCFG, WORD(cfg::system_date), 8, 0);
}

}  // namespace

// Combines the step's page dimensions (l1, l2) with the item's storage dimensions (d1, d2). The
// two pairs can differ, so the transfers must use the one they mean.
StepItem DescribeStep(const WIZARD_STEP& step) {
    StepItem s;
    s.item = step.item;
    s.l1 = StepDimension1(step);
    s.l2 = StepDimension2(step);
    // Without an item only the dimensions are filled in; the other members keep their initial
    // values.
    if (!step.item)
        return s;
    // Only the low six bits are the kind that the switches compare.
    s.kind = step.item->kind & 0x3F;
    s.d1 = ItemDimension(step.item->c);
    s.d2 = ItemDimension(step.item->r);
    s.offset = step.item->offset;
    s.number = step.item->number;
    s.name = PanelTextBytes(step.item->name);
    return s;
}

// The kind alone does not settle the page: the back-up matrix is a bit item with a page of its
// own, and a choice item has a page only for the channel types. None means that the step cannot be
// shown.
WizardPageKind PageKindOf(const StepItem& s) {
    switch (s.kind) {
        case kItemBits:
            return s.number == kItemNoChannelBackup ? WizardPageKind::Backup : WizardPageKind::Bits;
        case kItemNames:
        case kItemCode:
        case kItemSeconds:
        case kItemAddress:
            return WizardPageKind::Values;
        case kItemChoice:
            return s.number == kItemNoChannelTcpIp ? WizardPageKind::ChannelTypes
                                                   : WizardPageKind::None;
        case kItemLearn:
            return s.number == kItemNoLearnAccessTag ? WizardPageKind::None
                                                     : WizardPageKind::Values;
        case kItemAccount:
            return WizardPageKind::Accounts;
        case kItemDateTime:
            return WizardPageKind::Date;
        default:
            return WizardPageKind::None;
    }
}

// Returns nullptr for a step without a page, so the caller has to test the result.
std::unique_ptr<CWizardBaseDlg> MakeStepPage(const StepItem& s, QWidget* parent) {
    switch (PageKindOf(s)) {
        case WizardPageKind::Values: return std::make_unique<CWizardValuesDlg>(parent);
        case WizardPageKind::ChannelTypes: return std::make_unique<CWizardRepChnlTypeDlg>(parent);
        case WizardPageKind::Backup: return std::make_unique<CWizardChBackupDlg>(parent);
        case WizardPageKind::Bits: return std::make_unique<CWizardBitArray>(parent);
        case WizardPageKind::Accounts: return std::make_unique<CWizardAccNumbDlg>(parent);
        case WizardPageKind::Date: return std::make_unique<CWizardSysdateDlg>(parent);
        case WizardPageKind::None: break;
    }
    return nullptr;
}

// The casts are unchecked: the page must come from MakeStepPage for the same step. For a step of
// kind None the page is left untouched.
void LoadStepPage(const StepItem& s, CWizardBaseDlg& page) {
    switch (PageKindOf(s)) {
        case WizardPageKind::Values: LoadValues(s, static_cast<CWizardValuesDlg&>(page)); break;
        case WizardPageKind::ChannelTypes:
            LoadChannelTypes(static_cast<CWizardRepChnlTypeDlg&>(page));
            break;
        case WizardPageKind::Backup: LoadBackup(static_cast<CWizardChBackupDlg&>(page)); break;
        case WizardPageKind::Bits: LoadBits(s, static_cast<CWizardBitArray&>(page)); break;
        case WizardPageKind::Accounts: LoadAccounts(static_cast<CWizardAccNumbDlg&>(page)); break;
        case WizardPageKind::Date: LoadDate(static_cast<CWizardSysdateDlg&>(page)); break;
        case WizardPageKind::None: break;
    }
}

// Copies the page's members, not its cells, so ApplyPage(TRUE) has to run first for the latest
// edits to be included.
void StoreStepPage(const StepItem& s, CWizardBaseDlg& page) {
    switch (PageKindOf(s)) {
        case WizardPageKind::Values: StoreValues(s, static_cast<CWizardValuesDlg&>(page)); break;
        case WizardPageKind::ChannelTypes:
            StoreChannelTypes(static_cast<CWizardRepChnlTypeDlg&>(page));
            break;
        case WizardPageKind::Backup: StoreBackup(static_cast<CWizardChBackupDlg&>(page)); break;
        case WizardPageKind::Bits: StoreBits(s, static_cast<CWizardBitArray&>(page)); break;
        case WizardPageKind::Accounts: StoreAccounts(static_cast<CWizardAccNumbDlg&>(page)); break;
        case WizardPageKind::Date: StoreDate(static_cast<CWizardSysdateDlg&>(page)); break;
        case WizardPageKind::None: break;
    }
}

// Works on the image passed in, which need not be the current one, and expects the channel
// addresses and types to be in it already.
void ApplyModuleOptions(uint8_t* image) {
    const uint32_t at = cfg::option_flags_0;
    uint32_t options = Load32(image + at);
    // Wi-Fi is set nowhere in the wizard, so it keeps what the panel had.
    options &= ~(1u << cfg::PSTN_Enabled_Bit | 1u << cfg::GSM_CID_Enabled_Bit);
    // A channel counts by its address alone: an empty one is skipped, and the active flag is not
    // consulted.
    for (uint32_t i = 0; i < 8; ++i) {
        if (image[cfg::phone_number_or_server_address + 50 * i] == 0)
            continue;
        // These are type words, not list indices: index 3 appears here as 8.
        switch (Load32(image + cfg::alt_flags_channel_type + 4 * i)) {
            case 1: options |= 1u << cfg::Ethernet_Enabled_Bit; break;
            case 4: case 16: case 64: options |= 1u << cfg::PSTN_Enabled_Bit; break;
            case 8: case 32: case 128: options |= 1u << cfg::GSM_CID_Enabled_Bit; break;
            case 2:
                // Channels run in order, so GSM IP is held back only by an Ethernet flag that was
                // already in the image or was set by an earlier channel.
                if (!(options >> cfg::Ethernet_Enabled_Bit & 1u))
                    options |= 1u << cfg::GSM_IP_Enabled_Bit;
                break;
            default: break;
        }
    }
    Store32(image + at, options);
}
