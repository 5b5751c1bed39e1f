// The panels of the monitor's drawn buttons: zones to bypass, outputs to switch and camera
// PIR detectors to ask for pictures, each item a link; the other buttons have a title only.

#include "orvanta/monitor/panelmarkup.h"

#include "orvanta/monitor/monitorbuttons.h"
#include "orvanta/monitor/monitortexts.h"
#include "orvanta/monitor/tipdc.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/tooltip/richhtmldrawer.h"
#include "paneldata/elements.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

#include <charconv>

namespace {

constexpr int kZoneNotActive = 0x200;
constexpr int kAreaNotUsed = 0x200;
constexpr int kAreaDisarmed = 0x40;
// The character '7' (0x37), not the number 7.
constexpr uint8_t kCameraPirType = '7';

// Rows 0 to 2 are green, 3 and 4 violet, and the later ones red.
const char* TitleColor(int row) {
    return row <= 2 ? "green" : row <= 4 ? "#9900FF" : "red";
}

// A linked item: "<td ...><a msg="kindN"><ilst ...><br>name</a>...".
// Written into one buffer: a panel has up to 32 of them.
QByteArray LinkCell(int width, const char* kind, int index, int image, const char* imageExtra,
                    const QByteArray& name) {
    // Names are free text from the configuration; unescaped, a "<" in one would be read as markup
    // and break the cell.
    const QByteArray text = CRichHtmlDrawer::EscapeMarkupText(name);
    QByteArray cell;
    cell.reserve(160 + text.size());
    const auto number = [&cell](int value) {
        // Sixteen characters hold any 32-bit int with its sign, so to_chars cannot run out of
        // room. It writes no final zero, so the length comes from the end pointer.
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        cell.append(digits, end - digits);
    };
    cell += "<td width=";
    number(width);
    cell += "px><font size=12pt><center><a msg=\"";
    cell += kind;
    // The zero-based index completes the link's message: kind "zbp" and index 4 give "zbp4".
    number(index);
    cell += "\"><ilst index=";
    number(image);
    cell += " cx=20 cy=20 ";
    cell += imageExtra;
    cell += "><br>";
    cell += text;
    cell += "</a></center></font></td>";
    return cell;
}

// An area in use and not disarmed blocks the bypass of its zones.
bool ZoneBlocked(int zone) {
    // One blocking area is enough, even if the zone also belongs to a disarmed one. A zone
    // assigned to no area is not blocked.
    for (int area = 0; area < paneldata::kAreaCount; ++area) {
        const int state = Link().GetAreaState(area);
        // Each area has a 32-bit mask, 4 bytes apart, in which bit n stands for zone n.
        const uint32_t zones = paneldata::Load32(
            paneldata::CurrentCfg + paneldata::cfg::Zone_Assigned_to_Area + 4 * uint32_t(area));
        if (!(state & kAreaNotUsed) && (zones >> zone & 1u) && !(state & kAreaDisarmed))
            return true;
    }
    return false;
}

// Appends a cell for each active zone that listed accepts. The caller opens the table and its
// first row before the call and closes both afterwards.
void ZoneRows(const char* kind, bool (*listed)(int), const TipDC& dc, QByteArray* out) {
    // One width serves all the cells, so the columns line up whatever each name's length.
    const int width = dc.NameWidth(paneldata::kZoneCount, ZoneName);
    int count = 0;
    for (int z = 0; z < paneldata::kZoneCount; ++z) {
        const int state = Link().GetZoneState(z);
        if ((state & kZoneNotActive) || !listed(z))
            continue;
        *out += LinkCell(width, kind, z, ZoneImage(state), "mask title=\"OK\"", ZoneName(z));
        // Only listed zones are counted, so skipped ones leave no gaps and each full row has eight
        // cells. After exactly eight, an empty row stays open for the caller's closing tag.
        if (++count % 8 == 0)
            *out += "</tr><tr>";
    }
}

void BypassPanel(const TipDC& dc, QByteArray* out) {
    *out += "<hr color=gray><br><table><tr>";
    // The blocked test runs while the markup is built, so the list reflects the area states of
    // that moment. Below the table comes one more link, "bpg0", which is not tied to a listed
    // zone.
    ZoneRows(
        "zbp", [](int z) { return !ZoneBlocked(z); }, dc, out);
    *out += "</tr></table><br><hr color=gray><br><center><font size=12pt><a msg=\"bpg0\"><b>" +
            PanelText(514) + "</b></a></font></center>";
}

void OutputPanel(const TipDC& dc, QByteArray* out) {
    *out += "<hr color=gray><br><table><tr>";
    const int width = dc.NameWidth(paneldata::kOutputCount, OutputName);
    for (int o = 0; o < paneldata::kOutputCount; ++o) {
        *out +=
            LinkCell(width, "out", o, OutputImage(Link().GetOutputState(o)), "mask", OutputName(o));
        // No output is skipped, so the index itself can mark the end of a row, unlike the count in
        // ZoneRows.
        if ((o + 1) % 8 == 0)
            *out += "</tr><tr>";
    }
    *out += "</tr></table>";
}

void CameraPanel(const TipDC& dc, QByteArray* out) {
    *out += "<center><hr color=gray><br><table><tr>";
    ZoneRows("zgp", IsCameraPir, dc, out);
    *out += "</tr></table></center>";
}

}  // namespace

int ZoneImage(int state) {
    // The order is the priority, not the bit value: the first matching rule wins. State 0x3 has
    // bits 0x2 and 0x1 and gives image 5, not 3; a state with none of these bits gives 0.
    static constexpr int kRule[][2] = {{0x2, 5},  {0x4, 6}, {0x8, 9},  {0x10, 7}, {0x20, 8},
                                       {0x40, 2}, {0x1, 3}, {0x80, 4}, {0x100, 1}};
    for (const auto& r : kRule)
        if (state & r[0])
            return r[1];
    return 0;
}

int OutputImage(int state) {
    // Here too the first match wins: 0x3 gives 13, and no known bit gives 20.
    static constexpr int kRule[][2] = {{0x2, 13}, {0x1, 14}, {0x4, 15}, {0x8, 16}};
    for (const auto& r : kRule)
        if (state & r[0])
            return r[1];
    return 20;
}

bool IsCameraPir(int zone) {
    if (zone < 0 || zone >= paneldata::kZoneCount)
        return false;
    // The records are 5 bytes apart and the first byte is the type, so zone 3 is read 15 bytes
    // after the start.
    return paneldata::STAT[paneldata::stat::RadioZonesConfig + 5 * uint32_t(zone)] ==
           kCameraPirType;
}

void BuildPanelMarkup(int row, const TipDC* dc, QByteArray* out) {
    // Checked before out is touched. Past this point the title replaces the old content, and the
    // panel functions append to it.
    if (!dc || row < 0 || row >= kMonitorButtonCount)
        return;
    *out = QByteArray("<center><font color=") + TitleColor(row) + " size=13pt style=b>" +
           TitleText(MonitorButtons[row].title) + "</font></center><br>";
    if (row == kBypassRow)
        BypassPanel(*dc, out);
    else if (row == kOutputsRow)
        OutputPanel(*dc, out);
    else if (row == kCameraRow)
        CameraPanel(*dc, out);
}
