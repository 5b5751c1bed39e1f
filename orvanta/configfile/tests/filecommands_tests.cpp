// The file commands as a user meets them: the configuration dialog's drawn buttons clicked,
// the platform's file dialog with the name typed, and what ends up in the image, the lists,
// the file, its mode and the dialog.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <ios>
#include <string>

#include "orvanta/configfile/configcodec.h"
#include "orvanta/configfile/devicelistlines.h"
#include "orvanta/configfile/tests/filecommandsfixture.h"
#include "orvanta/configfile/tests/filemode.h"
#include "orvanta/tests/filesizelimit.h"
#include "orvanta/tests/scopedenvironment.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

namespace cfg = paneldata::cfg;
namespace st = paneldata::stat;

// Clicks the configuration dialog's Save, Open and New buttons and checks what they leave in the
// global image, the device lists, the change flags and the folder. A test prepares the answer to
// the next file dialog before it clicks, because the dialog has to be answered while the click is
// still being handled. Most tests take copies of the image and lists first and compare them whole
// afterwards. SetName clears all 16 bytes before it copies, so the end of a longer name can't stay
// behind a shorter one; the name must fit in those 16 bytes.
void SetName(uint32_t offset, const char* name) {
    std::memset(paneldata::CurrentCfg + offset, 0, 16);
    std::memcpy(paneldata::CurrentCfg + offset, name, std::strlen(name));
}

TEST_F(FileCommands, SaveThenOpenGivesBackTheSameImageAndLists) {
    Open();
    // The image gets values that are easily lost in text: a word with its top bit set, -2 when
    // read as signed, and below a byte above the ASCII range.
    SetImageWord(cfg::gmt, 0xFFFFFFFE);
    SetName(cfg::zone_name, "Hall");
    paneldata::CurrentCfg[cfg::ssid] = 0x80;
    FillLists(1);
    // Raised so that the save can be seen to clear it.
    ConfigModified = 1;
    const QByteArray image = Image();
    const QByteArray lists = Lists();
    const QString path = Path("house.vdg");

    bool seen = false;
    TypeIntoNextFileDialog(path, QStringLiteral("configfile_save_dialog"), false, &seen);
    Run(kSaveButton, &seen);
    EXPECT_EQ(ConfigModified, 0);
    EXPECT_TRUE(boxes.Boxes().empty());
    const QByteArray written = FileBytes(path);
    EXPECT_TRUE(written.startsWith("Keyswitch_assigned_to_Zone_32="));
    EXPECT_TRUE(written.endsWith("|\r\n"));
    EXPECT_EQ(written.count('\n'), 1079);

    // Changed everywhere the file speaks of, then opened again.
    SetImageWord(cfg::gmt, 0);
    // A shorter beginning of the saved name: the open must bring back the last two letters too.
    SetName(cfg::zone_name, "Ha");
    paneldata::CurrentCfg[cfg::ssid] = 0;
    FillLists(2);
    // Bytes 1 to 3 and 7 of a keypad record are the panel's and not in the file.
    QByteArray expectedLists = lists;
    // The expected lists are the saved ones with these bytes taken from the second fill, so this
    // has to run before the open. For record 2 and byte 3 the place is KeypadIDsList + 19;
    // subtracting kListsFrom turns it into an index into the copy. Bytes 0 and 4 to 6 of each
    // record must come back from the file.
    for (int k = 0; k < paneldata::kKeypadListCount; ++k)
        for (int b : {1, 2, 3, 7}) {
            const uint32_t at = st::KeypadIDsList + 8 * k + b;
            expectedLists[at - kListsFrom] = char(paneldata::STAT[at]);
        }
    // The save dialog has already set this; without the reset it would say nothing about the open
    // dialog.
    seen = false;
    TypeIntoNextFileDialog(path, QStringLiteral("configfile_open_dialog"), false, &seen);
    Run(kOpenButton, &seen);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes().front().text.toStdString();
    EXPECT_EQ(Image(), image);
    EXPECT_EQ(Lists(), expectedLists);
    EXPECT_EQ(editor->m_filePath, path);
    EXPECT_EQ(editor->m_shownSection, 0);
    EXPECT_EQ(editor->m_shownPage, 0);
    // The zone and output lines always mark their lists; the non-zero pendants and keypads too.
    for (int list : {kRadioZoneIDsListChanged, kRadioOutputIDsListChanged, kKeypadIDsListChanged,
                     kPendantIDsListChanged})
        EXPECT_EQ(DeviceListChanged[list], 1) << list;
    // The device lines carry identifiers and keypad types, not the zones' configuration, so its
    // flag stays down.
    EXPECT_EQ(DeviceListChanged[kRadioZonesConfigChanged], 0);
    // Offline nothing waits to be sent.
    EXPECT_EQ(editor->m_configSent, 1);
    EXPECT_EQ(ConfigModified, 0);
    SavePictureWithCaption(editor.get(), QStringLiteral("configfile_opened"));
}

TEST_F(FileCommands, TheDialogsAskForConfigurationFilesWithTheirTitles) {
    Open();
    QString title, suffix;
    QStringList filters;
    bool confirms = false;
    // The handler is set before the click, notes the dialog's properties and leaves with Escape,
    // so no file is written. It holds references to the locals above, which must outlive it.
    WhenShown([] { return FindShown<QFileDialog>(); },
              [&](QWidget* w) {
                  auto* dialog = static_cast<QFileDialog*>(w);
                  title = dialog->windowTitle();
                  suffix = dialog->defaultSuffix();
                  filters = dialog->nameFilters();
                  // Both parts are needed: a dialog for saving, and one that asks before it
                  // replaces a file.
                  confirms = dialog->acceptMode() == QFileDialog::AcceptSave &&
                             !dialog->testOption(QFileDialog::DontConfirmOverwrite);
                  QTest::keyClick(dialog, Qt::Key_Escape);
              });
    ClickConfigButton(editor.get(), kSaveButton);
    // Waits for the title to be noted and for the dialog to be gone, so the next click doesn't
    // meet the old dialog.
    ASSERT_TRUE(WaitFor([&] { return !title.isEmpty() && !FindShown<QFileDialog>(); }));
    EXPECT_EQ(title, QStringLiteral("Please define configuration file for saving"));
    EXPECT_EQ(suffix, QStringLiteral("vdg"));
    EXPECT_EQ(filters, (QStringList{QStringLiteral("HalvoranConfig (*.vdg)"), QStringLiteral("All files (*)")}));
    EXPECT_TRUE(confirms);

    // Without this the second wait could end at once on the save dialog's title.
    title.clear();
    bool existing = false;
    WhenShown([] { return FindShown<QFileDialog>(); },
              [&](QWidget* w) {
                  auto* dialog = static_cast<QFileDialog*>(w);
                  title = dialog->windowTitle();
                  existing = dialog->fileMode() == QFileDialog::ExistingFile;
                  QTest::keyClick(dialog, Qt::Key_Escape);
              });
    ClickConfigButton(editor.get(), kOpenButton);
    ASSERT_TRUE(WaitFor([&] { return !title.isEmpty() && !FindShown<QFileDialog>(); }));
    EXPECT_EQ(title, QStringLiteral("Please select configuration file"));
    EXPECT_TRUE(existing);
    EXPECT_TRUE(boxes.Boxes().empty());
}

struct StartFolderCase {
    const char* name;
    bool documents;  // whether the home folder holds a Documents folder
};

// GoogleTest finds this by the argument's type and prints the name in place of the structure's raw
// bytes.
void PrintTo(const StartFolderCase& c, std::ostream* out) {
    *out << c.name;
}

// FileCommands is already a test fixture, so the parameter comes through WithParamInterface;
// TestWithParam would add a second Test base.
class FileDialogStartFolder : public FileCommands,
                              public ::testing::WithParamInterface<StartFolderCase> {};

// Save and Open open in the Documents folder, or in the home folder when there is none, and
// offer no name: a name there would be saved on the next Enter.
TEST_P(FileDialogStartFolder, IsDocumentsOrElseTheHomeFolderWithAnEmptyName) {
    const StartFolderCase& c = GetParam();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // A configuration folder of the home's own, without a user-folder list that could move
    // Documents elsewhere.
    const QString config = home.filePath(QStringLiteral(".config"));
    ASSERT_TRUE(QDir().mkpath(config));
    const QString documents = home.filePath(QStringLiteral("Documents"));
    if (c.documents) {
        ASSERT_TRUE(QDir().mkdir(documents));
    }
    // Canonical on both sides of the comparison, since the temporary folder may be reached through
    // a symbolic link.
    const QString expected = QDir(c.documents ? documents : home.path()).canonicalPath();
    Open();
    // Set after the editor is open and kept through both dialogs, since the folder is looked up
    // from the environment. Qt reads the user-folder list from XDG_CONFIG_HOME, so HOME alone
    // would not be enough.
    const ScopedEnvironment homeVariable("HOME", home.path());
    const ScopedEnvironment configVariable("XDG_CONFIG_HOME", config);
    for (int button : {kSaveButton, kOpenButton}) {
        // A placeholder, so that a name box that isn't found fails the check instead of passing
        // for an empty one.
        QString shownFolder, shownName = QStringLiteral("<no name box>");
        bool seen = false;
        WhenShown([] { return FindShown<QFileDialog>(); },
                  [&](QWidget* w) {
                      auto* dialog = static_cast<QFileDialog*>(w);
                      seen = true;
                      shownFolder = dialog->directory().canonicalPath();
                      // The object name Qt's own file dialog gives its name box.
                      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                      if (name)
                          shownName = name->text();
                      const char* command = button == kSaveButton ? "save" : "open";
                      SavePictureWithCaption(dialog, QStringLiteral("configfile_start_%1_%2")
                                                         .arg(QLatin1String(c.name))
                                                         .arg(QLatin1String(command)));
                      QTest::keyClick(dialog, Qt::Key_Escape);
                  });
        Run(button, &seen);
        EXPECT_EQ(shownFolder.toStdString(), expected.toStdString()) << "button " << button;
        EXPECT_EQ(shownName.toStdString(), "") << "button " << button;
    }
    EXPECT_TRUE(boxes.Boxes().empty());
    // Both dialogs were left with Escape, so no file, hidden or not, may have appeared in the home
    // folder.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

INSTANTIATE_TEST_SUITE_P(, FileDialogStartFolder,
                         ::testing::Values(StartFolderCase{"no_documents", false},
                                           StartFolderCase{"documents", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SavedModeCase {
    const char* name;
    // Modes are octal permission bits; -1 can't be a mode, so it is free to mean that no file
    // exists.
    int before;  // mode of the file saved over; -1: a new file
    int after;
};

void PrintTo(const SavedModeCase& c, std::ostream* out) {
    *out << c.name;
}

class SavedFileMode : public FileCommands, public ::testing::WithParamInterface<SavedModeCase> {};

// The file holds the installer and user codes and the remote-access password: a new file is
// the owner's alone, even where the mask leaves new files readable to all; a file saved over
// keeps the mode its owner gave it.
TEST_P(SavedFileMode, IsTheOwnersAloneForANewFileAndKeptForOneSavedOver) {
    const SavedModeCase& c = GetParam();
    // With this mask a file created in the ordinary way gets 0666 less 022, that is 0644. The 0600
    // expected for a new file therefore can't come from the mask.
    const ScopedUmask mask(022);
    Open();
    const QString path = Path("codes.vdg");
    if (c.before >= 0) {
        WriteFile(path, "gmt=5\r\n");
        // Set outright, because the mask also shapes the mode WriteFile leaves: 0640 would not
        // come about by itself.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(c.before)), 0);
    }
    ConfigModified = 1;

    bool seen = false;
    // The third argument is true when the file exists, as the dialog then asks whether to replace
    // it.
    TypeIntoNextFileDialog(path, QStringLiteral("configfile_mode_%1").arg(QLatin1String(c.name)),
                           c.before >= 0, &seen);
    Run(kSaveButton, &seen);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(ConfigModified, 0);
    const int mode = ModeOf(path);
    EXPECT_EQ(mode, c.after) << "mode " << std::oct << mode;
    EXPECT_TRUE(FileBytes(path).startsWith("Keyswitch_assigned_to_Zone_32="));
    // Hidden files are listed too, so a temporary file left by the save would show.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("codes.vdg")});
}

// 0640 is neither the mode of a new file nor what the mask gives, so it passes only if the old
// file's mode was carried over.
INSTANTIATE_TEST_SUITE_P(, SavedFileMode,
                         ::testing::Values(SavedModeCase{"new", -1, 0600},
                                           SavedModeCase{"over_0644", 0644, 0644},
                                           SavedModeCase{"over_0600", 0600, 0600},
                                           SavedModeCase{"over_0640", 0640, 0640}),
                         [](const auto& info) { return std::string(info.param.name); });

// With changes unsaved, New first offers to save. Cancelling that dialog must cancel New as well:
// image, lists, path and the modified flag all stay.
TEST_F(FileCommands, NewWhileModifiedWithTheSaveCancelledChangesNothing) {
    Open();
    SetImageWord(cfg::gmt, 0x1234);
    FillLists(3);
    ConfigModified = 1;
    // A made-up path; New would replace it with "Default Configuration".
    editor->m_filePath = QStringLiteral("before.vdg");
    const QByteArray image = Image();
    const QByteArray lists = Lists();

    bool seen = false;
    CancelNextFileDialog(QStringLiteral("configfile_new_asks_to_save"), &seen);
    Run(kNewButton, &seen);
    EXPECT_EQ(Image(), image);
    EXPECT_EQ(Lists(), lists);
    EXPECT_EQ(ConfigModified, 1);
    EXPECT_EQ(editor->m_filePath, QStringLiteral("before.vdg"));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(FileCommands, NewKeepsTheRemoteAccessPasswordAndEmptiesTheLists) {
    Open();
    // The image right after Open serves as the defaults that New must restore.
    const QByteArray defaults = Image();
    // The upper half is filled too, so a password cut to 16 bits would be noticed.
    SetImageWord(cfg::remote_access_password, 0xFFFF4321);
    SetImageWord(cfg::gmt, 0x1234);
    SetName(cfg::zone_name, "Hall");
    FillLists(4);
    paneldata::STAT[st::RadioZonesConfig] = '7';

    // No file dialog is prepared: the test doesn't raise ConfigModified, so New goes ahead without
    // offering to save.
    ClickConfigButton(editor.get(), kNewButton);
    // The path shows that New has finished; reading the image earlier could catch the old values.
    ASSERT_TRUE(WaitFor([&] { return editor->m_filePath == QStringLiteral("Default Configuration"); }));
    QByteArray expected = defaults;
    // The password is the one word that differs from the defaults; the changed time setting and
    // zone name must be gone.
    paneldata::Store32(reinterpret_cast<uint8_t*>(expected.data()) + cfg::remote_access_password, 0xFFFF4321);
    EXPECT_EQ(Image(), expected);
    EXPECT_EQ(paneldata::STAT[st::RadioZonesConfig], 0);
    // Empty means zero up to the keypad records and 0xFF from there on, in all bytes of a record.
    // ASSERT stops at the first wrong byte instead of reporting each one.
    for (uint32_t i = kListsFrom; i < st::KeypadIDsList; ++i)
        ASSERT_EQ(paneldata::STAT[i], 0) << i;
    for (uint32_t i = st::KeypadIDsList; i < kListsTo; ++i)
        ASSERT_EQ(paneldata::STAT[i], 0xFF) << i;
    // Offline no list is marked and nothing waits to be sent.
    for (BYTE flag : DeviceListChanged)
        EXPECT_EQ(flag, 0);
    EXPECT_EQ(editor->m_configSent, 1);
    SavePictureWithCaption(editor.get(), QStringLiteral("configfile_new"));
}

// The settings are taken over even though the check then fails: the image changes, the lists and
// their flags don't, and the path becomes the file's. The message doesn't mean that the open was
// undone.
TEST_F(FileCommands, AFileWithoutDeviceLinesLoadsAndShowsTheChecksMessage) {
    Open();
    std::string text;
    {
        QByteArray image = Image();
        paneldata::Store32(reinterpret_cast<uint8_t*>(image.data()) + cfg::gmt, 5);
        // Writes the settings lines alone; WriteDeviceListLines is left out on purpose, so the
        // count of matching device bytes falls short.
        WriteConfigFile(reinterpret_cast<const uint8_t*>(image.constData()), text);
    }
    const QString path = Path("no lists.vdg");
    WriteFile(path, text);
    FillLists(5);
    // Copied after the fill, so lists that were emptied or set to defaults would differ.
    const QByteArray lists = Lists();

    bool seen = false;
    TypeIntoNextFileDialog(path, {}, false, &seen);
    Run(kOpenButton, &seen);
    EXPECT_EQ(ImageWord(cfg::gmt), 5u);
    EXPECT_EQ(Lists(), lists);
    for (BYTE flag : DeviceListChanged)
        EXPECT_EQ(flag, 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const MessageBoxRequest& box = boxes.Boxes()[0];
    EXPECT_EQ(box.text, QStringLiteral("Load config file failed, Please try again."));
    EXPECT_EQ(box.caption, QStringLiteral("Load Config File"));
    EXPECT_EQ(box.style & MB_ICONMASK, UINT(MB_ICONERROR));
    // The framework's plain box, not the program's coloured one.
    EXPECT_FALSE(box.textColor.isValid());
    EXPECT_EQ(box.owner, editor.get());
    EXPECT_EQ(editor->m_filePath, path);
}

// The old content has to stay until the new file is complete. A save that emptied the file first
// would lose both when the write fails.
TEST_F(FileCommands, ASaveThatFailsMidwayShowsTheErrorAndKeepsTheOldFileAndTheFlag) {
    Open();
    const QString path = Path("old.vdg");
    const std::string old = "gmt=5\r\n";
    WriteFile(path, old);
    ConfigModified = 1;

    bool seen = false;
    TypeIntoNextFileDialog(path, {}, true, &seen);
    {
        // The save's text runs to more than a thousand lines and passes 4096 bytes, so writing
        // starts well and fails partway. The inner block keeps the limit to the save, away from
        // the checks that follow.
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.IsSet());
        Run(kSaveButton, &seen);
    }
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const MessageBoxRequest& box = boxes.Boxes()[0];
    // The file and the system's cause, not Qt's "Unknown error".
    EXPECT_EQ(box.text, QStringLiteral("Cannot create file\n%1!\r\nFile too large\r\n").arg(path));
    EXPECT_EQ(box.caption, QStringLiteral("Error!"));
    EXPECT_EQ(box.style & MB_ICONMASK, UINT(MB_ICONWARNING));
    EXPECT_EQ(FileBytes(path), QByteArray::fromStdString(old));
    // The changes are not on disk, so they must still count as unsaved.
    EXPECT_EQ(ConfigModified, 1);
    // No half-written file is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.vdg")});
}

// The same failure with no file there before: the folder must end up empty, without a partial file
// under the chosen name or a hidden one.
TEST_F(FileCommands, ANewFileWhoseSaveFailsMidwayIsNotLeftBehind) {
    Open();
    ConfigModified = 1;

    bool seen = false;
    const QString path = Path("new.vdg");
    // False here, since nothing exists under this name and no question about replacing it comes
    // up.
    TypeIntoNextFileDialog(path, {}, false, &seen);
    {
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.IsSet());
        Run(kSaveButton, &seen);
    }
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              QStringLiteral("Cannot create file\n%1!\r\nFile too large\r\n").arg(path));
    EXPECT_EQ(ConfigModified, 1);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

}  // namespace
