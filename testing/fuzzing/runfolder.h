#pragma once
// A folder of the fuzz run's own, made in the temporary folder on first use and removed with
// everything in it when the run ends, for the files a target makes the library write.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace fuzzing {

// The run's folder, its path ending in '/'.
inline const std::string& RunFolder() {
    struct Folder {
        Folder() {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "fuzzrun-XXXXXX").string();
            if (mkdtemp(pattern.data()) == nullptr)
                abort();
            path = pattern + "/";
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::string path;
    };
    static const Folder folder;
    return folder.path;
}

// The library's temporary folder ($TMPDIR) becomes the run's folder: a picture part that
// nobody asked for is written there.
inline void UseRunFolderAsTemporary() {
    setenv("TMPDIR", RunFolder().c_str(), 1);
}

}  // namespace fuzzing
