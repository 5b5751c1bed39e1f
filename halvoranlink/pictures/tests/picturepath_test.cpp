// The picture file's name: defaults for folder and prefix, the folder's separator, and
// prefixes that would put the file outside the folder.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "halvoranlink/pictures/picturepath.h"

namespace {

struct PathCase {
    const char* name;
    const char* tmpdir;  // nullptr: unset
    const char* folder;
    const char* prefix;
    // nullopt means the prefix is refused and no path is returned.
    std::optional<std::string> expected;
};

// Prints as its name, so the case's test name is the same in every build.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class PicturePathTest : public testing::TestWithParam<PathCase> {
protected:
    // A TMPDIR that was unset leaves saved_ without a value, which differs from an empty string,
    // so TearDown can unset it again instead of setting it to nothing.
    void SetUp() override {
        if (const char* old = getenv("TMPDIR"))
            saved_ = old;
    }
    void TearDown() override {
        if (saved_)
            setenv("TMPDIR", saved_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    std::optional<std::string> saved_;
};

// TMPDIR is set or unset before the call in every case, so the result does not depend on the
// environment the tests were started in.
TEST_P(PicturePathTest, NameLiesInTheFolderNamed) {
    const PathCase& c = GetParam();
    if (c.tmpdir)
        setenv("TMPDIR", c.tmpdir, 1);
    else
        unsetenv("TMPDIR");
    EXPECT_EQ(halvoranlink::PicturePath(c.folder, c.prefix), c.expected);
}

// Null and empty arguments both select the defaults, and an empty TMPDIR counts as unset, giving
// /tmp. A separator is added only where the folder lacks one: "/home/i/shots" and "/home/i/shots/"
// with "cam" both give "/home/i/shots/camtemp.jpg". The last three prefixes contain a slash and
// are refused, even "sub/x", which would stay below the folder.
INSTANTIATE_TEST_SUITE_P(
    Names, PicturePathTest,
    testing::Values(
        PathCase{"defaults_in_tmpdir", "/var/pics", "", "", "/var/pics/~MIVO_temp.jpg"},
        PathCase{"tmpdir_with_separator", "/var/pics/", nullptr, nullptr,
                 "/var/pics/~MIVO_temp.jpg"},
        PathCase{"no_tmpdir", nullptr, "", "", "/tmp/~MIVO_temp.jpg"},
        PathCase{"empty_tmpdir", "", "", "", "/tmp/~MIVO_temp.jpg"},
        PathCase{"caller_folder_and_prefix", nullptr, "/home/i/shots/", "cam",
                 "/home/i/shots/camtemp.jpg"},
        PathCase{"folder_without_separator", nullptr, "/home/i/shots", "cam",
                 "/home/i/shots/camtemp.jpg"},
        PathCase{"prefix_only", "/t", "", "Z3_", "/t/Z3_temp.jpg"},
        PathCase{"prefix_climbing_out", nullptr, "/home/i/shots/", "../../etc/x", std::nullopt},
        PathCase{"prefix_with_folder", nullptr, "", "sub/x", std::nullopt},
        PathCase{"prefix_absolute", nullptr, "/home/i/", "/etc/x", std::nullopt}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

}  // namespace
