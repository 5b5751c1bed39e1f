// The monitor with the Hebrew interface, whose texts are the English ones: a log line of
// English words reads as written at the right of its column, one with a Hebrew zone name keeps
// its right-to-left order, and a cell's tip draws its English text as in English.

#include <gtest/gtest.h>

#include <QTest>

#include "orvanta/monitor/tests/monitorfixture.h"
#include "orvanta/sharedfonts.h"
#include "orvanta/tests/drawntexts.h"
#include "orvanta/tests/testsupport.h"

namespace {

using namespace monitortest;

constexpr int kHebrew = 2;

class MonitorHebrew : public MonitorWindowTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MonitorWindowTest::SetUp());
        UseInterfaceLanguage(kHebrew);
        CreateSharedFonts(177);
    }
};

TEST_F(MonitorHebrew, LogLinesReadAsWrittenOrRightToLeftWithAHebrewName) {
    // "Zone 5 (<door>) in Alarm" with the zone's name in Hebrew letters (code page 1255).
    const QString door = QString::fromUtf8("\xD7\x93\xD7\x9C\xD7\xAA");
    struct Case {
        QString text;
        QString read;  // left to right on the screen
    };
    const Case cases[] = {
        {QStringLiteral("Zone 5 (Back door) in Alarm"), QStringLiteral("Zone 5 (Back door) in Alarm")},
        {QStringLiteral("Zone 5 (") + door + QStringLiteral(") in Alarm"),
         QStringLiteral("Alarm in )") + QString::fromUtf8("\xD7\xAA\xD7\x9C\xD7\x93") +
             QStringLiteral("( 5 Zone")},
    };
    RunMonitor([&](CMonitorDlg& m) {
        for (const Case& c : cases)
            m.AddLogLine(QStringLiteral("01.02.2024  10:00:00 - ") + c.text, 1, FALSE);
        ASSERT_TRUE(WaitFor([&] { return m.LogList().GetCount() == 2; }));
        m.LogList().viewport()->repaint();
        SavePicture(&m, QStringLiteral("monitor_hebrew_log"));
        const std::vector<DrawnText> drawn = RecordDrawnTexts(&m);
        QWidget* list = m.LogList().viewport();
        for (int i = 0; i < 2; ++i) {
            const QString text = m.GetLogLines().Line(m.LogList().GetItemData(i))->text;
            const Case* c = nullptr;
            for (const Case& k : cases)
                if (k.text == text)
                    c = &k;
            ASSERT_NE(c, nullptr) << text.toStdString();
            const CRect row = m.LogList().GetItemRect(i);
            const int left = row.left + m.LogList().GetTimeWidth() + 30;
            const QRect column(list->mapTo(&m, QPoint(left, row.top)),
                               QSize(row.right - left, row.Height()));
            EXPECT_EQ(ReadLeftToRight(drawn, column), c->read);
            // Right-aligned: the line ends 2 pixels inside the column.
            const std::vector<DrawnText> glyphs = TextsIn(drawn, column);
            ASSERT_FALSE(glyphs.empty());
            EXPECT_NEAR(glyphs.back().box.left() + QFontMetricsF(glyphs.back().font)
                                                        .horizontalAdvance(glyphs.back().text),
                        column.right() + 1 - 2, 1.0)
                << text.toStdString();
        }
    });
}

TEST_F(MonitorHebrew, EnglishCellTipIsDrawnAsInEnglish) {
    Fake().areas[0] = 0x70;
    RunMonitor([&](CMonitorDlg& m) {
        QTest::mouseClick(&m, Qt::LeftButton, {}, CellPoint(0));
        ASSERT_TRUE(WaitFor([&] { return m.Tip().GetState() == TIPSTATE_SHOWN && m.Tip().isVisible(); }));
        ASSERT_TRUE(m.Tip().IsRightToLeft());
        SavePicture(&m.Tip(), QStringLiteral("monitor_hebrew_cell_tip"));
        m.Tip().HideTip();
        // The tip's own drawer and markup, right to left as the Hebrew interface has it, and
        // left to right as in English.
        const QByteArray markup = m.GetToolText(8);
        ASSERT_TRUE(markup.contains("Area 1"));
        CRichHtmlDrawer& drawer = m.Tip().GetDrawer();
        const auto render = [&](bool rightToLeft) {
            drawer.SetRightToLeft(rightToLeft);
            QImage probe(1, 1, QImage::Format_RGB32);
            QSize size;
            drawer.MeasureMarkup(&probe, markup, &size);
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::white);
            drawer.DrawMeasuredMarkup(image, CRect(0, 0, size.width(), size.height()));
            return image;
        };
        const QImage hebrew = render(true);
        const QImage english = render(false);
        drawer.SetRightToLeft(true);
        ASSERT_FALSE(hebrew.isNull());
        EXPECT_EQ(hebrew, english);
    });
}

}  // namespace
