// Links: their areas, hit test, hover with its repaint request, activation of message links
// and web addresses, and the stepping of animated strips.
#include "drawer_fixture.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <vector>

namespace {

using drawertest::FactsOf;
using drawertest::Render;

// One recorded callback. For link messages wParam is a pointer, so its characters are copied into
// text while the call runs; a test should compare text and leave wParam alone.
struct Message {
    unsigned msg;
    intptr_t wParam;
    intptr_t lParam;
    QByteArray text;  // for link messages: the text wParam pointed at during the call
};

class DrawerLinks : public ::testing::Test {
protected:
    // The two targets get different message numbers and last parameters (0x8100 with 7, 0x8200
    // with 9), so a message sent to the wrong target shows up in the checks. Repaint messages
    // carry a link number in wParam, not a pointer, so their text stays empty.
    void SetUp() override {
        drawer.SetLinkTarget([this](unsigned m, intptr_t w, intptr_t l) {
            links.push_back({m, w, l, QByteArray(reinterpret_cast<const char*>(w))});
        }, 0x8100, 7);
        drawer.SetRepaintTarget([this](unsigned m, intptr_t w, intptr_t l) { repaints.push_back({m, w, l, {}}); }, 0x8200, 9);
    }
    CRichHtmlDrawer drawer;
    std::vector<Message> links;
    std::vector<Message> repaints;
};

TEST_F(DrawerLinks, AreasCoverTheDrawnPiecesAndEdgesHit) {
    // A margin other than 0 shows that areas are in image coordinates: the link starts at 5 plus
    // the width of "xx ", not at the text's own origin.
    const int m = 5;
    const QImage image = Render(drawer, "xx <a msg=arm1>Arm</a> yy", m);
    drawertest::SavePicture(image, "link");
    const auto body = FactsOf("Verdana", 13);
    ASSERT_EQ(drawer.GetLinkAreas().size(), 1u);
    const _STRUCT_HYPERLINK& link = drawer.GetLinkAreas()[0];
    const int left = m + body.widthOf("xx ");
    EXPECT_EQ(link.area, CRect(left, m, left + body.widthOf("Arm"), m + body.height));
    EXPECT_EQ(link.type, 2);
    EXPECT_EQ(link.number, 0);
    EXPECT_EQ(link.target, "arm1");
    // The link's text is blue and lies inside its area.
    const QRect blue = drawertest::BoundingBox(image, [](QRgb p) { return qBlue(p) > 150 && qRed(p) < 100; });
    // The area is grown by one pixel to the right and below before the comparison. QRect::contains
    // is false for a null rectangle, so a link drawn without blue pixels fails here too.
    EXPECT_TRUE(link.area.ToQRect().adjusted(0, 0, 1, 1).contains(blue)) << blue.x() << "," << blue.y();

    const CRect& a = link.area;
    const std::pair<QPoint, bool> clicks[] = {
        {{a.left, a.top}, true},      {{a.right, a.bottom}, true},      // all four edges belong to it
        {{a.right + 1, a.bottom}, false}, {{a.left - 1, a.top}, false}, {{a.left, a.bottom + 1}, false},
    };
    // The list is emptied before each click, so its size tells whether this one click sent a
    // message. The assertion on the size also guards the access to links[0].
    for (const auto& [point, hits] : clicks) {
        links.clear();
        drawer.ClickAt(point);
        ASSERT_EQ(links.size(), hits ? 1u : 0u) << point.x() << "," << point.y();
        if (hits) {
            EXPECT_EQ(links[0].msg, 0x8100u);
            EXPECT_EQ(links[0].text, "arm1");
            EXPECT_EQ(links[0].lParam, 7);
        }
    }
}

TEST_F(DrawerLinks, EveryDrawRebuildsTheAreas) {
    // Measuring lays the text out but records no link areas; they appear with the first draw.
    drawertest::Measure(drawer, "<a msg=a>one</a> <a msg=b>two</a>");
    EXPECT_TRUE(drawer.GetLinkAreas().empty());  // a click before the first draw finds nothing
    QImage image = drawertest::MakeImage(200, 30);
    // Were areas appended instead of rebuilt, the second draw would give 4 and the third 6.
    for (int i = 0; i < 3; ++i) {
        drawer.DrawMeasuredMarkup(image, CRect(0, 0, 200, 30));
        ASSERT_EQ(drawer.GetLinkAreas().size(), 2u);
    }
    EXPECT_EQ(drawer.GetLinkAreas()[1].number, 1);
    // Overlapping areas: the one drawn first wins.
    EXPECT_EQ(drawer.HitTestLink(QPoint(drawer.GetLinkAreas()[0].area.right, 3)), 0);
}

TEST_F(DrawerLinks, HoverSendsOneRepaintPerChangeAndRestyles) {
    // The second link has an empty target on purpose: it takes part in hovering but has nothing to
    // send.
    const QByteArray markup = "plain <a msg=dis0>Disarm</a> <a msg=>empty</a>";
    QSize size;
    const QImage before = Render(drawer, markup, 0, &size);
    const CRect first = drawer.GetLinkAreas()[0].area;
    const CRect second = drawer.GetLinkAreas()[1].area;
    QPoint inFirst(first.left + 2, first.top + 2);

    // TrackHover needs the areas left by the Render above. Its result tells whether the point is
    // over a link with a target, not whether the hover changed.
    EXPECT_TRUE(drawer.TrackHover(inFirst));
    EXPECT_TRUE(drawer.TrackHover(inFirst + QPoint(3, 0)));  // moving inside the link sends nothing
    ASSERT_EQ(repaints.size(), 1u);
    EXPECT_EQ(repaints[0].msg, 0x8200u);
    // wParam carries the number of the newly hovered link: 0 here, 1 for the second link and -2
    // when the pointer is over no link.
    EXPECT_EQ(repaints[0].wParam, 0);
    EXPECT_EQ(repaints[0].lParam, 9);
    EXPECT_EQ(drawer.GetHoveredLink(), 0);

    // The hovered link is drawn with "a:hover": underlined.
    QImage hovered = drawertest::MakeImage(size.width(), size.height());
    // The hover state lives in the drawer, so drawing again without a new measure is enough to
    // show the restyled link.
    drawer.DrawMeasuredMarkup(hovered, CRect(0, 0, size.width(), size.height()));
    drawertest::SavePicture(hovered, "link_hovered");
    const QRect linkRect = first.ToQRect();
    auto blue = [](QRgb p) { return qBlue(p) > 150 && qRed(p) < 100; };
    // The letters are the same in both images, so the gain in blue comes from the underline. For a
    // link 40 pixels wide, more than 20 extra blue pixels are required.
    EXPECT_GT(drawertest::CountPixels(hovered, linkRect, blue), drawertest::CountPixels(before, linkRect, blue) + first.Width() / 2);

    // A link with an empty target restyles but shows no hand cursor; a click does nothing.
    EXPECT_FALSE(drawer.TrackHover(QPoint(second.left + 1, second.top + 1)));
    // Going straight from one link to the other sends one message with the new number, not one for
    // leaving and another for entering.
    ASSERT_EQ(repaints.size(), 2u);
    EXPECT_EQ(repaints[1].wParam, 1);
    drawer.ClickAt(QPoint(second.left + 1, second.top + 1));
    EXPECT_TRUE(links.empty());

    // This point lies in the plain text. Leaving the link sends the third message, and the next
    // move, still outside any link, adds none.
    EXPECT_FALSE(drawer.TrackHover(QPoint(1, 1)));
    EXPECT_FALSE(drawer.TrackHover(QPoint(2, 1)));
    ASSERT_EQ(repaints.size(), 3u);
    EXPECT_EQ(repaints[2].wParam, -2);
    EXPECT_EQ(drawer.GetHoveredLink(), -2);
}

TEST_F(DrawerLinks, ABrokenLinkHasOneNumberForAllItsPieces) {
    const auto body = FactsOf("Verdana", 13);
    // There is room for "Reset alarms" and 4 pixels more, so the rest of the link has to continue
    // on another line and gets an area of its own there.
    drawer.SetMaxWidth(body.widthOf("Reset alarms") + 4);
    Render(drawer, "<a msg=raa0>Reset alarms for area 1</a>");
    ASSERT_GE(drawer.GetLinkAreas().size(), 2u);
    // Pieces share the number of their link, so the index in GetLinkAreas is not the link number
    // once a link is broken.
    for (const _STRUCT_HYPERLINK& l : drawer.GetLinkAreas()) EXPECT_EQ(l.number, 0);
    EXPECT_GT(drawer.GetLinkAreas()[1].area.top, drawer.GetLinkAreas()[0].area.top);
}

TEST_F(DrawerLinks, TargetsSwitchOff) {
    Render(drawer, "<a msg=out3>Output</a>");
    // An empty function switches the messages off, even though a message number and a parameter
    // are still passed.
    drawer.SetLinkTarget(nullptr, 0x8100, 7);
    drawer.ActivateLink(0);
    drawer.ActivateLink(5);  // beyond the list
    EXPECT_TRUE(links.empty());
    drawer.SetRepaintTarget(nullptr, 0x8200, 9);
    // Hovering still runs against the area drawn earlier; with no repaint target it has to get by
    // without sending.
    drawer.TrackHover(QPoint(drawer.GetLinkAreas()[0].area.left, drawer.GetLinkAreas()[0].area.top));
    EXPECT_TRUE(repaints.empty());
}

TEST_F(DrawerLinks, PicturesInTheHoveredLinkUseTheirHotStyle) {
    const QByteArray markup = "<a msg=zgp1><bmp idres=9001 hotstyle=g></a>";
    const QImage normal = Render(drawer, markup);
    // This has to stand between the two draws: it looks up the area recorded by the first and sets
    // the state that the second one draws with.
    drawer.TrackHover(QPoint(5, 5));
    QImage hot = drawertest::MakeImage(normal.width(), normal.height());
    drawer.DrawMeasuredMarkup(hot, CRect(0, 0, normal.width(), normal.height()));
    EXPECT_TRUE(drawertest::Near(normal.pixel(5, 5), qRgb(255, 0, 0), 8));
    // The exact shade is left open; equal channels are enough to show that the red is gone.
    const QRgb grey = hot.pixel(5, 5);
    EXPECT_TRUE(qRed(grey) == qGreen(grey) && qGreen(grey) == qBlue(grey)) << std::hex << grey;
}

// Receives the addresses the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by the name "open", so it has to remain a slot taking a QUrl.
    // The class sits in a .cpp file with Q_OBJECT, which is why the .moc file is included at the
    // end.
    void open(const QUrl& url) { opened.append(url); }
};

TEST(DrawerUrls, OnlyWebAddressesAreOpened) {
    UrlCatcher catcher;
    // Handlers are set for the refused schemes as well. If the drawer let such an address through,
    // it would land in the catcher and fail the count instead of starting a program.
    for (const char* scheme : {"http", "https", "file", "ftp", "javascript", "mailto"}) {
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    }
    CRichHtmlDrawer drawer;
    // The refused cases cover other schemes, paths and names without a scheme, a missing host, an
    // empty address and a blank inside the host. The upper-case case shows that the scheme is
    // compared without regard to case.
    const std::pair<QByteArray, bool> cases[] = {
        {"https://example.com/manual?x=1", true}, {"http://example.com", true},   {"HTTPS://EXAMPLE.COM", true},
        {"file:///etc/passwd", false},            {"ftp://example.com/f", false}, {"javascript:alert(1)", false},
        {"mailto:a@b.c", false},                  {"/usr/bin/xterm", false},      {"calc.exe", false},
        {"https://", false},                      {"http:///path", false},        {"", false},
        {"https://exa mple.com", false},
    };
    for (const auto& [url, opens] : cases) {
        catcher.opened.clear();
        EXPECT_EQ(drawer.OpenUrl(url), opens) << url.constData();
        EXPECT_EQ(catcher.opened.size(), opens ? 1 : 0) << url.constData();
    }
    // An "href" link opens through the same check.
    catcher.opened.clear();
    // The link has to be drawn before the click can find it. With no margin, (2, 2) lies inside
    // "Help".
    Render(drawer, "<a href=https://example.com/help>Help</a>");
    drawer.ClickAt(QPoint(2, 2));
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened[0], QUrl("https://example.com/help"));
    // URL handlers are shared by the whole process, so they are removed before the catcher goes
    // out of scope.
    for (const char* scheme : {"http", "https", "file", "ftp", "javascript", "mailto"}) {
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
}

TEST(DrawerAnimation, StripsStepThroughTheirFrames) {
    CRichHtmlDrawer drawer;
    // 60 x 20 strip of three 20 x 20 cells: red, green, blue; index 1, speed 2.
    const QByteArray markup = "<ilst idres=9001 index=1 speed=2>";
    QImage image = Render(drawer, markup);
    ASSERT_EQ(drawer.GetAnimations().size(), 1u);
    EXPECT_EQ(drawer.GetAnimations()[0].frames, 3);
    // Clears the image, draws the current frame and returns the middle pixel of the 20 x 20 cell.
    // Without the clearing, a frame that draws nothing would leave the previous color behind.
    auto centre = [&] {
        image.fill(Qt::white);
        drawer.DrawMeasuredMarkup(image, CRect(0, 0, image.width(), image.height()));
        return image.pixel(10, 10);
    };
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255);
    // With speed 2 the picture changes on each second step: green stays once, then blue, then the
    // index wraps from 2 to 0 for red and comes back to green.
    const std::pair<bool, QRgb> steps[] = {{false, green}, {true, blue}, {false, blue}, {true, red}, {false, red}, {true, green}};
    EXPECT_TRUE(drawertest::Near(centre(), green, 8));
    for (const auto& [changes, color] : steps) {
        EXPECT_EQ(drawer.StepAnimations(), changes);
        EXPECT_TRUE(drawertest::Near(centre(), color, 8)) << std::hex << image.pixel(10, 10);
    }
    // A new measure starts again at the tag's index.
    Render(drawer, markup);
    EXPECT_EQ(drawer.GetAnimations()[0].frame, 1);

    // A frame beyond the pictures shows nothing until the first change, then picture 0.
    CRichHtmlDrawer beyond;
    // Index 5 lies past the three pictures of the strip. With speed 1 the first step already
    // changes the frame, and it goes to 0 instead of counting on to 6.
    Render(beyond, "<ilst idres=9001 index=5 speed=1>");
    ASSERT_EQ(beyond.GetAnimations().size(), 1u);
    EXPECT_TRUE(beyond.StepAnimations());
    EXPECT_EQ(beyond.GetAnimations()[0].frame, 0);
    CRichHtmlDrawer still;
    // Without a speed the strip stands still, so stepping reports no change and a caller has
    // nothing to redraw.
    Render(still, "<ilst idres=9001 index=1>");
    EXPECT_FALSE(still.StepAnimations());
}

}  // namespace

#include "drawer_link_tests.moc"
