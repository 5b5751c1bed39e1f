#include "halvoranlink/pictures/picturepath.h"

#include <cstdlib>
#include <cstring>

namespace halvoranlink {

namespace {

bool Empty(const char* text) { return text == nullptr || *text == '\0'; }

// The folder as a prefix of a path: a '/' is added when the caller left it off, so the name
// is joined inside the folder, not glued onto its last component.
std::string AsFolder(std::string folder) {
    if (folder.back() != '/')
        folder.push_back('/');
    return folder;
}

}  // namespace

std::string TemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return AsFolder(Empty(tmp) ? std::string("/tmp") : std::string(tmp));
}

std::optional<std::string> PicturePath(const char* folder, const char* prefix) {
    const std::string name = Empty(prefix) ? kDefaultPicturePrefix : prefix;
    if (name.find('/') != std::string::npos)
        return std::nullopt;
    const std::string where = Empty(folder) ? TemporaryFolder() : AsFolder(folder);
    return where + name + "temp.jpg";
}

}  // namespace halvoranlink
