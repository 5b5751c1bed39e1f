// The picture viewer as a user sees it: the picture at pixel scale, the zone in the caption,
// the counter hidden for one picture, the buttons that page and play through several, and the
// save button writing the picture's bytes.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "orvanta/monitor/savedialog.h"
#include "orvanta/monitor/showpicturesdlg.h"
#include "orvanta/monitor/tests/monitorfake.h"
#include "orvanta/platform/resources.h"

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
        viewer.m_nPictureCount = count;
        viewer.m_strFileFormat = format.isEmpty() ? picture : format;
        viewer.m_bNumberedFiles = !format.isEmpty();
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
    // Three pictures of one colour each in numbered files, for the viewer to page through.
    void MakeThreePictures() {
        count = 3;
        format = folder.filePath(QStringLiteral("~MIVO_%02d.jpg"));
        const QColor colours[] = {QColor(200, 40, 40), QColor(40, 160, 60), QColor(50, 60, 200)};
        for (int i = 0; i < 3; ++i) {
            QImage image(640, 480, QImage::Format_RGB32);
            image.fill(colours[i]);
            const QString name =
                QString(format).replace(QStringLiteral("%02d"), QStringLiteral("0%1").arg(i + 1));
            ASSERT_TRUE(image.save(name, "JPEG", 95));
            pictures[i] = QImage(name);
        }
    }
    // The viewer shows picture n (0-based) of the three, in its counter and its picture.
    void Shows(CShowPicruresDlg& v, int n) const {
        EXPECT_EQ(v.GetDlgItemText(IDC_PICTURE_COUNTER), QStringLiteral("%1 (3)").arg(n + 1));
        const QImage shown = v.grab().toImage();
        const QPoint centre = v.GetPictureRect().ToQRect().center();
        EXPECT_EQ(shown.pixel(centre), pictures[n].pixel(320, 240));
    }
    QTemporaryDir folder;
    QString picture;
    QByteArray bytes;
    // More than one picture: their count and their numbered file names.
    int count = 1;
    QString format;
    QImage pictures[3];
};

TEST_F(PictureViewer, ShowsThePicturePixelForPixel) {
    RunViewer(640, 480, [&](CShowPicruresDlg& v) {
        // Laid out once for the picture's size, which it keeps.
        EXPECT_TRUE(KeepsItsSize(&v, QStringLiteral("monitor_viewer")));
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
        EXPECT_TRUE(KeepsItsSize(&v, QStringLiteral("monitor_viewer_small")));
        EXPECT_EQ(v.width(), 346);
        EXPECT_EQ(v.GetPictureRect(), CRect(13, 15, 333, 255));
    });
}

// The opaque pixels of the play button that differ from the pause button's.
std::vector<QPoint> PlayAndPauseDiffer(const QImage& strip) {
    std::vector<QPoint> points;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb play = strip.pixel(x, y), pause = strip.pixel(32 + x, y);
            if (qAlpha(play) == 255 && qAlpha(pause) == 255 && play != pause)
                points.emplace_back(x, y);
        }
    return points;
}

TEST_F(PictureViewer, ThreePicturesPagedAndPlayedByTheButtons) {
    ASSERT_NO_FATAL_FAILURE(MakeThreePictures());
    const QImage strip = LoadResourceImage(139).convertToFormat(QImage::Format_ARGB32);
    const std::vector<QPoint> differ = PlayAndPauseDiffer(strip);
    ASSERT_FALSE(differ.empty());
    RunViewer(640, 480, [&](CShowPicruresDlg& v) {
        ASSERT_EQ(v.LaidOutButtons(), kPictureButtonCount);
        EXPECT_TRUE(v.GetDlgItem(IDC_PICTURE_COUNTER)->isVisible());
        EXPECT_TRUE(v.GetDlgItem(IDC_PICTURE_WORD)->isVisible());
        auto shows = [&](int picture) { Shows(v, picture); };
        // The play button's image: play while the show is off, pause while it runs.
        auto playImage = [&](bool running) {
            const QImage shown = v.grab().toImage();
            const CRect r = v.GetButtonRect(3);
            for (const QPoint& p : differ)
                if (shown.pixel(r.left + p.x(), r.top + p.y()) !=
                    strip.pixel((running ? 32 : 0) + p.x(), p.y()))
                    return false;
            return true;
        };
        auto click = [&](int row) {
            const QPoint at = v.GetButtonRect(row).ToQRect().center();
            QTest::mouseClick(&v, Qt::LeftButton, {}, at);
            // The click posts the button's command.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        };
        SavePicture(&v, QStringLiteral("monitor_viewer_three"));
        shows(0);
        EXPECT_EQ(v.GetDlgItemText(IDC_ZONE_NUMBER), QStringLiteral("03"));
        EXPECT_TRUE(playImage(false));
        constexpr int kFirst = 1, kPrevious = 2, kPlay = 3, kNext = 4, kLast = 5;
        const struct Step {
            const char* name;
            int row;
            int picture;  // shown after the click
        } steps[] = {
            {"next", kNext, 1},
            {"next", kNext, 2},
            {"next at the last", kNext, 2},
            {"previous", kPrevious, 1},
            {"first", kFirst, 0},
            {"previous at the first", kPrevious, 0},
            {"next after previous at the first", kNext, 1},
            {"last", kLast, 2},
            {"last at the last", kLast, 2},
            {"first", kFirst, 0},
            {"first at the first", kFirst, 0},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            click(s.row);
            shows(s.picture);
        }
        click(kLast);
        // Play goes on at once, from the last picture back to the first, then each second.
        click(kPlay);
        shows(0);
        EXPECT_TRUE(playImage(true));
        SavePicture(&v, QStringLiteral("monitor_viewer_slide_show"));
        ASSERT_TRUE(WaitFor(
            [&] { return v.GetDlgItemText(IDC_PICTURE_COUNTER) == QStringLiteral("2 (3)"); },
            3000));
        shows(1);
        // Pause stops the show where it is.
        click(kPlay);
        EXPECT_TRUE(playImage(false));
        EXPECT_FALSE(v.IsTimerActive(1));
        shows(1);
    });
}

// The buttons from the keyboard: Tab and Shift+Tab go round them in the order they stand, from
// the left; the one the keys are on wears the style's focus frame, and Space or Enter presses it.
TEST_F(PictureViewer, TheKeysGoRoundTheButtonsInTheOrderTheyStandAndPressThem) {
    ASSERT_NO_FATAL_FAILURE(MakeThreePictures());
    RunViewer(640, 480, [&](CShowPicruresDlg& v) {
        ASSERT_TRUE(TakesTheKeys(&v));
        const QImage without = v.grab().toImage();
        // The window gives the first button the focus without showing it; Tab goes on from there.
        EXPECT_EQ(v.KeyboardFocusedButton(), 0);
        const auto walk = [&](Qt::KeyboardModifiers modifiers) {
            std::vector<int> reached;
            for (int i = 0; i < kPictureButtonCount; ++i) {
                EXPECT_TRUE(PressKey(Qt::Key_Tab, modifiers)) << "no window has the keys";
                reached.push_back(v.KeyboardFocusedButton());
            }
            return reached;
        };
        EXPECT_EQ(walk(Qt::NoModifier),
                  (std::vector<int>{IDC_PICTURE_PREVIOUS, IDC_PICTURE_PLAY, IDC_PICTURE_NEXT,
                                    IDC_PICTURE_LAST, IDC_PICTURE_SAVE, IDC_PICTURE_FIRST}));
        EXPECT_EQ(walk(Qt::ShiftModifier),
                  (std::vector<int>{IDC_PICTURE_SAVE, IDC_PICTURE_LAST, IDC_PICTURE_NEXT,
                                    IDC_PICTURE_PLAY, IDC_PICTURE_PREVIOUS, IDC_PICTURE_FIRST}));
        // On First: the frame round it, none round Last.
        const QRect first = v.GetButtonRect(1).ToQRect(), last = v.GetButtonRect(5).ToQRect();
        EXPECT_GT(FocusFrameRowChanges(&v, first, without), first.width() / 2);
        EXPECT_EQ(FocusFrameRowChanges(&v, last, without), 0);
        SavePicture(&v, QStringLiteral("monitor_viewer_keys_on_first"));
        const struct Step {
            const char* name;
            int tabs;  // from the button before; backwards when negative
            Qt::Key key;
            int picture;  // shown after the key
        } steps[] = {
            {"Enter on next", 3, Qt::Key_Return, 1},
            {"Space on next", 0, Qt::Key_Space, 2},
            {"Space on next at the last", 0, Qt::Key_Space, 2},
            {"Enter on previous", -2, Qt::Key_Return, 1},
            {"Space on first", -1, Qt::Key_Space, 0},
            {"Enter on last", 4, Qt::Key_Return, 2},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            for (int i = 0; i < std::abs(s.tabs); ++i)
                ASSERT_TRUE(PressKey(Qt::Key_Tab, s.tabs < 0 ? Qt::ShiftModifier : Qt::NoModifier));
            ASSERT_TRUE(PressKey(s.key));
            // The key posts the button's command, as a click does.
            QCoreApplication::sendPostedEvents();
            Shows(v, s.picture);
        }
        // Play with Space: on at once from the last to the first; Enter on it pauses.
        ASSERT_TRUE(PressKey(Qt::Key_Tab, Qt::ShiftModifier));
        ASSERT_TRUE(PressKey(Qt::Key_Tab, Qt::ShiftModifier));
        ASSERT_EQ(v.KeyboardFocusedButton(), IDC_PICTURE_PLAY);
        ASSERT_TRUE(PressKey(Qt::Key_Space));
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(v.m_bSlideShow);
        Shows(v, 0);
        SavePicture(&v, QStringLiteral("monitor_viewer_keys_playing"));
        ASSERT_TRUE(PressKey(Qt::Key_Return));
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(v.m_bSlideShow);
        EXPECT_FALSE(v.IsTimerActive(1));
        EXPECT_TRUE(v.isVisible());
    });
}

// With one picture the keys reach the one button there is, Save, and Enter saves.
TEST_F(PictureViewer, OnePictureSavedByKeys) {
    const QString target = folder.filePath(QStringLiteral("saved.jpg"));
    QString proposed;
    SetFileDialogHook([&](const FileDialogRequest& r) {
        proposed = r.proposedName;
        return target;
    });
    RunViewer(640, 480, [&](CShowPicruresDlg& v) {
        ASSERT_TRUE(TakesTheKeys(&v));
        ASSERT_TRUE(PressKey(Qt::Key_Tab));
        ASSERT_EQ(v.KeyboardFocusedButton(), IDC_PICTURE_SAVE);
        SavePicture(&v, QStringLiteral("monitor_viewer_keys_on_save"));
        ASSERT_TRUE(PressKey(Qt::Key_Return));
        EXPECT_TRUE(WaitFor([&] { return !proposed.isEmpty(); }));
        EXPECT_TRUE(v.isVisible());
    });
    SetFileDialogHook({});
    EXPECT_EQ(proposed, QStringLiteral("Zone3.Pict1.jpg"));
    EXPECT_EQ(FileBytes(target), bytes);
}

// Enter while no button shows the focus closes the viewer, as Esc does, and presses nothing.
TEST_F(PictureViewer, EnterBeforeTheKeysMovedClosesTheViewer) {
    ASSERT_NO_FATAL_FAILURE(MakeThreePictures());
    RunViewer(640, 480, [&](CShowPicruresDlg& v) {
        ASSERT_TRUE(TakesTheKeys(&v));
        ASSERT_TRUE(PressKey(Qt::Key_Return));
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(v.IsEnded());
        EXPECT_EQ(v.m_nCurrentPicture, 0);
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
    EXPECT_EQ(boxes.Boxes()[0].text,
              "Cannot create file\n" + target + "!\r\nNo such file or directory\r\n");
    EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Error!"));
}

}  // namespace
