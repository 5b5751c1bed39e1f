#pragma once
// The configuration dialog opened for its file commands: its image and device lists as bytes,
// files written and read back, and a drawn button clicked with the file dialog it opens
// answered.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QFileDialog>
#include <QString>
#include <QTemporaryDir>
#include <string>

#include "orvanta/config/tests/editorfixture.h"
#include "orvanta/configfile/tests/filedialogdriver.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

inline constexpr uint32_t kListsFrom = paneldata::stat::RadioZoneIDsList;
inline constexpr uint32_t kListsTo =
    paneldata::stat::KeypadIDsList + paneldata::stat::KeypadIDsList_Size;

inline QByteArray Image() {
    return QByteArray(reinterpret_cast<const char*>(paneldata::CurrentCfg), paneldata::kCfgSize);
}

// The four identifier lists of the program's STAT, which lie one after the other.
inline QByteArray Lists() {
    return QByteArray(reinterpret_cast<const char*>(paneldata::STAT + kListsFrom),
                      kListsTo - kListsFrom);
}

inline void FillLists(uint8_t seed) {
    for (uint32_t i = kListsFrom; i < kListsTo; ++i) paneldata::STAT[i] = uint8_t(i * 7 + seed);
}

inline void WriteFile(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), qint64(bytes.size()));
}

class FileCommands : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        for (BYTE& flag : DeviceListChanged) flag = 0;
    }
    void TearDown() override {
        ConfigModified = 0;
        EditorTest::TearDown();
    }
    QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    // Clicks the drawn button and waits until the file dialog it opens was answered and the
    // command has ended.
    void Run(int button, bool* seen) {
        ClickConfigButton(editor.get(), button);
        ASSERT_TRUE(WaitFor([&] { return *seen && !FindShown<QFileDialog>(); }));
        RunEditorEvents();
    }

    QTemporaryDir folder;
};
