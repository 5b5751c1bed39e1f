// The detail of the state grid's cell tips.

#include "orvanta/monitor/monitortexts.h"
#include "orvanta/monitor/panelmarkup.h"
#include "orvanta/monitor/stategrid.h"
#include "orvanta/monitor/tipdc.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/tooltip/richhtmldrawer.h"
#include "paneldata/elements.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

namespace cfg = paneldata::cfg;

// Opens the first row as well, so a CellRow can append cells at once.
constexpr char kTableStart[] = "<hr color=green><br><center><table><tr>";
constexpr char kTableEnd[] = "</tr></table></center>";

// Cells of a tip's table, a new row after every eighth.
class CellRow {
public:
    explicit CellRow(QByteArray* out) : m_out(out) {}
    // The name is escaped here, so callers pass it raw and its characters cannot form tags.
    void AddName(int width, int image, const QByteArray& name) {
        *m_out += "<td width=" + QByteArray::number(width) +
                  "px><font size=12pt><center><ilst index=" + QByteArray::number(image) +
                  " cx=20 cy=20><br>" + CRichHtmlDrawer::EscapeMarkupText(name) +
                  "</center></font></td>";
        Next();
    }
    // Numbers are padded to two digits: 3 becomes "03", 12 stays as it is.
    void AddNumber(int image, int number) {
        *m_out += "<td><font size=12pt><center><ilst index=" + QByteArray::number(image) +
                  " cx=20 cy=20><br>" + QByteArray::number(number).rightJustified(2, '0') +
                  "</center></font></td>";
        Next();
    }

private:
    // Called after each cell. The eighth, sixteenth and so on close the row and open another, so
    // exactly eight cells leave an empty row at the end.
    void Next() {
        if (++m_count % 8 == 0)
            *m_out += "</tr><tr>";
    }
    QByteArray* m_out;
    int m_count = 0;
};

bool ZoneActive(int zone) {
    // Bit n of the mask stands for zone n, counted from 0; the shift binds before the &, so zone 5
    // tests 0x20.
    return paneldata::Load32(paneldata::CurrentCfg + cfg::Zone_is_Active) >> zone & 1u;
}

bool ZoneInArea(int zone, int area) {
    // Each area has its own 32-bit zone mask, 4 bytes apart: area 2 is read at offset + 8.
    const uint32_t mask =
        paneldata::Load32(paneldata::CurrentCfg + cfg::Zone_Assigned_to_Area + 4 * uint32_t(area));
    return mask >> zone & 1u;
}

QByteArray AreaLink(const char* kind, int area, const QByteArray& text) {
    return "<font size=12pt><a msg=\"" + QByteArray(kind) + QByteArray::number(area) + "\"><b>" +
           text + "</b></a></font><br>";
}

// Chooses the links by state, the low four bits first: 0x84 gives only "dis", 0x30 gives both
// "arm" and "sta", and 0x80, with none of these bits, gives the red "raa" link. The link target
// carries the area counted from 0 while the text shows it from 1, so area 0 yields "dis0" with
// number 1. Each branch ends in "<br>", which AreaTip relies on.
QByteArray AreaCommands(int area, int state) {
    const int number = area + 1;
    if (state & 0xF)
        return AreaLink("dis", area, WithNumber(PanelText(107), number));
    if (state & 0x30) {
        QByteArray links;
        if (state & 0x10)
            links += AreaLink("arm", area, WithNumber(PanelText(106), number));
        if (state & 0x20)
            links += AreaLink("sta", area, WithNumber(PanelText(108), number));
        return links;
    }
    return "<font size=12pt><a msg=\"raa" + QByteArray::number(area) + "\"><b><color=red>" +
           WithNumber(UiText(125), number) + "</color></b></a></font><br>";
}

// Lists the active zones assigned to the area, then its command links. The zones are collected
// first because the common cell width must be known before the first cell is written.
void AreaTip(int area, const TipDC& dc, QByteArray* out) {
    std::vector<int> zones;
    for (int z = 0; z < paneldata::kZoneCount; ++z)
        if (ZoneActive(z) && ZoneInArea(z, area))
            zones.push_back(z);
    const int width = dc.NameWidth(int(zones.size()), [&](int i) { return ZoneName(zones[i]); });
    CellRow row(out);
    for (int z : zones) row.AddName(width, ZoneImage(Link().GetZoneState(z)), ZoneName(z));
    *out += "</tr></table>";
    QByteArray commands = AreaCommands(area, Link().GetAreaState(area));
    // Cuts exactly the four characters of "<br>", so AreaCommands must keep ending with it.
    commands.chop(4);  // the last "<br>"
    *out += "<hr color=green><br>" + commands;
}

// Numbered elements (keypads, extenders) whose state has the mask.
void NumberTip(int count, int (*state)(int), int mask, int skipMask, int image, QByteArray* out) {
    CellRow row(out);
    for (int i = 0; i < count; ++i) {
        // skipMask overrules mask: with mask 0x2 and skipMask 0x8, state 0x2 is listed and 0xA is
        // not. A skipMask of 0 leaves nothing out.
        const int s = state(i);
        if ((s & mask) && !(s & skipMask))
            row.AddNumber(image, i + 1);
    }
    *out += kTableEnd;
}

// Named elements whose state has the mask; the width is taken over every name of the kind.
void NameTip(int count, int (*state)(int), int mask, int image, QByteArray (*name)(int),
             bool (*shown)(int), const TipDC& dc, QByteArray* out) {
    const int width = dc.NameWidth(count, name);
    CellRow row(out);
    for (int i = 0; i < count; ++i)
        if ((state(i) & mask) && shown(i))
            row.AddName(width, image, name(i));
    *out += kTableEnd;
}

// The filter for kinds that need none; zones pass ZoneActive instead.
bool Always(int) {
    return true;
}

// Ties a grid cell to the state bit its tip lists and the image drawn for it: {34, 0x2, 10} lists
// keypads with bit 0x2 under image 10.
struct MaskImage {
    int index, mask, image;
};
constexpr MaskImage kKeypadTips[] = {{34, 0x2, 10}, {35, 0x1, 11}, {36, 0x4, 12}};
constexpr MaskImage kOutputTips[] = {{37, 0x2, 13}, {38, 0x1, 14}, {39, 0x4, 15}, {40, 0x8, 16}};
constexpr MaskImage kExtenderTips[] = {{42, 0x2, 17}, {43, 0x1, 18}};
constexpr MaskImage kZoneTips[] = {{44, 0x100, 1}, {45, 0x40, 2}, {46, 0x1, 3},
                                   {47, 0x80, 4},  {48, 0x2, 5},  {49, 0x4, 6},
                                   {50, 0x10, 7},  {51, 0x20, 8}, {52, 0x8, 9}};

// The array size is deduced, so tables of different lengths share one lookup. Null means no row
// has the index, which lets ListTip try the next table.
template <size_t N>
const MaskImage* Find(const MaskImage (&rows)[N], int index) {
    for (const MaskImage& r : rows)
        if (r.index == index)
            return &r;
    return nullptr;
}

// The tables hold separate index ranges, so the order of the tests does not matter. The link's
// state functions are passed as pointers and called once per element. An unknown index returns
// false with nothing appended.
bool ListTip(int index, const TipDC& dc, QByteArray* out) {
    const HalvoranLinkApi& link = Link();
    if (const MaskImage* r = Find(kKeypadTips, index))
        NumberTip(paneldata::kKeypadCount, link.GetKeypadState, r->mask, 0x8, r->image, out);
    else if (const MaskImage* r = Find(kOutputTips, index))
        NameTip(paneldata::kOutputCount, link.GetOutputState, r->mask, r->image, OutputName, Always,
                dc, out);
    else if (const MaskImage* r = Find(kExtenderTips, index))
        NumberTip(paneldata::kExtenderCount, link.GetExtenderState, r->mask, 0, r->image, out);
    else if (const MaskImage* r = Find(kZoneTips, index))
        NameTip(paneldata::kZoneCount, link.GetZoneState, r->mask, r->image, ZoneName, ZoneActive,
                dc, out);
    else if (index == 59)
        NameTip(paneldata::kUserCount, link.GetUserState, 0x1, 19, UserName, Always, dc, out);
    else
        return false;
    return true;
}

void ModuleTip(const TipDC& dc, QByteArray* out) {
    const QByteArray name = PanelText(818);
    CellRow row(out);
    // Only bit 0 of module 0 counts; without it the table stays empty. The cell gets three
    // quarters of the text's width, so 100 becomes 75.
    if (Link().GetModuleState(0) & 0x1)
        row.AddName(dc.TextWidth(name) * 3 / 4, 31, name);
    *out += "</tr></table></font></center>";
}

}  // namespace

// Returns false with an empty result when the cell has no detail or there is no dc to measure
// names with. Otherwise it writes the table's opening, and the chosen helper must close it.
bool BuildCellTip(int index, const TipDC* dc, QByteArray* out) {
    out->clear();
    // Cells 0 to 19 repeat the four areas, so index % 4 picks the area (6 gives 2); cells 53 to 56
    // map by subtraction (55 gives 2).
    const bool area = (index >= 0 && index <= 19) || (index >= 53 && index <= 56);
    if (!dc || !(area || (index >= 34 && index <= 52 && index != 41) || index == 59 || index == 61))
        return false;
    *out = kTableStart;
    if (area)
        AreaTip(index <= 19 ? index % 4 : index - 53, *dc, out);
    else if (index == 61)
        ModuleTip(*dc, out);
    else
        ListTip(index, *dc, out);
    return true;
}

// The title is written for any index; the detail follows only when BuildCellTip has one, so a null
// dc yields the title alone.
QByteArray BuildCellTipText(int index, const QByteArray& title, const TipDC* dc) {
    QByteArray tip = QByteArray("<center><font color=") + StateIconTitleColor(index) +
                     " size=14pt style=b>" + CRichHtmlDrawer::EscapeMarkupText(title) +
                     "</font></center><br>";
    QByteArray detail;
    if (BuildCellTip(index, dc, &detail))
        tip += detail;
    return tip;
}
