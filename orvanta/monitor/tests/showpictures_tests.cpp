// The picture viewer as a user sees it: the picture at pixel scale, the zone in the caption,
// the counter hidden for one picture, and the save button writing the picture's bytes.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "orvanta/monitor/savedialog.h"
#include "orvanta/monitor/showpicturesdlg.h"
#include "orvanta/monitor/tests/monitorfake.h"

namespace {

using namespace monitortest;

class PictureViewer : public MonitorUnitTest {
protected:
    void SetUp() override {
        MonitorUnitTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // A '%' in the folder must be taken as it is.
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("tmp%s%d")));
        picture = folder.filePath(QStringLiteral("tmp%s%d/~MIVO_temp.jpg"));
        QImage image(640, 480, QImage::Format_RGB32);
        QPainter p(&image);
        p.fillRect(image.rect(), QColor(30, 90, 160));
        p.fillRect(QRect(100, 100, 200, 120), QColor(230, 200, 40));
        p.end();
        ASSERT_TRUE(image.save(picture, "JPEG", 90));
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
        SetZoneName(2, "Yard");
    }
    // Runs the viewer for zone 3 and calls check while it is shown.
    void RunViewer(int width, int height, const std::function<void(CShowPicruresDlg&)>& check) {
        CShowPicruresDlg viewer(nullptr);
        viewer.m_nZone = 3;
        viewer.m_strFileFormat = picture;
        viewer.m_bNumberedFiles = false;
        viewer.m_nPictureWidth = width;
        viewer.m_nPictureHeight = height;
        bool checked = false;
        WhenShown([&]() -> QWidget* { return viewer.isVisible() ? &viewer : nullptr; },
                  [&](QWidget*) {
                      check(viewer);
                      checked = true;
                      viewer.EndDialog(IDCANCEL);
                  });
        viewer.DoModal();
        EXPECT_TRUE(checked);
    }
    QTemporaryDir folder;
    QString picture;
    QByteArray bytes;
};

TEST_F(PictureViewer, ShowsThePicturePixelForPixel) {
    RunViewer(640, 480, [&](CShowPicruresDlg& v) {
        SavePicture(&v, QStringLiteral("monitor_viewer"));
        EXPECT_EQ(v.windowTitle(), QStringLiteral("Pictures from Camera PIR (Yard)"));
        EXPECT_EQ(v.GetDlgItemText(IDC_ZONE_WORD), QStringLiteral("Zone"));
        EXPECT_EQ(v.GetDlgItemText(IDC_ZONE_NUMBER), QStringLiteral("03"));
        EXPECT_FALSE(v.GetDlgItem(IDC_PICTURE_COUNTER)->isVisible());
        EXPECT_FALSE(v.GetDlgItem(IDC_PICTURE_WORD)->isVisible());
        EXPECT_EQ(v.LaidOutButtons(), 1);
        EXPECT_GE(v.width(), 662);
        const QImage shown = v.grab().toImage();
        const QImage expected(picture);
        const CRect r = v.GetPictureRect();
        ASSERT_EQ(r.Width(), 640);
        for (QPoint p : {QPoint(5, 5), QPoint(150, 150), QPoint(639, 479), QPoint(320, 300)})
            EXPECT_EQ(shown.pixel(r.left + p.x(), r.top + p.y()), expected.pixel(p)) << p.x();
    });
}

TEST_F(PictureViewer, SmallPicturesKeepTheWindowsWidth) {
    RunViewer(320, 240, [&](CShowPicruresDlg& v) {
        SavePicture(&v, QStringLiteral("monitor_viewer_small"));
        EXPECT_EQ(v.width(), 346);
        EXPECT_EQ(v.GetPictureRect(), CRect(13, 15, 333, 255));
    });
}

TEST_F(PictureViewer, SaveWritesThePictureOverAnExistingFile) {
    const QString target = folder.filePath(QStringLiteral("saved.jpg"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    FileDialogRequest asked;
    SetFileDialogHook([&](const FileDialogRequest& r) {
        asked = r;
        return target;
    });
    RunViewer(640, 480, [&](CShowPicruresDlg& v) {
        const CRect save = v.GetButtonRect(0);
        QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(save.left + 10, save.top + 10));
        EXPECT_TRUE(WaitFor([&] { return !asked.proposedName.isEmpty(); }));
    });
    SetFileDialogHook({});
    EXPECT_EQ(asked.proposedName, QStringLiteral("Zone3.Pict1.jpg"));
    EXPECT_EQ(asked.defaultSuffix, QStringLiteral("jpg"));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), bytes);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(PictureViewer, AFailedSaveIsReported) {
    const QString target = folder.filePath(QStringLiteral("no such folder/saved.jpg"));
    SetFileDialogHook([&](const FileDialogRequest&) { return target; });
    RunViewer(640, 480, [&](CShowPicruresDlg& v) {
        v.OnCommand(IDC_PICTURE_SAVE);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
    });
    SetFileDialogHook({});
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Cannot create file\n" + target + "!\r\n");
    EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Error!"));
}

}  // namespace
