// How a text fits its room: cut only where it is wider, then as much of its start as fits with
// the ellipsis, and a tip that holds it whole; the same for a line drawn right to left.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

#include "orvanta/controls/righttoleft.h"
#include "orvanta/controls/textfit.h"

namespace {

const QFontMetrics& Metrics() {
    static const QFontMetrics fm(QFont(QStringLiteral("DejaVu Sans"), 10));
    return fm;
}

TEST(TextFit, ALongTextIsCutWithAnEllipsisWithinItsRoom) {
    const QFontMetrics& fm = Metrics();
    const QString text = QStringLiteral("Perimeter Zone 3 (WWWW Loading Bay) Restore in Area 1");
    const int whole = fm.horizontalAdvance(text);
    for (int room : {whole, whole - 1, whole / 2, 28, 0}) {
        SCOPED_TRACE(room);
        const QString fitted = FitText(text, fm, room);
        EXPECT_EQ(TextCut(text, fm, room), room < whole);
        EXPECT_EQ(fitted == text, room >= whole);
        EXPECT_LE(fm.horizontalAdvance(fitted), room);
        if (fitted != text && !fitted.isEmpty()) {
            EXPECT_TRUE(fitted.endsWith(QChar(0x2026)));
            EXPECT_TRUE(text.startsWith(fitted.chopped(1)));
        }
    }
}

TEST(TextFit, ARightToLeftLineIsCutWithDotsWithinItsRoom) {
    const QFontMetrics& fm = Metrics();
    const QByteArray lines[] = {"\xE7\xEC\xE5\xEF \xEE\xF8\xF4\xF1\xFA \xE0\xE7\xE5\xF8 3",
                                "Perimeter Zone 3 (WWWW Loading Bay) Restore in Area 1"};
    for (const QByteArray& line : lines) {
        const int whole = RightToLeftTextWidth(line, fm);
        for (int room : {whole, whole / 2}) {
            SCOPED_TRACE(line.toStdString() + " " + std::to_string(room));
            const QByteArray fitted = FitRightToLeftText(line, fm, room);
            EXPECT_EQ(RightToLeftTextCut(line, fm, room), room < whole);
            EXPECT_LE(RightToLeftTextWidth(fitted, fm), room);
            EXPECT_EQ(fitted == line, room >= whole);
            if (fitted != line) {
                EXPECT_TRUE(fitted.endsWith("..."));
                EXPECT_TRUE(line.startsWith(fitted.chopped(3)));
            }
        }
    }
}

// The tip shows the text as it stands: markup characters as text, on one line; a right-to-left
// line in the order it is drawn.
TEST(TextFit, TheTipHoldsTheWholeTextAsItStands) {
    EXPECT_EQ(WholeTextTip(QStringLiteral("A <b> & B  C")),
              QStringLiteral("<p style='white-space:pre'>A &lt;b&gt; &amp; B  C</p>"));
    const QString rtl = RightToLeftWholeTextTip("\xE0\xE1 12", 1255);
    EXPECT_TRUE(rtl.contains(QStringLiteral("12 ") + QChar(0x05D1) + QChar(0x05D0)))
        << rtl.toStdString();
}

}  // namespace
