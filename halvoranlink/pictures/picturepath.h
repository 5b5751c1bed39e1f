#pragma once
// Where a camera picture is written: "<folder><prefix>temp.jpg", with the temporary folder and
// the prefix "~MIVO_" when the caller leaves them empty. Nothing of the name comes from the
// panel, and the prefix is a plain name, so the file always lands in the folder named.

#include <optional>
#include <string>

namespace halvoranlink {

inline constexpr const char* kDefaultPicturePrefix = "~MIVO_";

// $TMPDIR when it is set and not empty, else /tmp; always ending with '/'.
std::string TemporaryFolder();

// The picture file's path for the caller's folder and prefix (either may be null or empty);
// nothing when the prefix holds a '/', which would put the file somewhere else.
std::optional<std::string> PicturePath(const char* folder, const char* prefix);

}  // namespace halvoranlink
