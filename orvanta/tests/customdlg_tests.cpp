// The dialog base: bands, colour rules, Next and Prev.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <QApplication>

#include "orvanta/customdlg.h"
#include "orvanta/tests/testsupport.h"

namespace {

// Checks the dialog base through a small dialog whose controls sit inside, at the edge of, across
// and outside three colour bands. Tests create it modeless and compare the colours the base
// reports for each control with pixels grabbed from the painted window. Others fill the band table
// of a plain dialog to its limit, or run the dialog modally and count the saving exchanges before
// it ends with a button's code.
class BandDlg : public CCustomDlg {
public:
    BandDlg() : CCustomDlg(999, nullptr) {
        resize(300, 200);
        AddControlPixels(10, new QLabel(QStringLiteral("on the first band")),
                         CRect(10, 10, 150, 30));
        AddControlPixels(11, new QLabel(QStringLiteral("touches the band")),
                         CRect(10, 40, 150, 60));
        AddControlPixels(12, new QCheckBox(QStringLiteral("on two bands")),
                         CRect(10, 90, 150, 130));
        AddControlPixels(13, new QLineEdit(QStringLiteral("input")), CRect(160, 10, 290, 30));
        AddControlPixels(14, new QLabel(QStringLiteral("on the background")),
                         CRect(10, 150, 150, 170));
        AddControlPixels(IDC_NEXT, new QPushButton(QStringLiteral("Next")),
                         CRect(160, 160, 220, 190));
        AddControlPixels(IDC_PREV, new QPushButton(QStringLiteral("Prev")),
                         CRect(230, 160, 290, 190));
    }
    BOOL OnInitDialog() override {
        CCustomDlg::OnInitDialog();
        // The band covers y 0 to 39, as its bottom edge of 40 is exclusive. Control 10 (y 10 to
        // 30) lies on it, while control 11 starts at 40 and counts as background.
        AddBand(0, 0, 300, 40);    // ends where control 11 begins
        AddBand(0, 100, 300, 20);  // under control 12
        AddBand(0, 110, 300, 40);  // also under control 12
        return TRUE;
    }
    // Only saving exchanges are counted, so one that loads the controls leaves the count alone.
    void DoDataExchange(bool save) override {
        if (save)
            ++saves;
    }
    int saves = 0;
};

}  // namespace

class DialogBase : public ProgramTest {};

TEST_F(DialogBase, AtMostTenBands) {
    CCustomDlg dlg(1, nullptr);
    // The arguments are left, top, width and height: i = 9 gives (9, 90, 100, 5), read back below
    // as the rectangle 9, 90, 109, 95.
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(dlg.AddBand(i, i * 10, 100, 5)) << i;
    EXPECT_FALSE(dlg.AddBand(0, 0, 1, 1));
    EXPECT_EQ(dlg.GetBandCount(), 10);
    CRect r;
    dlg.GetBand(9, &r);
    EXPECT_EQ(r, CRect(9, 90, 109, 95));
    // With ten bands the valid indexes are 0 to 9. The rectangle still holds band 9 when -1 is
    // asked for, so the call itself must empty it.
    for (int bad : {-1, 10, 11}) {
        dlg.GetBand(bad, &r);
        EXPECT_EQ(r, CRect()) << bad;
    }
}

TEST_F(DialogBase, GetBandBeyondTheCountIsEmpty) {
    CCustomDlg dlg(1, nullptr);
    dlg.AddBand(0, 0, 10, 10);
    // Starts non-empty, so a call that left it untouched would fail the test.
    CRect r(1, 2, 3, 4);
    dlg.GetBand(1, &r);
    EXPECT_EQ(r, CRect());
}

TEST_F(DialogBase, ControlColoursFollowTheBands) {
    BandDlg dlg;
    dlg.CreateModeless();
    struct Case {
        int id;
        QColor text;
        QColor fill;
    };
    const QColor blue(0, 0, 192), white(255, 255, 255), band(122, 146, 182), back(32, 64, 96);
    const Case cases[] = {{10, blue, band}, {11, white, back}, {12, blue, band}, {14, white, back}};
    for (const Case& c : cases) {
        const auto colours = dlg.GetControlColours(dlg.GetDlgItem(c.id));
        EXPECT_EQ(colours.text, c.text) << c.id;
        EXPECT_EQ(colours.fill, c.fill) << c.id;
    }
    // The edit field lies within the first band yet keeps an input fill of its own.
    const auto input = dlg.GetControlColours(dlg.GetDlgItem(13));
    EXPECT_TRUE(input.input);
    EXPECT_EQ(input.fill, QColor(217, 231, 255));
    QApplication::processEvents();
    SavePicture(&dlg, QStringLiteral("dialogbase_bands"));
    EXPECT_EQ(dlg.GetDlgItem(10)->palette().color(QPalette::WindowText), blue);
    const QImage shot = dlg.grab().toImage();
    // x = 295 is right of every control, which end at 290; y = 5 falls in the first band, y = 60
    // between bands.
    EXPECT_EQ(shot.pixelColor(295, 5), band);
    EXPECT_EQ(shot.pixelColor(295, 60), back);
}

TEST_F(DialogBase, ColoursSetAfterTheFirstPaintChangeTheFillsButNotTheControls) {
    BandDlg dlg;
    dlg.CreateModeless();
    // This first paint must come before SetColors, as the test is about colours changed
    // afterwards.
    dlg.grab();
    dlg.SetColors(0x754E2C, 0xD0A080);
    const QImage shot = dlg.grab().toImage();
    EXPECT_EQ(shot.pixelColor(295, 60), ToQColor(0x754E2C));
    EXPECT_EQ(shot.pixelColor(295, 5), ToQColor(0xD0A080));
    EXPECT_EQ(dlg.GetControlColours(dlg.GetDlgItem(10)).fill, QColor(122, 146, 182));
}

TEST_F(DialogBase, NextAndPrevEndTheRunWithTheirCodesAfterTheExchange) {
    for (int button : {IDC_NEXT, IDC_PREV}) {
        BandDlg dlg;
        // Set up before DoModal, which does not return until the click ends the dialog.
        WhenShown([&]() -> QWidget* { return dlg.isVisible() ? &dlg : nullptr; },
                  [&](QWidget*) { QTest::mouseClick(dlg.GetDlgItem(button), Qt::LeftButton); });
        EXPECT_EQ(dlg.DoModal(), button);
        EXPECT_EQ(dlg.saves, 1);
    }
}
