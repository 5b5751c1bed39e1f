// The panels and tips the monitor and the configuration editor show, drawn into pictures.
#include "drawer_fixture.h"
#include "monitor_markup.h"

#include <set>

namespace {

struct PanelCase {
    const char* name;
    QByteArray markup;
    int links;  // distinct link numbers
};

class MonitorPanels : public ::testing::Test {
protected:
    void SetUp() override {
        drawer.SetImageList(monitormarkup::ImageListBitmap(), 20, 20, 9, 0xFFFFFF);
        drawer.SetImageShadow(3, 3, 50, true, 5, 5);
    }
    CRichHtmlDrawer drawer;
};

TEST_F(MonitorPanels, DrawEveryPanelWithItsLinks) {
    const PanelCase cases[] = {
        {"zone_panel", monitormarkup::ZonePanel(17, 60), 18},
        {"output_panel", monitormarkup::OutputPanel(60), 16},
        {"area_tip", monitormarkup::AreaTip(), 3},
        {"log_filter", monitormarkup::LogFilterPanel(), 14},  // an image link and a name link a row
        {"button_tip", monitormarkup::ButtonTip(), 0},
    };
    for (const PanelCase& c : cases) {
        QSize size;
        const QImage image = drawertest::Render(drawer, c.markup, 4, &size);
        drawertest::SavePicture(image, c.name);
        EXPECT_GT(size.width(), 20) << c.name;
        std::set<int> numbers;
        for (const _STRUCT_HYPERLINK& l : drawer.GetLinkAreas()) {
            numbers.insert(l.number);
            EXPECT_EQ(l.type, 2) << c.name;
            EXPECT_FALSE(l.target.isEmpty()) << c.name;
            EXPECT_TRUE(QRect(0, 0, image.width(), image.height()).contains(l.area.ToQRect())) << c.name;
        }
        EXPECT_EQ(int(numbers.size()), c.links) << c.name;
        // Something of the text and of the images is on the picture.
        EXPECT_GT(drawertest::CountPixels(image, image.rect(), [](QRgb p) { return !drawertest::IsWhite(p); }), 20)
            << c.name;
    }
}

TEST_F(MonitorPanels, ZonePanelLaysOutEightZonesARow) {
    const QImage image = drawertest::Render(drawer, monitormarkup::ZonePanel(17, 60));
    ASSERT_EQ(drawer.GetTables().size(), 1u);
    const _STRUCT_TABLE& t = drawer.GetTables()[0];
    EXPECT_EQ(t.rowHeights.size(), 3u);  // 8, 8 and 1
    EXPECT_EQ(t.columnWidths.size(), 8u);
    for (int w : t.columnWidths) EXPECT_GE(w, 64);
    // Each listed zone is one link of an image and its name; zone 4's escaped name is drawn as
    // text (its "<" ends a run, so it has two pieces), not read as a tag.
    int zone1 = 0, zone4 = 0;
    for (const _STRUCT_HYPERLINK& l : drawer.GetLinkAreas()) {
        zone1 += l.target == "zbp0" ? 1 : 0;
        zone4 += l.target == "zbp3" ? 1 : 0;
    }
    EXPECT_EQ(zone1, 2);
    EXPECT_EQ(zone4, 3);
}

TEST_F(MonitorPanels, HebrewPanelIsDrawnRightToLeft) {
    drawer.SetCharset(177);
    drawer.SetRightToLeft(true);
    // "Area 1" and a zone name in Hebrew (code page 1255).
    const QByteArray markup = monitormarkup::Title("green", "14pt", "\xE0\xE6\xE5\xF8 1") +
                              "<table><tr><td><center><ilst index=3><br>\xE3\xEC\xFA</center></td></tr></table>";
    const QImage image = drawertest::Render(drawer, markup, 4);
    drawertest::SavePicture(image, "hebrew_tip");
    EXPECT_GT(drawertest::CountPixels(image, image.rect(), drawertest::IsDark), 20);
}

}  // namespace
