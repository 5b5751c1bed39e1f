#pragma once
// The user's own runtime folder: $XDG_RUNTIME_DIR when it names a folder, not a link, of this
// user that no one else may enter or change. A runtime folder that is shared, another user's or
// open to others (as /tmp is) is none: what lies there may be anyone's.

#include <QString>

// The folder, or empty when there is none of the user's own.
QString OwnRuntimeFolder();

// Whether path is a folder, not a link, of this user that no one else may enter or change.
bool IsOwnPrivateFolder(const QString& path);
