// The markup of the cell tips and of the button panels, byte for byte on small fixtures.

#include <gtest/gtest.h>

#include "orvanta/monitor/monitorbuttons.h"
#include "orvanta/monitor/panelmarkup.h"
#include "orvanta/monitor/tests/monitorfake.h"
#include "orvanta/monitor/tipdc.h"

namespace {

using namespace monitortest;

// Builds the markup for one grid cell's tip or one button row's panel from the states a test puts
// into the shared fake, and checks the returned bytes. A test first sets states, area masks and
// names, then calls Cell or Panel, which read the fake at that moment, so a later change needs a
// new call. Expected column widths are measured through the same TipDC that the builders get,
// which keeps the exact comparisons independent of the installed font. Zones, areas and outputs
// count from zero in states and link messages but from one in the visible text.
int Count(const QByteArray& text, const char* piece) {
    return int(text.count(piece));
}

class Markup : public MonitorUnitTest {
protected:
    // The buffer starts with old text, so the exact comparisons also prove that BuildCellTip
    // replaces what it is given instead of appending. A false result is recorded with the cell
    // index and the test goes on.
    QByteArray Cell(int index) {
        QByteArray out = "stale";
        EXPECT_TRUE(BuildCellTip(index, &dc, &out)) << index;
        return out;
    }
    QByteArray Panel(int row) {
        QByteArray out;
        BuildPanelMarkup(row, &dc, &out);
        return out;
    }
    // Measures all 32 default names, not just the listed ones, so the columns keep one width
    // whichever zones are open. A test that renames a zone has to measure its own set of names.
    int ZoneWidth() {
        return dc.NameWidth(32, [](int z) { return ZoneName(z); });
    }
    static QByteArray ZoneName(int z) { return "Zone " + QByteArray::number(z + 1); }

    TipDC dc{QFont(QStringLiteral("DejaVu Sans"), 9), 1252};
};

TEST_F(Markup, NineOpenZonesGiveRowsOfEightAndOne) {
    for (int z = 0; z < 9; ++z) Fake().zones[size_t(z)] = 0x1;
    const QByteArray tip = Cell(46);
    EXPECT_EQ(Count(tip, "<td "), 9);
    // The break must fall between the eighth and ninth cells; the two position checks below pin
    // that, since a count of one would also hold for a break elsewhere.
    EXPECT_EQ(Count(tip, "</tr><tr>"), 1);
    EXPECT_TRUE(tip.startsWith("<hr color=green><br><center><table><tr>"));
    EXPECT_TRUE(tip.endsWith("</td></tr></table></center>")) << tip.toStdString();
    EXPECT_LT(tip.indexOf(">Zone 8</center>"), tip.indexOf("</tr><tr>"));
    EXPECT_GT(tip.indexOf(">Zone 9</center>"), tip.indexOf("</tr><tr>"));
}

TEST_F(Markup, ZoneCellTipByteForByte) {
    Fake().zones[1] = 0x1;
    // Open together with another state bit is still listed under the open icon and still drawn
    // with image 3.
    Fake().zones[4] = 0x1 | 0x2;
    SetActiveZones(~(1u << 2));
    Fake().zones[2] = 0x1;  // not active: not listed
    const QByteArray w = QByteArray::number(ZoneWidth());
    EXPECT_EQ(Cell(46),
              "<hr color=green><br><center><table><tr>"
              "<td width=" +
                  w +
                  "px><font size=12pt><center><ilst index=3 cx=20 cy=20>"
                  "<br>Zone 2</center></font></td>"
                  "<td width=" +
                  w +
                  "px><font size=12pt><center><ilst index=3 cx=20 cy=20>"
                  "<br>Zone 5</center></font></td></tr></table></center>");
}

TEST_F(Markup, AreaTipListsItsActiveZonesAndItsCommands) {
    // Bits 0, 1 and 4 put zones 1, 2 and 5 in the area; the active mask then drops zone 2, leaving
    // two cells.
    SetAreaZones(0, 0b10011);
    SetActiveZones(~0b10u);
    SetZoneName(4, "Hall");
    Fake().zones[4] = 0x1;
    // 0x70 is ready for both kinds of arming, so both commands are offered, joined by a line break
    // with none after the last.
    Fake().areas[0] = 0x70;
    // Unlike the zone cell, the area tip takes its width from the listed names alone, here two, so
    // the longer names of other zones do not widen it.
    const int width = dc.NameWidth(2, [](int i) { return i == 0 ? QByteArray("Zone 1") : "Hall"; });
    const QByteArray w = QByteArray::number(width);
    EXPECT_EQ(Cell(8),
              "<hr color=green><br><center><table><tr>"
              "<td width=" +
                  w +
                  "px><font size=12pt><center><ilst index=0 cx=20 cy=20>"
                  "<br>Zone 1</center></font></td>"
                  "<td width=" +
                  w +
                  "px><font size=12pt><center><ilst index=3 cx=20 cy=20>"
                  "<br>Hall</center></font></td></tr></table>"
                  "<hr color=green><br>"
                  "<font size=12pt><a msg=\"arm0\"><b>Arm area 1</b></a></font><br>"
                  "<font size=12pt><a msg=\"sta0\"><b>Stay arm area 1</b></a></font>");
}

// The same cell, 17, is asked each time while only the area's state changes: the commands follow
// the state, not the icon. 0x84 is alarm plus armed and offers just Disarm; 0x60 offers just Stay
// arm; 0x40 alone offers the reset.
TEST_F(Markup, AreaCommandsByState) {
    struct Case {
        const char* name;
        int state;
        const char* commands;
    } cases[] = {
        {"armed_in_alarm", 0x84, "<font size=12pt><a msg=\"dis1\"><b>Disarm area 2</b></a></font>"},
        {"ready_to_stay_only", 0x60,
         "<font size=12pt><a msg=\"sta1\"><b>Stay arm area 2</b></a></font>"},
        {"not_ready", 0x40,
         "<font size=12pt><a msg=\"raa1\"><b><color=red>Reset alarms for area 2</color></b></a>"
         "</font>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fake().areas[1] = c.state;
        const QByteArray tip = Cell(17);
        EXPECT_TRUE(tip.endsWith(QByteArray("</tr></table><hr color=green><br>") + c.commands))
            << tip.toStdString();
    }
    // Relies on the loop having left area 2 at 0x40, so the not_ready case must stay last.
    EXPECT_TRUE(Cell(54).contains("raa1"));  // "not ready" icon of area 2
}

TEST_F(Markup, NumberedAndModuleTips) {
    // Keypads 1 and 9 are listed. The third has 0x2 as well, but its 0x8 keeps it out. Numbers are
    // padded to two digits and these cells carry no width.
    Fake().keypads = {0x2, 0, 0x2 | 0x8, 0, 0, 0, 0, 0, 0x2};
    EXPECT_EQ(Cell(34),
              "<hr color=green><br><center><table><tr>"
              "<td><font size=12pt><center><ilst index=10 cx=20 cy=20><br>01</center>"
              "</font></td>"
              "<td><font size=12pt><center><ilst index=10 cx=20 cy=20><br>09</center>"
              "</font></td></tr></table></center>");
    Fake().module = 1;
    // Multiplying before dividing matters for the exact bytes: a text 101 wide gives 303 / 4 = 75,
    // while 101 / 4 * 3 would give 75 only by chance and 102 would give 75 instead of 76.
    const QByteArray w = QByteArray::number(dc.TextWidth("RF Module") * 3 / 4);
    EXPECT_EQ(Cell(61),
              "<hr color=green><br><center><table><tr>"
              "<td width=" +
                  w +
                  "px><font size=12pt><center><ilst index=31 cx=20 cy=20>"
                  "<br>RF Module</center></font></td></tr></table></font></center>");
}

TEST_F(Markup, IconsWithoutDetail) {
    // A false result must also empty the buffer, for icons that have no detail and for an index of
    // -1 alike.
    for (int index : {20, 27, 31, 33, 41, 57, 58, 60, 62, -1}) {
        QByteArray out = "stale";
        EXPECT_FALSE(BuildCellTip(index, &dc, &out)) << index;
        EXPECT_TRUE(out.isEmpty()) << index;
    }
    QByteArray out = "stale";
    // Cell 46 normally has a tip; without a device context it is refused and the buffer is emptied
    // too.
    EXPECT_FALSE(BuildCellTip(46, nullptr, &out));
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(Markup, CellTipTitleColours) {
    // The colour goes with the icon. The rule under the title belongs to the detail, so icon 41,
    // which has none, ends right after the title's line break.
    EXPECT_TRUE(BuildCellTipText(17, "Alarm in area 2", &dc)
                    .startsWith("<center><font color=red size=14pt style=b>Alarm in area 2</font>"
                                "</center><br><hr color=green>"));
    EXPECT_EQ(BuildCellTipText(41, "Chime is off", &dc),
              "<center><font color=#9900FF size=14pt style=b>Chime is off</font></center><br>");
}

TEST_F(Markup, SeventeenBypassZonesGiveThreeRows) {
    SetActiveZones(0x1FFFF);
    // The mask keeps zones 0 to 16 and the rest are also marked 0x200, not active. Seventeen cells
    // make rows of 8, 8 and 1, hence two breaks.
    for (int z = 0; z < 32; ++z) Fake().zones[size_t(z)] = z < 17 ? 0 : 0x200;
    const QByteArray panel = Panel(kBypassRow);
    EXPECT_EQ(Count(panel, "<td "), 17);
    EXPECT_EQ(Count(panel, "</tr><tr>"), 2);
    EXPECT_TRUE(
        panel.startsWith("<center><font color=green size=13pt style=b>Bypass</font>"
                         "</center><br><hr color=gray><br><table><tr>"));
    EXPECT_TRUE(
        panel.endsWith("</tr></table><br><hr color=gray><br><center><font size=12pt>"
                       "<a msg=\"bpg0\"><b>Bypass group</b></a></font></center>"));
}

TEST_F(Markup, BypassCellByteForByteWithItsNameEscaped) {
    for (int z = 0; z < 32; ++z) Fake().zones[size_t(z)] = z == 1 ? 0x100 : 0x200;
    SetZoneName(1, "A<b>&amp;");
    // The width is measured on the raw name, before escaping. In the markup "<" becomes "&lt;",
    // "&" becomes "&<!>" and ">" stays, so "A<b>&amp;" turns into "A&lt;b>&<!>amp;" and is shown
    // as typed.
    const int width = dc.NameWidth(32, [](int z) {
        return z == 1 ? QByteArray("A<b>&amp;") : "Zone " + QByteArray::number(z + 1);
    });
    EXPECT_EQ(Panel(kBypassRow),
              "<center><font color=green size=13pt style=b>Bypass</font></center><br>"
              "<hr color=gray><br><table><tr><td width=" +
                  QByteArray::number(width) +
                  "px><font size=12pt><center><a msg=\"zbp1\"><ilst index=1 cx=20 cy=20 mask "
                  "title=\"OK\"><br>A&lt;b>&<!>amp;</a></center></font></td>"
                  "</tr></table><br><hr color=gray><br><center><font size=12pt>"
                  "<a msg=\"bpg0\"><b>Bypass group</b></a></font></center>");
}

TEST_F(Markup, AreasThatBlockTheBypass) {
    // Zone 0 in armed area 0; zone 1 in no area; zone 2 in areas 1 and 2, of which 2 is armed;
    // zone 3 in areas 1 and 3, both disarmed; zone 4 in area 3, which is not used.
    SetAreaZones(0, 0b00001);
    SetAreaZones(1, 0b01100);
    SetAreaZones(2, 0b00100);
    SetAreaZones(3, 0b11000);
    // Area 3 starts disarmed with 0x40, so zones 3 and 4 are both offered at first; its state is
    // changed twice below.
    Fake().areas = {0x4, 0x40, 0x4, 0x40};
    for (int z = 5; z < 32; ++z) Fake().zones[size_t(z)] = 0x200;
    QByteArray panel = Panel(kBypassRow);
    // The closing quote ends the number, so "zbp1" cannot match a link such as "zbp10".
    EXPECT_FALSE(panel.contains("zbp0\""));
    EXPECT_TRUE(panel.contains("zbp1\""));
    EXPECT_FALSE(panel.contains("zbp2\""));
    EXPECT_TRUE(panel.contains("zbp3\""));
    EXPECT_TRUE(panel.contains("zbp4\""));
    // An area in use that is not disarmed blocks even when it is not armed (arming).
    Fake().areas[3] = 0x1;
    panel = Panel(kBypassRow);
    EXPECT_FALSE(panel.contains("zbp3\""));
    // Not in use: blocks nothing, whatever else it says.
    Fake().areas[3] = 0x200 | 0x4;
    EXPECT_TRUE(Panel(kBypassRow).contains("zbp4\""));
}

TEST_F(Markup, OutputPanelListsAllSixteen) {
    Fake().outputs[0] = 0x8;
    Fake().outputs[9] = 0x2 | 0x8;
    const QByteArray panel = Panel(kOutputsRow);
    EXPECT_EQ(Count(panel, "<td "), 16);
    // A break follows each eighth cell, even the last, so sixteen outputs give two breaks and the
    // panel ends with an empty row.
    EXPECT_EQ(Count(panel, "</tr><tr>"), 2);
    EXPECT_TRUE(panel.contains("<a msg=\"out0\"><ilst index=16 cx=20 cy=20 mask><br>Output 1</a>"));
    EXPECT_TRUE(
        panel.contains("<a msg=\"out9\"><ilst index=13 cx=20 cy=20 mask><br>Output 10</a>"));
    EXPECT_TRUE(panel.contains("<a msg=\"out5\"><ilst index=20 "));
    EXPECT_TRUE(panel.endsWith("</tr><tr></tr></table>"));
}

TEST_F(Markup, CameraPanel) {
    // With no camera the table is still written, with one empty row.
    EXPECT_EQ(Panel(kCameraRow),
              "<center><font color=#9900FF size=13pt style=b>Get picture from Camera PIR</font>"
              "</center><br><center><hr color=gray><br><table><tr></tr></table></center>");
    SetCamera(2);
    SetCamera(5);
    Fake().zones[5] = 0x200;  // not active: not listed
    const QByteArray panel = Panel(kCameraRow);
    EXPECT_EQ(Count(panel, "<td "), 1);
    EXPECT_TRUE(
        panel.contains("<a msg=\"zgp2\"><ilst index=0 cx=20 cy=20 mask title=\"OK\"><br>"
                       "Zone 3</a>"));
}

TEST_F(Markup, TitleOnlyPanels) {
    EXPECT_EQ(Panel(kChimeRow),
              "<center><font color=green size=13pt style=b>Chime Control</font></center><br>");
    EXPECT_EQ(Panel(4),
              "<center><font color=#9900FF size=13pt style=b>Get Full Panel "
              "Information</font></center><br>");
    EXPECT_EQ(Panel(6),
              "<center><font color=red size=13pt style=b>Restart Panel</font></center><br>");
    QByteArray kept = "kept";
    // Without a device context a panel leaves the buffer untouched, whereas BuildCellTip empties
    // it.
    BuildPanelMarkup(kBypassRow, nullptr, &kept);
    EXPECT_EQ(kept, "kept");
}

TEST_F(Markup, ImageRules) {
    // When several bits are set one image wins: open beats bypassed for a zone, and for an output
    // 0x2 beats 0x8 and 0x4 beats 0x8. No bits at all still gives an image, 0 or 20.
    EXPECT_EQ(ZoneImage(0), 0);
    EXPECT_EQ(ZoneImage(0x1 | 0x100), 3);
    EXPECT_EQ(ZoneImage(0x2 | 0x8), 5);
    EXPECT_EQ(ZoneImage(0x80), 4);
    EXPECT_EQ(ZoneImage(0x100), 1);
    EXPECT_EQ(OutputImage(0), 20);
    EXPECT_EQ(OutputImage(0x1 | 0x2), 13);
    EXPECT_EQ(OutputImage(0x4 | 0x8), 15);
}

}  // namespace
