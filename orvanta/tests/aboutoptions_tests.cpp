// The About box and the options dialog, opened with their buttons on the main window; a
// language that cannot be stored.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <functional>

#include "orvanta/aboutdlg.h"
#include "orvanta/config/configitemtable.h"
#include "orvanta/configfile/tests/filemode.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/platform/codepage.h"
#include "orvanta/platform/profile.h"
#include "orvanta/propertiesdlg.h"
#include "orvanta/tests/boxpicture.h"
#include "orvanta/tests/filesizelimit.h"
#include "orvanta/tests/mainwindowfixture.h"
#include "paneldata/languagetexts.h"

namespace {

const QString kSection = QLatin1String(kProfileSection);

class AboutAndOptions : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        OpenMainWindow();
    }
    // Runs the options, picks the language at index (or leaves it) and confirms or cancels.
    bool Choose(int index, bool ok = true) {
        // At most one of the two loops moves the list, a row per key. The index must be below the
        // list's count: at the last row the Down key moves nothing, and the first loop would not
        // end. A negative index skips both.
        return OpenWithButton<CPropertiesDlg>(kButtonOptions, [&](CPropertiesDlg* dlg) {
            QComboBox* list = dlg->m_cbLanguage;
            while (index >= 0 && list->currentIndex() < index) QTest::keyClick(list, Qt::Key_Down);
            while (index >= 0 && list->currentIndex() > index) QTest::keyClick(list, Qt::Key_Up);
            QTest::mouseClick(dlg->GetDlgItem(ok ? IDOK : IDCANCEL), Qt::LeftButton);
        });
    }
};

}  // namespace

TEST(LegalNotice, IsRewrittenWithTheCompanyName) {
    struct Case {
        const char* legal;
        const char* expected;
    };
    // The name after "by" gives way to the company name, whose own full stop then ends the line.
    // Without "by" the name stays, and each ". " still becomes a line break. A notice with no full
    // stop, or an empty one, comes back unchanged.
    const Case cases[] = {
        {"Copyright (C) 2024 by Mivotech. All rights reserved.",
         "Copyright (C) 2024 by Mivotech Ltd.\nAll rights reserved."},
        {"Copyright (C) 2024 Mivotech. All rights reserved. All mine.",
         "Copyright (C) 2024 Mivotech.\nAll rights reserved.\nAll mine."},
        {"Copyright (C) 2024 by Mivotech", "Copyright (C) 2024 by Mivotech"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RewriteLegalNotice(QString::fromLatin1(c.legal), QStringLiteral("Mivotech Ltd.")),
                  QString::fromLatin1(c.expected))
            << c.legal;
    }
}

TEST_F(AboutAndOptions, TheAboutBoxShowsTheVersionOnItsPictureAndAClickClosesIt) {
    const QString version = GetVersionTexts(nullptr, nullptr);
    EXPECT_TRUE(OpenWithButton<CAboutDlg>(kButtonAbout, [&](CAboutDlg* dlg) {
        EXPECT_TRUE(dlg->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(dlg->size(), QSize(400, 320));
        EXPECT_EQ(dlg->GetControlRect(IDC_ABOUT_TEXT), CRect(10, 270, 300, 320));
        EXPECT_EQ(dlg->m_ctlText->text(),
                  QStringLiteral("Orvanta ver. %1\nCopyright (C) 2024 by Mivotech Ltd.\nAll rights "
                                 "reserved.")
                      .arg(version));
        // Black text straight on the picture.
        const QImage shot = dlg->grab().toImage();
        // The search keeps to the text's rectangle, x 10 to 299 and y 270 to 319, and ends at the
        // first pixel that is exactly black; the blended edges of letters do not count.
        bool black = false;
        for (int x = 10; x < 300 && !black; ++x)
            for (int y = 270; y < 320 && !black; ++y) black = shot.pixelColor(x, y) == Qt::black;
        EXPECT_TRUE(black);
        EXPECT_NE(shot.pixelColor(5, 5), shot.pixelColor(200, 100));  // the picture is drawn
        SavePicture(dlg, QStringLiteral("about"));
        // A click on the text closes it like one anywhere else.
        QTest::mouseClick(dlg->m_ctlText, Qt::LeftButton, {}, QPoint(20, 10));
    }));
    // The point (3, 3) lies outside the text's rectangle, so this click lands on the dialog
    // itself.
    EXPECT_TRUE(OpenWithButton<CAboutDlg>(kButtonAbout, [](CAboutDlg* dlg) {
        QTest::mouseClick(dlg, Qt::LeftButton, {}, QPoint(3, 3));
    }));
    EXPECT_TRUE(OpenWithButton<CAboutDlg>(
        kButtonAbout, [](CAboutDlg* dlg) { QTest::keyClick(dlg, Qt::Key_Escape); }));
}

TEST_F(AboutAndOptions, OptionsListTheFifteenLanguagesAndWarnOnlyOnAChange) {
    EXPECT_TRUE(OpenWithButton<CPropertiesDlg>(kButtonOptions, [](CPropertiesDlg* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Preferences"));
        EXPECT_EQ(dlg->GetDlgItemText(IDC_PROPERTIES_GROUP), QStringLiteral("Interface Language"));
        // An ASSERT inside the lambda leaves the lambda only: the rest of it, with the click that
        // closes the dialog, is skipped, and the test itself goes on.
        ASSERT_EQ(dlg->m_cbLanguage->count(), 15);
        EXPECT_EQ(dlg->m_cbLanguage->itemText(0), QStringLiteral("English"));
        EXPECT_EQ(dlg->m_cbLanguage->itemText(2), QStringLiteral("Hebrew"));
        EXPECT_EQ(dlg->m_cbLanguage->itemText(14), QStringLiteral("Czech"));
        EXPECT_EQ(dlg->m_cbLanguage->currentIndex(), 0);
        CRect band;
        dlg->GetBand(0, &band);
        // The band spans the dialog's full width and ends 5 pixels above the OK button.
        EXPECT_EQ(band, CRect(0, 0, dlg->width(), dlg->GetControlRect(IDOK).top - 5));
        SavePicture(dlg, QStringLiteral("options"));
        QTest::mouseClick(dlg->GetDlgItem(IDOK), Qt::LeftButton);
    }));
    // The same language again: no warning, nothing changed.
    EXPECT_TRUE(boxes.Boxes().empty());
    ASSERT_TRUE(Choose(3));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(
        boxes.Boxes()[0].text,
        QStringLiteral(
            "The changing of interface language will effect at next restart of application!"));
    EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Warning!"));
    EXPECT_EQ(boxes.Boxes()[0].style & MB_ICONMASK, MB_ICONWARNING);
    // The default of -1 tells a missing entry from a stored 0, which is English.
    EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("Language"), -1), 3);
    // The running program keeps its language; Cancel stores nothing.
    EXPECT_EQ(GetInterfaceLanguage(), 0u);
    ASSERT_TRUE(Choose(5, false));
    EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("Language"), -1), 3);
    // The list opens at the stored 3, so no key is pressed. The count staying at 1 shows that the
    // choice is compared with the stored language: against the running one, 0, it would be a
    // change and bring a second warning.
    ASSERT_TRUE(Choose(3));
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(AboutAndOptions, TheLanguagesAreTheItemNamesOfThePropertiesLanguagePage) {
    const CFG_PAGE* page = PropertiesItemTable[0]->pages[0];
    // Pins the page by its name's number, so that a reordered table fails here and not in a
    // comparison with some other page's items.
    ASSERT_EQ(page->name, 157);
    const int language = int(GetInterfaceLanguage());
    QStringList expected;
    // The item list ends with a null pointer. The names are bytes in the language's code page and
    // must be decoded before they can equal the list's texts.
    for (const CFG_ITEM* const* item = page->items; *item; ++item)
        expected << DecodeCodePage(paneldata::LanguageText(language, (*item)->name),
                                   CodePageForLanguage(language));
    EXPECT_TRUE(OpenWithButton<CPropertiesDlg>(kButtonOptions, [&](CPropertiesDlg* dlg) {
        dlg->m_cbLanguage->showPopup();
        // The open list is a window of its own, so a picture of the dialog would not hold it.
        SavePicture(dlg->m_cbLanguage->view()->window(), QStringLiteral("options_languages"));
        dlg->m_cbLanguage->hidePopup();
        QStringList shown;
        for (int i = 0; i < dlg->m_cbLanguage->count(); ++i)
            shown << dlg->m_cbLanguage->itemText(i);
        EXPECT_EQ(shown, expected);
        QTest::mouseClick(dlg->GetDlgItem(IDCANCEL), Qt::LeftButton);
    }));
}

TEST_F(AboutAndOptions, HebrewIsShownRightAlignedAndAnUnknownLanguageOffersEnglish) {
    // Written before the dialog opens, since the dialog takes its first selection from the stored
    // value; 2 is Hebrew's row.
    WriteProfileInt(kSection, QStringLiteral("Language"), 2);
    EXPECT_TRUE(OpenWithButton<CPropertiesDlg>(kButtonOptions, [](CPropertiesDlg* dlg) {
        EXPECT_EQ(dlg->m_cbLanguage->currentIndex(), 2);
        // Row 0 is looked at while row 2 is selected: the alignment is not confined to the
        // selected row.
        EXPECT_EQ(dlg->m_cbLanguage->itemData(0, Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
                  int(Qt::AlignRight));
        // The shown text ends near the right edge of the list.
        const QImage shot = dlg->m_cbLanguage->grab().toImage();
        // Finds the leftmost dark pixel, leaving out a 4-pixel border for the frame. Text starting
        // at the left would put it near x = 4; in a list 150 pixels wide it has to lie beyond x =
        // 50.
        int leftmost = shot.width();
        for (int x = 4; x < shot.width() - 4; ++x)
            for (int y = 4; y < shot.height() - 4; ++y)
                if (qGray(shot.pixel(x, y)) < 110)
                    leftmost = std::min(leftmost, x);
        EXPECT_GT(leftmost, shot.width() / 3);
        SavePicture(dlg, QStringLiteral("options_hebrew"));
        QTest::keyClick(dlg, Qt::Key_Escape);
    }));
    // The rows run from 0 to 14, so 99 names none of them.
    WriteProfileInt(kSection, QStringLiteral("Language"), 99);
    ASSERT_TRUE(OpenWithButton<CPropertiesDlg>(kButtonOptions, [](CPropertiesDlg* dlg) {
        EXPECT_EQ(dlg->m_cbLanguage->currentIndex(), 0);
        QTest::mouseClick(dlg->GetDlgItem(IDOK), Qt::LeftButton);
    }));
    EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("Language"), -1), 0);
    EXPECT_EQ(boxes.Boxes().size(), 1u);  // 99 became English: a change
}

namespace {

struct UnwritableSettings {
    // Becomes part of the test's name, where only letters, digits and underscores may stand; it
    // also goes into the picture's file name.
    const char* name;
    // Makes the settings file unwritable; false when it could not.
    std::function<bool(const QString& file)> make;
    rlim_t limit;  // file-size limit while OK is pressed; 0: none
    int mode;      // of what stands where the settings file belongs, before and after
    // The system's error text, which the box has to show on its second line.
    const char* cause;
};

// GoogleTest finds this through the argument's namespace and prints the case by its name instead
// of its raw bytes, so it has to stay in the namespace of the struct.
void PrintTo(const UnwritableSettings& c, std::ostream* out) {
    *out << c.name;
}

// chmod sets the mode exactly, whatever the umask is.
bool MakeMode(const QString& path, int mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

const UnwritableSettings kUnwritableSettings[] = {
    // A file the user made read-only keeps its mode and is not written, as the superuser too.
    {"read_only_file", [](const QString& file) { return MakeMode(file, 0444); }, 0, 0444,
     "Permission denied"},
    // A folder where the file belongs stays a folder others may enter.
    {"folder",
     [](const QString& file) {
         // The file has to go before a folder can take its name. The mode is set separately
         // because mkdir's own result depends on the umask, and the test later expects exactly
         // 0755.
         return QFile::remove(file) && QDir().mkdir(file) && MakeMode(file, 0755);
     },
     0, 0755, "Is a directory"},
    {"full_disk", [](const QString&) { return true; }, 16, 0600, "File too large"},
};

class OptionsNotStored : public AboutAndOptions,
                         public ::testing::WithParamInterface<UnwritableSettings> {};

// A language that cannot be stored is reported with the log-in's box, and no restart is
// promised; the running program keeps its language and nothing reaches the settings file.
TEST_P(OptionsNotStored, TheLanguageChangeIsReportedAndNotPromised) {
    const UnwritableSettings& c = GetParam();
    const QString file = ProfileFilePath();
    ASSERT_TRUE(c.make(file));
    // Read after make, which may have put a folder in the file's place: the later comparison is
    // with what stood there when OK was pressed.
    const QByteArray before = FileBytes(file);
    // Kept to compare with the box's owner after the dialog has closed; it may dangle by then and
    // must not be dereferenced.
    QWidget* options = nullptr;
    ASSERT_TRUE(OpenWithButton<CPropertiesDlg>(kButtonOptions, [&](CPropertiesDlg* dlg) {
        options = dlg;
        QTest::keyClick(dlg->m_cbLanguage, Qt::Key_Down);
        ASSERT_EQ(dlg->m_cbLanguage->currentText(), QStringLiteral("French"));
        SavePicture(dlg, QStringLiteral("options_french_%1").arg(QLatin1String(c.name)));
        // Set after the picture is saved, because the limit holds for every file the process
        // writes. In the full_disk case a write past 16 bytes fails, which stands in for a disk
        // without room.
        const FileSizeLimit limit(c.limit);
        EXPECT_TRUE(limit.IsSet());
        QTest::mouseClick(dlg->GetDlgItem(IDOK), Qt::LeftButton);
    }));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const MessageBoxRequest& box = boxes.Boxes()[0];
    // Compared as std::string, which GoogleTest prints readably on a mismatch. The mixed line ends
    // are part of the expected text: "\n" before the path, "\r\n" after it and after the cause.
    EXPECT_EQ(box.text.toStdString(),
              QStringLiteral("Cannot create file\n%1!\r\n%2\r\n").arg(file, c.cause).toStdString());
    EXPECT_EQ(box.caption, QStringLiteral("Error!"));
    EXPECT_EQ(box.style & MB_ICONMASK, UINT(MB_ICONERROR));
    EXPECT_EQ(box.owner, options);
    // Only the full_disk case has a limit, so the picture is saved once, by now outside the
    // limited block.
    if (c.limit)
        SaveBoxPicture(box, QStringLiteral("options_language_not_stored"));
    // The -1 is the default handed in, so getting it back means that the refused language cannot
    // be read back from the profile either.
    EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("Language"), -1), -1);
    EXPECT_EQ(GetInterfaceLanguage(), 0u);
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_EQ(ModeOf(file), c.mode);
    // The settings file back as it was, for what follows.
    if (QFileInfo(file).isDir())
        ASSERT_TRUE(QDir(file).removeRecursively());
    else
        ASSERT_TRUE(MakeMode(file, 0600));
}

// With the empty prefix a test's full name starts at the suite's own name and ends in the case's,
// such as "/folder".
INSTANTIATE_TEST_SUITE_P(, OptionsNotStored, ::testing::ValuesIn(kUnwritableSettings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
