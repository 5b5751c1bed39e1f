/*
 * Runs the current gtest case again in a child process without two capabilities, and turns how
 * that child ended into expectations of the parent. One function serves both sides: an environment
 * variable tells the child what it is and names a marker file. The child makes that file, drops
 * the capabilities and returns false, so the test body follows there. The parent filters its own
 * executable down to the current test, waits, checks exit and marker, and returns true.
 */
#include "orvanta/tests/withoutfileoverride.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr const char* kChildVariable = "ORVANTA_TEST_WITHOUT_FILE_OVERRIDE";
constexpr int kChildTimeout = 120000;
// Each number is split into a 32-bit word (cap / 32) and a bit in it (cap % 32):
// CAP_DAC_READ_SEARCH is 2, so word 0, bit 2.
constexpr int kOverrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};

struct Capabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};  // 0: this thread
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
};

bool Read(Capabilities* caps) {
    return syscall(SYS_capget, &caps->header, caps->data) == 0;
}

// Asks the permitted set, not the effective one, since a thread can raise again what it is still
// permitted. If the sets cannot be read, uid 0 counts as having the rights.
bool MayPassOverModes() {
    Capabilities caps;
    if (!Read(&caps))
        return geteuid() == 0;
    for (int cap : kOverrides)
        if (caps.data[cap / 32].permitted & (1u << (cap % 32)))
            return true;
    return false;
}

// Drops the rights from every set of this thread, so that no later call can take them back.
bool DropOverrides() {
    Capabilities caps;
    if (!Read(&caps))
        return false;
    for (int cap : kOverrides) {
        const __u32 bit = 1u << (cap % 32);
        caps.data[cap / 32].effective &= ~bit;
        caps.data[cap / 32].permitted &= ~bit;
        caps.data[cap / 32].inheritable &= ~bit;
    }
    // Reads the sets again after the change, so success means the rights are really gone.
    return syscall(SYS_capset, &caps.header, caps.data) == 0 && !MayPassOverModes();
}

}  // namespace

bool RanInChildWithoutFileOverride() {
    // The child's variable names a file it makes once it runs the test, so that a filter
    // that selects nothing does not pass for a test that passed.
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        QFile ran(qEnvironmentVariable(kChildVariable));
        EXPECT_TRUE(ran.open(QIODevice::WriteOnly));
        EXPECT_TRUE(DropOverrides()) << "the child could not give up passing over file modes";
        return false;
    }
    if (!MayPassOverModes())
        return false;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QTemporaryDir folder;
    const QString ran = folder.filePath(QStringLiteral("ran"));
    QProcess child;
    // Lets the child's gtest output appear in the parent's, where the messages below refer to it.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kChildVariable), ran);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
    EXPECT_TRUE(child.waitForFinished(kChildTimeout)) << "the child did not end";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << "the test failed in the child (its output is above)";
    EXPECT_TRUE(QFile::exists(ran)) << "the child did not run the test";
    return true;
}
