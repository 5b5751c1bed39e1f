#include "orvanta/monitor/stategrid.h"

#include "orvanta/monitor/monitortexts.h"
#include "orvanta/platform/linklibrary.h"
#include "paneldata/elements.h"

namespace {

// Icons 0 to 30 lie in strip cells 0 to 30 and icons 32 to 61 one cell lower; the GPRS
// failure icon 31 has the free cell 61.
constexpr int kGprsIcon = 31;
constexpr int kGprsCell = 61;
constexpr int kDuressIcon = 60;

constexpr std::array<StateIconPosition, kStateIconPositionCount> MakePositions() {
    std::array<StateIconPosition, kStateIconPositionCount> rows{};
    int row = 0;
    for (int index = 0; index <= 61; ++index) {
        const int cell = index < kGprsIcon ? index : index == kGprsIcon ? kGprsCell : index - 1;
        rows[size_t(row++)] = {index, 40 * (cell % 4), 40 * (cell / 4)};
    }
    return rows;
}

// A kind of trouble: the state bit, the icon and the title.
struct TroubleKind {
    int bit;
    int icon;
    int title;  // panel text; negative: the program text of that number
};

constexpr TroubleKind kZoneKinds[] = {
    {0x80, 47, 682}, {0x2, 48, 529},  {0x4, 49, 609},  {0x8, 52, 585},
    {0x10, 50, 588}, {0x20, 51, 530}, {0x40, 45, 587}, {0x1, 46, 610},
};
constexpr TroubleKind kOutputKinds[] = {
    {0x1, 38, 88}, {0x2, 37, 611}, {0x4, 39, 612}, {0x8, 40, -55}};
constexpr TroubleKind kKeypadKinds[] = {{0x1, 35, 614}, {0x2, 34, 586}, {0x4, 36, 613}};
constexpr TroubleKind kUserKinds[] = {{0x1, 59, 615}};
constexpr TroubleKind kExtenderKinds[] = {{0x1, 43, 705}, {0x2, 42, 704}};
constexpr TroubleKind kModuleKinds[] = {{0x1, 61, 849}};

// An area's state, first match: the bit, the title and the icon before the area is added.
constexpr TroubleKind kAreaStates[] = {
    {0x80, 16, 683}, {0x100, 16, 684}, {0x1, 0, 76},    {0x2, 4, 77},    {0x4, 0, 74},
    {0x8, 4, 75},    {0x10, 8, 637},   {0x20, 12, 638}, {0x40, 53, 547},
};

QByteArray KindTitle(int title) {
    // "Output %d ON" is shown without its number: it stands for every output.
    return title < 0 ? Without(UiText(-title), " %d") : PanelText(title);
}

// Visits every element's state and adds each kind once, when the first element shows it.
template <size_t N>
void AddKinds(std::vector<StateIcon>& icons, const TroubleKind (&kinds)[N], int count,
              int (*getState)(int)) {
    bool added[N] = {};
    for (int element = 0; element < count; ++element) {
        const int state = getState(element);
        for (size_t k = 0; k < N; ++k) {
            if (!added[k] && (state & kinds[k].bit)) {
                added[k] = true;
                icons.push_back({kinds[k].icon, KindTitle(kinds[k].title)});
            }
        }
    }
}

QByteArray GeneralAlarmTitle(const GeneralAlarmIcon& g) {
    // The duress alarm names no user here: its placeholders go.
    if (g.icon == kDuressIcon)
        return Without(Without(PanelText(g.title), "%d"), "%U").trimmed();
    return PanelText(g.title);
}

}  // namespace

const GeneralAlarmIcon GeneralAlarmIcons[kGeneralAlarmCount] = {
    {0x1, 22, 558},    {0x2, 20, 559},    {0x4, 21, 557},     {0x8000, 60, 230}, {0x4000, 57, 234},
    {0x8, 23, 197},    {0x10, 25, 85},    {0x20, 24, 86},     {0x40, 26, 87},    {0x80, 28, 593},
    {0x100, 29, 523},  {0x200, 30, 527},  {0x10000, 31, 854}, {0x400, 33, 522},  {0x800, 27, 592},
    {0x2000, 58, 739}, {0x1000, 41, 113},
};

const std::array<StateIconPosition, kStateIconPositionCount> StateIconPositions = MakePositions();

void GetStateIconPosition(int index, int* x, int* y) {
    *x = 0;
    *y = 0;
    for (const StateIconPosition& row : StateIconPositions) {
        if (row.index == index) {
            *x = row.x;
            *y = row.y;
            return;
        }
    }
}

CRect GetCellRect(int n) {
    const int x = kStateGridRect.left + kGridCellSize * (n % kGridColumns);
    const int y = kStateGridRect.top + kGridCellSize * (n / kGridColumns);
    return CRect(x, y, x + kGridCellSize, y + kGridCellSize);
}

const char* StateIconTitleColor(int index) {
    const bool alarm = (index >= 16 && index <= 22) || (index >= 45 && index <= 52);
    return alarm ? "red" : "#9900FF";
}

bool AreaStateIcon(int area, int state, StateIcon* out) {
    for (const TroubleKind& s : kAreaStates) {
        if (!(state & s.bit))
            continue;
        // A name of the user's own goes in parentheses after the number.
        QByteArray number = QByteArray::number(area + 1);
        const QByteArray name = AreaName(area);
        if (name != WithNumber(PanelText(94), area + 1))
            number += " (" + name + ")";
        out->index = s.icon + area;
        out->title = Substitute(PanelText(s.title), "%d", number);
        return true;
    }
    return false;
}

std::vector<StateIcon> CollectStateIcons() {
    const HalvoranLinkApi& link = Link();
    std::vector<StateIcon> icons;
    icons.reserve(kMaxStateIcons);
    for (int area = 0; area < paneldata::kAreaCount; ++area) {
        StateIcon icon;
        if (AreaStateIcon(area, link.GetAreaState(area), &icon))
            icons.push_back(std::move(icon));
    }
    const int alarms = link.GetGeneralAlarms();
    for (const GeneralAlarmIcon& g : GeneralAlarmIcons)
        if (uint32_t(alarms) & g.bit)
            icons.push_back({g.icon, GeneralAlarmTitle(g)});
    AddKinds(icons, kZoneKinds, paneldata::kZoneCount, link.GetZoneState);
    AddKinds(icons, kOutputKinds, paneldata::kOutputCount, link.GetOutputState);
    AddKinds(icons, kKeypadKinds, paneldata::kKeypadCount, link.GetKeypadState);
    AddKinds(icons, kUserKinds, paneldata::kUserCount, link.GetUserState);
    AddKinds(icons, kExtenderKinds, paneldata::kExtenderCount, link.GetExtenderState);
    AddKinds(icons, kModuleKinds, 1, link.GetModuleState);
    return icons;
}
