/*
 * Builds sample markup as byte arrays by joining fixed tags with numbered names, links and
 * pictures, along with a strip of pictures to go with it. The panels share one heading helper, and
 * their loops put the loop index into each link's msg value, so each link in a panel can be told
 * apart. Picture indexes run from 0 to 30 and so stay within the 32 cells of the strip.
 */
#pragma once
// Markup as the monitor and the configuration editor write it: the zone bypass panel, the
// output panel, an area tip with its commands, the log filter panel and a button tip. Names
// go through the escape helper, as their emitters do.

#include "orvanta/tooltip/richhtmldrawer.h"

#include <QByteArray>
#include <QImage>

namespace monitormarkup {

// The text goes in unescaped, so a caller with special characters must escape it first. Colour and
// size are written without quotes.
inline QByteArray Title(const char* color, const char* size, const QByteArray& text) {
    return QByteArray("<center><font color=") + color + " size=" + size + " style=b>" + text + "</font></center><br>";
}

// A row is closed after every eighth zone, so a count that is a multiple of eight, zero included,
// ends with an empty row.
inline QByteArray ZonePanel(int zones, int nameWidth) {
    QByteArray m = Title("blue", "13pt", "Bypass") + "<hr color=gray><br><table><tr>";
    for (int z = 0; z < zones; ++z) {
        // Only the fourth zone has characters that need escaping, so at least four zones are
        // needed to exercise it.
        const QByteArray name = CRichHtmlDrawer::EscapeMarkupText("Zone " + QByteArray::number(z + 1) + (z == 3 ? " <Garage & Door>" : ""));
        // Links count from 0 and labels from 1: zone 4 sends zbp3. Pictures repeat after ten
        // zones.
        m += "<td width=" + QByteArray::number(nameWidth) + "px><font size=12pt><center><a msg=\"zbp" +
             QByteArray::number(z) + "\"><ilst index=" + QByteArray::number(z % 10) +
             " cx=20 cy=20 mask title=\"OK\"><br>" + name + "</a></center></font></td>";
        if (z % 8 == 7) m += "</tr><tr>";
    }
    m += "</tr></table><br><hr color=gray><br><center><font size=12pt><a msg=\"bpg0\"><b>Bypass group</b></a></font></center>";
    return m;
}

// Sixteen outputs fill two rows of eight and leave an empty third; pictures cycle through 13 to
// 16.
inline QByteArray OutputPanel(int nameWidth) {
    QByteArray m = Title("#9900FF", "13pt", "Output control") + "<hr color=gray><br><table><tr>";
    for (int o = 0; o < 16; ++o) {
        m += "<td width=" + QByteArray::number(nameWidth) + "px><font size=12pt><center><a msg=\"out" +
             QByteArray::number(o) + "\"><ilst index=" + QByteArray::number(13 + o % 4) + " cx=20 cy=20 mask><br>Output " +
             QByteArray::number(o + 1) + "</a></center></font></td>";
        if (o % 8 == 7) m += "</tr><tr>";
    }
    return m + "</tr></table>";
}

inline QByteArray AreaTip() {
    QByteArray m = Title("green", "14pt", "Area 1 ready");
    m += "<hr color=green><br><center><table><tr>";
    for (int z = 0; z < 3; ++z) {
        m += "<td><font size=12pt><center><ilst index=" + QByteArray::number(z) + " cx=20 cy=20><br>0" +
             QByteArray::number(z + 1) + "</center></font></td>";
    }
    m += "</tr></table></center><hr color=green><br>";
    // The last command puts a colour tag inside the bold link, a deeper nesting than in the other
    // two.
    m += "<font size=12pt><a msg=\"arm0\"><b>Arm area 1</b></a></font><br>"
         "<font size=12pt><a msg=\"sta0\"><b>Stay arm area 1</b></a></font><br>"
         "<font size=12pt><a msg=\"raa0\"><b><color=red>Reset alarms for area 1</color></b></a></font>";
    return m;
}

// Picture and name sit in separate cells, each with its own link, but both carry the same msg
// value, so either one names the same filter.
inline QByteArray LogFilterPanel() {
    QByteArray m = "<table border=1 align=left valign=vcenter><tr border=0><td colspan=2 align=center>"
                   "<font color=green size=14pt style=b>Filter for log</font></td></tr>";
    const char* names[] = {"Alarms", "Troubles", "Arming", "Bypass", "System", "Other"};
    for (int i = 0; i < 6; ++i) {
        m += "<tr border=0><td><font size=12pt> <a msg=\"flt" + QByteArray::number(i) + "\"><ilst index=" +
             QByteArray::number(24 + i) + "></a> </font></td><td><font size=12pt><a msg=\"flt" + QByteArray::number(i) +
             "\">" + names[i] + "</a> </font></td></tr>";
    }
    // Continues the loop's numbering by hand: after flt5 with picture 29 come flt6 and 30.
    m += "<tr border=0><td><font size=12pt> <a msg=\"flt6\"><ilst index=30></a> </font></td><td><font size=12pt>"
         "<a msg=\"flt6\">Remove filter</a> </font></td></tr></table>";
    return m;
}

inline QByteArray ButtonTip() { return "<font color=blue size=13pt style=b>Upload Configuration to Panel</font>"; }

// 32 images of 20 x 20 on a white ground (the mask colour), each a coloured disc with a
// darker ring, like the tooltip's image list of the monitor.
inline QImage ImageListBitmap() {
    QImage strip(640, 20, QImage::Format_RGB32);
    strip.fill(qRgb(255, 255, 255));
    for (int i = 0; i < 32; ++i) {
        // Channels lie between 40 and 239, so no disc pixel can equal the white mask colour.
        // Picture 1 gets (93, 137, 71).
        const QRgb c = qRgb((i * 53) % 200 + 40, (i * 97) % 200 + 40, (i * 31) % 200 + 40);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                // Squared distances avoid a root: up to 64 is the disc of radius 8, and from 49
                // (radius 7) outwards is the ring at half brightness. Pixel (18, 10) gives 64 and
                // is ring; (16, 10) gives 36 and keeps the full colour.
                const int dx = x - 10, dy = y - 10, d = dx * dx + dy * dy;
                if (d <= 64) strip.setPixel(i * 20 + x, y, d >= 49 ? qRgb(qRed(c) / 2, qGreen(c) / 2, qBlue(c) / 2) : c);
            }
        }
    }
    return strip;
}

}  // namespace monitormarkup
