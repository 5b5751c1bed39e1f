// What the file commands must not take for a configuration file, as a user may pick it: a
// named pipe, a device, a link to either, a file far larger than any configuration. Each is
// refused at once with its box, Save writes nothing in its place, and the editor keeps its
// configuration.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "orvanta/configfile/configcodec.h"
#include "orvanta/configfile/configfileio.h"
#include "orvanta/configfile/devicelistlines.h"
#include "orvanta/configfile/tests/filecommandsfixture.h"
#include "testing/fifowatchdog.h"

namespace {

namespace cfg = paneldata::cfg;

// What the editor holds; a refused file changes none of it.
struct EditorState {
    QByteArray image;
    QByteArray lists;
    QString filePath;
    std::vector<BYTE> flags;
    BYTE modified;
    BYTE sent;
    int section;
    int page;
    bool operator==(const EditorState&) const = default;
};

void PrintTo(const EditorState& s, std::ostream* out) {
    *out << "file " << s.filePath.toStdString() << ", modified " << int(s.modified) << ", sent "
         << int(s.sent) << ", page " << s.section << "/" << s.page;
}

EditorState StateOf(const CConfigModeDlg& editor) {
    return {Image(),
            Lists(),
            editor.m_filePath,
            std::vector<BYTE>(std::begin(DeviceListChanged), std::end(DeviceListChanged)),
            ConfigModified,
            editor.m_configSent,
            editor.m_shownSection,
            editor.m_shownPage};
}

// The peak resident size of the process so far, in KB.
long PeakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool IsFifo(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

QString MakeFifo(const QTemporaryDir& folder) {
    const QString path = folder.filePath(QStringLiteral("pipe.vdg"));
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
}

QString MakeLink(const QTemporaryDir& folder, const QString& target) {
    const QString link = folder.filePath(QStringLiteral("link.vdg"));
    return !target.isEmpty() && QFile::link(target, link) ? link : QString();
}

// text with lines that name no key added to make it size bytes long.
std::string PaddedTo(std::string text, size_t size) {
    while (text.size() + 2 < size)
        text += std::string(std::min<size_t>(998, size - text.size() - 2), '~') + "\r\n";
    text.resize(size, '~');
    return text;
}

// The editor's configuration with gmt set to value, and its device lists, as a file.
std::string ConfigurationText(uint32_t gmt) {
    QByteArray image = Image();
    paneldata::Store32(reinterpret_cast<uint8_t*>(image.data()) + cfg::gmt, gmt);
    std::string text;
    WriteConfigFile(reinterpret_cast<const uint8_t*>(image.constData()), text);
    WriteDeviceListLines(ProgramDeviceLists(), text);
    return text;
}

class FileRefusal : public FileCommands {
protected:
    // An editor that holds a configuration of its own, loaded from a file.
    void OpenWithAConfiguration() {
        Open();
        SetImageWord(cfg::gmt, 0x1234);
        FillLists(6);
        editor->m_filePath = QStringLiteral("before.vdg");
    }
    // Opens path with the Open button and the file dialog; true when it did not wait on it.
    bool OpenThroughTheDialog(const QString& path, const QString& picture) {
        testfifo::FifoWatchdog watchdog(QFile::encodeName(path).toStdString());
        bool seen = false;
        TypeIntoNextFileDialog(path, picture, false, &seen);
        Run(kOpenButton, &seen);
        return !watchdog.Stop();
    }
    void ExpectOneBox(const QString& text) {
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        const MessageBoxRequest& box = boxes.Boxes()[0];
        EXPECT_EQ(box.text.toStdString(), text.toStdString());
        EXPECT_EQ(box.caption.toStdString(), "Error!");
        EXPECT_EQ(box.style & MB_ICONMASK, UINT(MB_ICONWARNING));
        EXPECT_EQ(box.owner, editor.get());
    }
    QString CannotOpen(const QString& path) const {
        return QStringLiteral("Cannot open file\n%1!\r\n").arg(path);
    }
    QString TooLarge(const QString& path) const {
        return QStringLiteral("%1\nis too large for a configuration file (more than 1024 KB).\r\n")
            .arg(path);
    }
};

struct NotAFileCase {
    const char* name;
    std::function<QString(const QTemporaryDir&)> make;  // returns the path, empty on failure
};

void PrintTo(const NotAFileCase& c, std::ostream* out) {
    *out << c.name;
}

const NotAFileCase kPipes[] = {
    {"pipe", MakeFifo},
    {"link_to_pipe", [](const QTemporaryDir& f) { return MakeLink(f, MakeFifo(f)); }},
};

// Save is not tried onto a device: a save that went wrong would replace the system's node.
const NotAFileCase kDevice{"link_to_device", [](const QTemporaryDir& f) {
                               return MakeLink(f, QStringLiteral("/dev/null"));
                           }};

class OpenOfNotAFile : public FileRefusal, public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(OpenOfNotAFile, ShowsCannotOpenAtOnceAndChangesNothing) {
    OpenWithAConfiguration();
    const EditorState before = StateOf(*editor);
    const QString path = GetParam().make(folder);
    ASSERT_FALSE(path.isEmpty());

    EXPECT_TRUE(OpenThroughTheDialog(
        path, QStringLiteral("configfile_open_%1").arg(QLatin1String(GetParam().name))))
        << "the open waited on the file";
    ExpectOneBox(CannotOpen(path));
    EXPECT_EQ(StateOf(*editor), before);
}

INSTANTIATE_TEST_SUITE_P(, OpenOfNotAFile, ::testing::Values(kPipes[0], kPipes[1], kDevice),
                         [](const auto& info) { return std::string(info.param.name); });

class SaveOntoNotAFile : public FileRefusal, public ::testing::WithParamInterface<NotAFileCase> {};

// The pipe stays a pipe and a link stays the link to it: nothing is written or put in their
// place, and the configuration still counts as unsaved.
TEST_P(SaveOntoNotAFile, ShowsCannotCreateAndLeavesItAsItWas) {
    Open();
    ConfigModified = 1;
    const QString path = GetParam().make(folder);
    ASSERT_FALSE(path.isEmpty());
    const QString fifo = folder.filePath(QStringLiteral("pipe.vdg"));
    const QStringList entries =
        QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);

    testfifo::FifoWatchdog watchdog(QFile::encodeName(path).toStdString());
    bool seen = false;
    TypeIntoNextFileDialog(path,
                           QStringLiteral("configfile_save_%1").arg(QLatin1String(GetParam().name)),
                           true, &seen);
    Run(kSaveButton, &seen);
    EXPECT_FALSE(watchdog.Stop()) << "the save waited on the file";
    ExpectOneBox(QStringLiteral("Cannot create file\n%1!\r\nNot a regular file\r\n").arg(path));
    EXPECT_EQ(ConfigModified, 1);
    EXPECT_TRUE(IsFifo(fifo));
    if (path != fifo) {
        EXPECT_EQ(QFile::symLinkTarget(path), fifo);
    }
    EXPECT_EQ(QDir(folder.path())
                  .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              entries);
}

INSTANTIATE_TEST_SUITE_P(, SaveOntoNotAFile, ::testing::ValuesIn(kPipes),
                         [](const auto& info) { return std::string(info.param.name); });

struct LargeFileCase {
    const char* name;
    // Makes the file at path; false on failure.
    std::function<bool(const QString& path)> make;
};

void PrintTo(const LargeFileCase& c, std::ostream* out) {
    *out << c.name;
}

const LargeFileCase kTooLarge[] = {
    // Half a gigabyte that takes no room on the disk.
    {"sparse_512_MB",
     [](const QString& path) {
         QFile file(path);
         return file.open(QIODevice::WriteOnly) && file.resize(qint64(512) << 20);
     }},
    // A configuration that would load, one byte past the limit.
    {"one_byte_past_the_limit",
     [](const QString& path) {
         const std::string text = PaddedTo(ConfigurationText(5), size_t(kMaxConfigFileBytes) + 1);
         QFile file(path);
         return file.open(QIODevice::WriteOnly) &&
                file.write(text.data(), qint64(text.size())) == qint64(text.size());
     }},
    // A file of the system's own that tells no size (0) and holds megabytes.
    {"file_without_a_size",
     [](const QString& path) {
         const QString symbols = QStringLiteral("/proc/kallsyms");
         QFile file(symbols);
         EXPECT_TRUE(file.open(QIODevice::ReadOnly));
         EXPECT_GT(qint64(file.readAll().size()), kMaxConfigFileBytes) << "a short symbol list";
         return QFileInfo(symbols).size() == 0 && QFile::link(symbols, path);
     }},
};

class OpenOfALargeFile : public FileRefusal, public ::testing::WithParamInterface<LargeFileCase> {};

// What the open may add to the peak resident size: far below the half gigabyte of the sparse
// file read whole. The address sanitizer's quarantine keeps what is freed resident for a while,
// so there the typing into the file dialog, a key at a time, adds more than in a plain build.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OPENED_UNDER_ADDRESS_SANITIZER
#endif
#endif
#ifdef OPENED_UNDER_ADDRESS_SANITIZER
constexpr long kOpenGrowthLimitKb = 256 * 1024;
#else
constexpr long kOpenGrowthLimitKb = 64 * 1024;
#endif

TEST_P(OpenOfALargeFile, IsRefusedWithItsReasonHoldingLittleMemory) {
    OpenWithAConfiguration();
    const EditorState before = StateOf(*editor);
    const QString path = Path("large.vdg");
    ASSERT_TRUE(GetParam().make(path));

    const long peak = PeakResidentKb();
    EXPECT_TRUE(OpenThroughTheDialog(path, {}));
    const long grown = PeakResidentKb() - peak;
    EXPECT_LT(grown, kOpenGrowthLimitKb) << "the peak resident size grew by " << grown << " KB";
    ExpectOneBox(TooLarge(path));
    EXPECT_EQ(StateOf(*editor), before);
}

INSTANTIATE_TEST_SUITE_P(, OpenOfALargeFile, ::testing::ValuesIn(kTooLarge),
                         [](const auto& info) { return std::string(info.param.name); });

// The longest configuration there can be, every value at its longest, padded to the limit,
// still loads whole.
TEST_F(FileRefusal, TheLongestConfigurationPaddedToTheLimitLoads) {
    Open();
    QByteArray longest(paneldata::kCfgSize, char(0xFF));
    std::string text;
    WriteConfigFile(reinterpret_cast<const uint8_t*>(longest.constData()), text);
    ConfigDeviceLists lists;
    std::memset(&lists, 0xFF, sizeof lists);
    WriteDeviceListLines(lists, text);
    ASSERT_LT(qint64(text.size()), kMaxConfigFileBytes / 8) << text.size();
    const QString path = Path("at the limit.vdg");
    WriteFile(path, PaddedTo(text, size_t(kMaxConfigFileBytes)));
    ASSERT_EQ(QFileInfo(path).size(), kMaxConfigFileBytes);

    EXPECT_TRUE(OpenThroughTheDialog(path, {}));
    EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes().front().text.toStdString();
    EXPECT_EQ(editor->m_filePath, path);
    EXPECT_EQ(ImageWord(cfg::gmt), 0xFFFFFFFFu);
    EXPECT_EQ(paneldata::STAT[kListsFrom], 0xFF);
    EXPECT_EQ(paneldata::STAT[kListsTo - 8], 0xFF);  // the last keypad's type
}

struct CheckCase {
    const char* name;
    std::function<QString(const QTemporaryDir&)> make;
    bool tooLarge;  // else it cannot be opened
};

void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.name;
}

class CheckAfterLoading : public FileRefusal, public ::testing::WithParamInterface<CheckCase> {};

// The check reads the file once more, which may have been replaced meanwhile.
TEST_P(CheckAfterLoading, RefusesWhatOpenRefusesAndChangesNothing) {
    OpenWithAConfiguration();
    const EditorState before = StateOf(*editor);
    const QString path = GetParam().make(folder);
    ASSERT_FALSE(path.isEmpty());

    testfifo::FifoWatchdog watchdog(QFile::encodeName(path).toStdString());
    const int count = editor->VerifyConfigFile(path, kDeviceListLineBytes);
    EXPECT_FALSE(watchdog.Stop()) << "the check waited on the file";
    EXPECT_EQ(count, 0);
    ExpectOneBox(GetParam().tooLarge ? TooLarge(path) : CannotOpen(path));
    EXPECT_EQ(StateOf(*editor), before);
}

INSTANTIATE_TEST_SUITE_P(, CheckAfterLoading,
                         ::testing::Values(CheckCase{"pipe", MakeFifo, false},
                                           CheckCase{"sparse_512_MB",
                                                     [](const QTemporaryDir& f) {
                                                         const QString path = f.filePath(
                                                             QStringLiteral("large.vdg"));
                                                         return kTooLarge[0].make(path) ? path
                                                                                        : QString();
                                                     },
                                                     true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
