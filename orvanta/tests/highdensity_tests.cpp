// The program on a dense screen: this program runs at the scale QT_SCALE_FACTOR sets (ctest
// runs it at 1, 1.5 and 2) on a screen large enough for every window at each (highdensity.json).
// Every picture a window shows is its drawing for the screen's ratio, pixel for pixel where the
// ratio is whole, and each window's layout, in places, is the one the run at 1 recorded.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <climits>
#include <cmath>

#include "orvanta/aboutdlg.h"
#include "orvanta/controls/extlistctrl.h"
#include "orvanta/controls/listconstants.h"
#include "orvanta/mainbuttons.h"
#include "orvanta/monitor/memorylog.h"
#include "orvanta/monitor/monitorbuttons.h"
#include "orvanta/monitor/monitordlg.h"
#include "orvanta/monitor/stategrid.h"
#include "orvanta/mymenu.h"
#include "orvanta/platform/resources.h"
#include "orvanta/tests/linkfixture.h"

namespace {

constexpr int kAdministrator = 1;
const QString kPassword = QStringLiteral("admin");
// The side bar's row of the users' Area Assignment, with the users' group open.
constexpr int kAreaAssignmentRow = 4;

qreal Ratio() {
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

bool WholeRatio() {
    return Ratio() == std::floor(Ratio());
}

// The window as the screen shows it, in the screen's pixels; saved as a picture too.
QImage Shown(QWidget* window, const QString& name) {
    window->repaint();
    SavePicture(window, QStringLiteral("highdensity_%1_at_%2").arg(name).arg(Ratio()));
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A picture of the artwork in its place: the part `source` of picture `number`, shown at
// `place` of the window's picture; what else the window draws over it lies in `over`.
struct Placed {
    QRect place;
    int number;
    QRect source;
    QRegion over;
};

// Two pixels of a picture that differ in no channel by more than a compositor's rounding.
bool Near(QRgb s, QRgb d) {
    return std::abs(qRed(s) - qRed(d)) <= 8 && std::abs(qGreen(s) - qGreen(d)) <= 8 &&
           std::abs(qBlue(s) - qBlue(d)) <= 8;
}

// The pixels of the place that differ from the picture's drawing for the screen, where that
// drawing is opaque, counted up to `enough`. An enlarged drawing for a lesser ratio differs at
// every edge.
int DifferingPixels(const QImage& shown, const Placed& p, const QImage& drawing,
                    int enough = INT_MAX) {
    const int r = int(Ratio());
    int differing = 0;
    for (int y = 0; y < p.place.height() * r && differing < enough; ++y) {
        for (int x = 0; x < p.place.width() * r; ++x) {
            const QRgb d = drawing.pixel(p.source.x() * r + x, p.source.y() * r + y);
            if (qAlpha(d) != 255 || p.over.contains(p.place.topLeft() + QPoint(x / r, y / r)))
                continue;
            if (!Near(shown.pixel(p.place.x() * r + x, p.place.y() * r + y), d))
                ++differing;
        }
    }
    return differing;
}

QImage Drawing(int number) {
    return LoadResourceImage(number, Ratio()).convertToFormat(QImage::Format_ARGB32);
}

// The place shows one of the pictures (a button's looks) as drawn for the screen. Pixels are
// compared at a whole ratio only: at 1.5 a place may begin between two pixels.
::testing::AssertionResult DrawnForTheScreen(const QImage& shown, const std::vector<Placed>& looks,
                                             const char* what) {
    if (!WholeRatio())
        return ::testing::AssertionSuccess();
    int fewest = -1;
    for (const Placed& p : looks) {
        const int differing = DifferingPixels(shown, p, Drawing(p.number));
        if (fewest < 0 || differing < fewest)
            fewest = differing;
    }
    if (fewest == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << what << ": " << fewest << " pixels of picture " << looks.front().number
           << " differ from its drawing at " << Ratio();
}

// The place in the area (a cell, a menu's line) where the window shows one of the pictures, at
// its size, as `drawing` has it for the screen; an empty place where it shows none. The places
// of the looks are not looked at.
QRect PlaceWithin(const QImage& shown, const QRect& area, const std::vector<Placed>& looks,
                  const QImage& drawing) {
    const int r = int(Ratio());
    for (const Placed& look : looks) {
        // The drawing's opaque pixels, read once: each place is compared with them.
        struct Pixel {
            QPoint at;
            QRgb colour;
        };
        std::vector<Pixel> opaque;
        for (int y = 0; y < look.source.height() * r; ++y)
            for (int x = 0; x < look.source.width() * r; ++x)
                if (const QRgb d = drawing.pixel(look.source.x() * r + x, look.source.y() * r + y);
                    qAlpha(d) == 255)
                    opaque.push_back({QPoint(x, y), d});
        const QSize size = look.source.size();
        for (int y = area.top(); y + size.height() <= area.bottom() + 1; ++y)
            for (int x = area.left(); x + size.width() <= area.right() + 1; ++x)
                if (std::all_of(opaque.begin(), opaque.end(), [&](const Pixel& p) {
                        return Near(shown.pixel(x * r + p.at.x(), y * r + p.at.y()), p.colour);
                    }))
                    return QRect(QPoint(x, y), size);
    }
    return QRect();
}

::testing::AssertionResult ShownWithin(const QImage& shown, const QRect& area,
                                       const std::vector<Placed>& looks, const char* what) {
    if (!WholeRatio() || !PlaceWithin(shown, area, looks, Drawing(looks.front().number)).isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << what << ": no picture " << looks.front().number << " drawn for ratio " << Ratio()
           << " in " << area.x() << "," << area.y() << " " << area.width() << "x" << area.height();
}

// Neighbouring pixels within one place of the area (outside `left`) whose greys differ by more
// than a third of full contrast. A picture drawn for ratio 1 and enlarged has none: repeated
// pixels are equal, blended ones differ by at most a quarter of a step between places. Letters
// drawn at the screen's density have them along their edges.
int StepsWithinPlaces(const QImage& shown, const QRect& area, const QRegion& left) {
    const int r = int(Ratio());
    const auto grey = [&](int x, int y) { return qGray(shown.pixel(x, y)); };
    int steps = 0;
    for (int y = area.top() * r; y < (area.bottom() + 1) * r; ++y) {
        for (int x = area.left() * r; x < (area.right() + 1) * r; ++x) {
            if (left.contains(QPoint(x / r, y / r)))
                continue;
            if (x % r != r - 1 && std::abs(grey(x, y) - grey(x + 1, y)) > 85)
                ++steps;
            if (y % r != r - 1 && std::abs(grey(x, y) - grey(x, y + 1)) > 85)
                ++steps;
        }
    }
    return steps;
}

// A label's picture holds the pixels of its place at the screen's ratio, the ratio set.
::testing::AssertionResult LabelDrawnForTheScreen(const QLabel* label, int number) {
    const QPixmap pixmap = label->pixmap();
    const QSize place = LoadResourceImage(number).size();
    const QSize pixels(int(std::ceil(place.width() * Ratio())),
                       int(std::ceil(place.height() * Ratio())));
    if (pixmap.devicePixelRatio() == Ratio() && pixmap.size() == pixels)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "picture " << number << ": " << pixmap.width() << "x" << pixmap.height()
           << " pixels at ratio " << pixmap.devicePixelRatio() << ", " << pixels.width() << "x"
           << pixels.height() << " at " << Ratio() << " expected";
}

// The window's size and every control shown in it with its place in the window, in places.
QStringList Layout(QWidget* window) {
    QStringList lines{QStringLiteral("%1 %2x%3")
                          .arg(QLatin1String(window->metaObject()->className()))
                          .arg(window->width())
                          .arg(window->height())};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(window))
            continue;
        const QPoint at = w->mapTo(window, QPoint());
        lines << QStringLiteral("%1 %2,%3 %4x%5")
                     .arg(QLatin1String(w->metaObject()->className()))
                     .arg(at.x())
                     .arg(at.y())
                     .arg(w->width())
                     .arg(w->height());
    }
    return lines;
}

// The run at ratio 1 records each window's layout; the runs at the other ratios find the same.
::testing::AssertionResult LayoutAsAtRatio1(QWidget* window, const QString& name) {
    const QString folder = qEnvironmentVariable("ORVANTA_LAYOUT_RECORD");
    if (folder.isEmpty())
        return ::testing::AssertionFailure() << "ORVANTA_LAYOUT_RECORD names no folder";
    QDir().mkpath(folder);
    QFile record(QDir(folder).filePath(name + QStringLiteral(".txt")));
    const QStringList layout = Layout(window);
    if (Ratio() == 1) {
        if (!record.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ::testing::AssertionFailure()
                   << "cannot write " << record.fileName().toStdString();
        record.write(layout.join(QLatin1Char('\n')).toUtf8());
        return ::testing::AssertionSuccess();
    }
    if (!record.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure()
               << "no layout recorded at ratio 1 for " << name.toStdString();
    const QStringList atOne = QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < std::max(layout.size(), atOne.size()); ++i) {
        const QString here = i < layout.size() ? layout[i] : QStringLiteral("(nothing)");
        const QString there = i < atOne.size() ? atOne[i] : QStringLiteral("(nothing)");
        if (here != there)
            return ::testing::AssertionFailure()
                   << name.toStdString() << " at " << Ratio() << ": " << here.toStdString()
                   << ", at 1: " << there.toStdString();
    }
    return ::testing::AssertionSuccess();
}

// The tip window shows the tip drawn for the screen: its drawing has the window's pixels at the
// screen's ratio and reaches the window pixel for pixel; each picture of its image list (the
// artwork 138, white clear) shows as the artwork draws it at the ratio; and its letters are
// drawn at the screen's density.
void ExpectTipDrawnForTheScreen(CRichToolTip& tip, const QString& name) {
    const QImage shown = Shown(&tip, name);
    EXPECT_TRUE(LayoutAsAtRatio1(&tip, name));
    const QImage drawn = tip.GetComposedImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(drawn.devicePixelRatio(), Ratio());
    ASSERT_EQ(drawn.size(), shown.size())
        << "the tip drawn at " << drawn.devicePixelRatio() << " for a window of ratio " << Ratio();
    // Inside the window's shape: the pixels whose corner lies in one of its places.
    const auto firstPixel = [](int place) { return int(std::ceil(place * Ratio() - 1e-9)); };
    for (const QRect& places : tip.mask())
        for (int y = firstPixel(places.top()); y < firstPixel(places.bottom() + 1); ++y)
            for (int x = firstPixel(places.left()); x < firstPixel(places.right() + 1); ++x)
                ASSERT_EQ(shown.pixel(x, y), drawn.pixel(x, y)) << "pixel " << x << "," << y;
    if (!WholeRatio())
        return;
    QImage list = Drawing(138);
    for (int y = 0; y < list.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(list.scanLine(y));
        for (int x = 0; x < list.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                line[x] = 0;
    }
    const QRect text = tip.GetTextRect().ToQRect();
    QRegion pictures;
    const QByteArray markup = tip.GetDrawer().GetMarkupText();
    const QRegularExpression ilst(QStringLiteral("<ilst index=(\\d+)"));
    for (const QRegularExpressionMatch& m : ilst.globalMatch(QString::fromLatin1(markup))) {
        const int index = m.captured(1).toInt();
        const QRect place =
            PlaceWithin(shown, text, {{{}, 138, QRect(20 * index, 0, 20, 20), {}}}, list);
        EXPECT_FALSE(place.isEmpty()) << "picture " << index << " of the tip's image list is not "
                                      << "shown as drawn for ratio " << Ratio();
        pictures += place;
    }
    if (Ratio() > 1) {
        EXPECT_GT(StepsWithinPlaces(shown, text, pictures), 0)
            << "the tip's letters are a drawing of ratio 1 enlarged";
    }
}

// A picture saved with the window's caption holds the window's grab, at its pixels, below the
// caption's bar.
::testing::AssertionResult SavedWithCaptionAtItsPixels(QWidget* window, const QString& name) {
    const QString folder = qEnvironmentVariable("ORVANTA_TEST_PICTURES");
    if (folder.isEmpty())
        return ::testing::AssertionFailure() << "ORVANTA_TEST_PICTURES names no folder";
    SavePictureWithCaption(window, name);
    const QImage saved = QImage(QDir(folder).filePath(name + QStringLiteral(".png")))
                             .convertToFormat(QImage::Format_RGB32);
    const QImage grab = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (saved.width() != grab.width() || saved.height() <= grab.height())
        return ::testing::AssertionFailure()
               << name.toStdString() << ": saved " << saved.width() << "x" << saved.height()
               << " for a grab of " << grab.width() << "x" << grab.height();
    const int bar = saved.height() - grab.height();
    for (int y = 0; y < grab.height(); ++y)
        for (int x = 0; x < grab.width(); ++x)
            if (saved.pixel(x, bar + y) != grab.pixel(x, y))
                return ::testing::AssertionFailure()
                       << name.toStdString() << ": pixel " << x << "," << y
                       << " of the grab differs below the caption";
    return ::testing::AssertionSuccess();
}

class HighDensity : public MainWindowLinkTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainWindowLinkTest::SetUp());
        // The ratio is the one ctest set; at any other these cases would prove nothing.
        ASSERT_EQ(Ratio(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
        MonitorWaits().logMs = 1500;
    }
    void TearDown() override {
        MonitorWaits() = MonitorWaitTimes{};
        MainWindowLinkTest::TearDown();
    }
};

TEST_F(HighDensity, TheMainWindowAndItsBoxesShowTheirPicturesDrawnForTheScreen) {
    OpenMainWindow(kAdministrator, kPassword, [&](CLogInDlg* login) {
        Shown(login, QStringLiteral("login"));
        EXPECT_TRUE(SavedWithCaptionAtItsPixels(
            login, QStringLiteral("highdensity_login_with_caption_at_%1").arg(Ratio())));
        EXPECT_TRUE(LayoutAsAtRatio1(login, QStringLiteral("login")));
        const QList<QLabel*> labels = login->findChildren<QLabel*>();
        const auto key = std::find_if(labels.begin(), labels.end(),
                                      [](QLabel* l) { return !l->pixmap().isNull(); });
        ASSERT_NE(key, labels.end());
        EXPECT_TRUE(LabelDrawnForTheScreen(*key, 129));
    });
    const QImage shown = Shown(main.get(), QStringLiteral("main"));
    EXPECT_TRUE(LayoutAsAtRatio1(main.get(), QStringLiteral("main")));
    QRegion buttons;
    for (int i = 0; i < kMainButtonCount; ++i) {
        buttons += ButtonRect(i).ToQRect();
        buttons += HoverTextRect(i).ToQRect();
    }
    EXPECT_TRUE(DrawnForTheScreen(
        shown, {{QRect(0, 0, 780, 550), 100, QRect(0, 0, 780, 550), buttons}}, "background"));
    for (int i = 0; i < kMainButtonCount; ++i) {
        const QRect place = ButtonRect(i).ToQRect();
        std::vector<Placed> looks;
        for (int image : MainButtons[i].images)
            looks.push_back({place, image, QRect(QPoint(), place.size()), {}});
        EXPECT_TRUE(DrawnForTheScreen(shown, looks, "main window button"));
    }
    // The program's icon has its drawing for the screen too.
    const QPixmap icon = main->windowIcon().pixmap(QSize(32, 32), Ratio());
    EXPECT_EQ(icon.devicePixelRatio(), Ratio());
    EXPECT_EQ(icon.width(), int(std::ceil(32 * Ratio())));

    bool about = false;
    WhenShown([] { return FindShown<CAboutDlg>(); },
              [&](QWidget* w) {
                  about = true;
                  auto* box = static_cast<CAboutDlg*>(w);
                  const QImage picture = Shown(box, QStringLiteral("about"));
                  EXPECT_TRUE(LayoutAsAtRatio1(box, QStringLiteral("about")));
                  EXPECT_TRUE(DrawnForTheScreen(
                      picture, {{box->rect(), 142, box->rect(), box->m_ctlText->geometry()}},
                      "about box"));
                  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, 20));
              });
    ClickButton(kButtonAbout);
    EXPECT_TRUE(WaitFor([&] { return about && !FindShown<CAboutDlg>(); }));
}

TEST_F(HighDensity, TheMonitorAndTheUpgradeMenuShowTheirIconsDrawnForTheScreen) {
    StartPanel();
    OpenMainWindow(kAdministrator, kPassword);
    ConnectThroughDialog();
    ASSERT_TRUE(main->m_bConnected);
    InMonitor(
        [&](CMonitorDlg* monitor) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(monitor));
            ASSERT_TRUE(MonitorLogWaitEnded(monitor));
            const QImage shown = Shown(monitor, QStringLiteral("monitor"));
            EXPECT_TRUE(LayoutAsAtRatio1(monitor, QStringLiteral("monitor")));
            const std::vector<StateIcon> icons = CollectStateIcons();
            ASSERT_GT(monitor->GetCellCount(), 0);
            ASSERT_EQ(int(icons.size()), monitor->GetCellCount());
            for (int n = 0; n < monitor->GetCellCount(); ++n) {
                int sx = 0, sy = 0;
                GetStateIconPosition(icons[size_t(n)].index, &sx, &sy);
                // Inside the keyboard's focus mark, which a cell may have at its edge.
                const QRect cell = GetCellRect(n).ToQRect().adjusted(2, 2, -2, -2);
                EXPECT_TRUE(DrawnForTheScreen(
                    shown, {{cell, 127, QRect(sx + 2, sy + 2, 36, 36), {}}}, "state icon"))
                    << "cell " << n << ", icon " << icons[size_t(n)].index;
            }
            // A state cell's tip.
            CRichToolTip& tip = monitor->Tip();
            QTest::mouseClick(monitor, Qt::LeftButton, {}, GetCellRect(0).ToQRect().center());
            ASSERT_TRUE(
                WaitFor([&] { return tip.GetState() == TIPSTATE_SHOWN && tip.isVisible(); }));
            ExpectTipDrawnForTheScreen(tip, QStringLiteral("monitor_cell_tip"));
            tip.HideTip();
            for (int i = 0; i < kMonitorButtonCount; ++i) {
                const MonitorButton& b = MonitorButtons[i];
                const QRect place = MonitorButtonRect(i).ToQRect();
                EXPECT_TRUE(
                    DrawnForTheScreen(shown,
                                      {{place, 135, QRect(b.normalX, b.normalY, 40, 40), {}},
                                       {place, 135, QRect(b.hotX, b.hotY, 40, 40), {}}},
                                      "monitor button"));
            }
            // An alarm the panel reports: its row in the log shows its category's icon after
            // the time.
            commands->SendLiveEvent({2000000000u, 1130, 1, 2});
            CListBoxEx& log = monitor->LogList();
            ASSERT_TRUE(WaitFor([&] { return log.GetCount() > 0; }, 10000));
            const QImage rows = Shown(log.viewport(), QStringLiteral("monitor_log"));
            int withIcon = 0;
            for (int i = 0; i < log.GetCount(); ++i) {
                const CRect row = log.GetItemRect(i);
                if (row.bottom > log.viewport()->height())
                    break;
                std::vector<Placed> categories;
                for (int k = 0; k < 12; ++k)
                    categories.push_back({QRect(row.left + log.GetTimeWidth() + 5, row.top, 20, 20),
                                          136,
                                          QRect(20 * k, 0, 20, 20),
                                          {}});
                withIcon += DrawnForTheScreen(rows, categories, "log icon") ? 1 : 0;
            }
            EXPECT_GT(withIcon, 0)
                << "no row of " << log.GetCount() << " shows its icon drawn for the screen";
            // The log's filter, a tip with the categories' icons, opened by the right button.
            QTest::mouseClick(monitor->windowHandle(), Qt::RightButton, {},
                              log.viewport()->mapTo(monitor, QPoint(40, 10)));
            ASSERT_TRUE(
                WaitFor([&] { return tip.GetState() == TIPSTATE_SHOWN && tip.isVisible(); }));
            ExpectTipDrawnForTheScreen(tip, QStringLiteral("monitor_log_filter_tip"));
            tip.HideTip();
        },
        60000);

    // Connected, Upgrade opens its menu: its lines of the seven kinds show their icons.
    bool menuShown = false;
    WhenShown([] { return FindShown<CMyMenu>(); },
              [&](QWidget* w) {
                  menuShown = true;
                  auto* menu = static_cast<CMyMenu*>(w);
                  const QImage shown = Shown(menu, QStringLiteral("upgrade_menu"));
                  EXPECT_TRUE(LayoutAsAtRatio1(menu, QStringLiteral("upgrade_menu")));
                  ASSERT_EQ(menu->GetItemCount(), 9);
                  for (int line = 2; line < 9; ++line) {
                      const QRect area = menu->GetItemRect(line).ToQRect();
                      EXPECT_TRUE(ShownWithin(
                          shown, QRect(area.left(), area.top(), 32, area.height()),
                          {{{}, 146, QRect((line - 2) * 30, 0, 30, 25), {}}}, "menu icon"))
                          << "line " << line;
                  }
                  QTest::keyClick(menu, Qt::Key_Escape);
              });
    ClickButton(kButtonUpgrade);
    EXPECT_TRUE(WaitFor([&] { return menuShown && !FindShown<CMyMenu>(); }));
}

TEST_F(HighDensity, TheEditorShowsItsCaptionButtonsAndSideBarDrawnForTheScreen) {
    OpenMainWindow(kAdministrator, kPassword);
    // Without a link the Administrator's Configuration opens the editor at once.
    InConfigMode([&](CConfigModeDlg* editor) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
        const QImage shown = Shown(editor, QStringLiteral("editor"));
        EXPECT_TRUE(LayoutAsAtRatio1(editor, QStringLiteral("editor")));
        EXPECT_TRUE(DrawnForTheScreen(
            shown, {{QRect(5, 0, 240, 100), 124, QRect(0, 0, 240, 100), {}}}, "caption"));
        for (int i = 0; i < kConfigButtonCount; ++i) {
            const QRect place = editor->GetButtonRect(i).ToQRect();
            std::vector<Placed> looks;
            for (int row = 0; row < 3; ++row)
                looks.push_back({place, 125, QRect(40 * i, 40 * row, 40, 40), {}});
            EXPECT_TRUE(DrawnForTheScreen(shown, looks, "editor button")) << "button " << i;
        }
        CSideBarMenuCtrl& bar = editor->m_sideBar;
        const QImage rows = Shown(bar.viewport(), QStringLiteral("editor_sidebar"));
        int group = 0;
        for (int i = 0; i < bar.GetCount(); ++i) {
            CRect row;
            if (bar.GetItemData(i) != CSideBarMenuCtrl::kGroupRow || !bar.GetItemRect(i, &row) ||
                row.bottom > bar.viewport()->height())
                continue;
            const QRect icon(row.left, row.top, 40, 40);
            const int index = bar.GetGroup(group++).iconIndex;
            EXPECT_TRUE(DrawnForTheScreen(rows, {{icon, 123, QRect(index * 40, 0, 40, 40), {}}},
                                          "side bar icon"))
                << "group " << group - 1;
            // The picture behind the row, between the icon and the group's name.
            EXPECT_TRUE(DrawnForTheScreen(rows,
                                          {{QRect(row.left + 40, row.top, 4, row.Height()),
                                            122,
                                            QRect(40, 0, 4, row.Height()),
                                            {}}},
                                          "side bar picture"));
        }
        EXPECT_GT(group, 0);

        // The users' areas: a table of check boxes.
        CRect row;
        ASSERT_TRUE(bar.GetItemRect(kAreaAssignmentRow, &row));
        QTest::mouseClick(bar.viewport(), Qt::LeftButton, {}, row.ToQRect().center());
        ASSERT_TRUE(WaitFor([&] { return !bar.IsExpanding() && editor->m_shownPage == 3; }));
        CSmartTable& table = editor->m_table;
        QWidget* cells = table.DataList()->viewport();
        const QImage boxes = Shown(cells, QStringLiteral("editor_areas"));
        int checks = 0;
        for (int r = 0; r < std::min(table.GetRowCount(), 4); ++r) {
            for (int c = 0; c < table.GetColumnCount(); ++c) {
                const CSmartCell* cell = table.GetCell(r, c);
                CRect place;
                if (!cell || cell->GetKind() != SCK_CHECK ||
                    !table.DataList()->GetSubItemRect(r, c, LVIR_LABEL, &place) ||
                    !cells->rect().contains(place.ToQRect()))
                    continue;
                ++checks;
                std::vector<Placed> looks;
                for (int slot = 1; slot <= 3; ++slot)
                    looks.push_back({{}, 126, QRect(20 * slot, 0, 20, 20), {}});
                EXPECT_TRUE(ShownWithin(boxes, place.ToQRect(), looks, "check box"))
                    << "row " << r << ", column " << c;
            }
        }
        EXPECT_GT(checks, 0);
        QTest::keyClick(editor, Qt::Key_Escape);
    });
}

}  // namespace
