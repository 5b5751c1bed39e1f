#pragma once
// A folder of the user's own for files the program keeps a while (the monitor's camera
// pictures), so that no other user of the machine can see them, replace them or stand in their
// way. It is made new, of the user alone (mode 700) under a name no one could have taken
// before, in the user's runtime folder when that is the user's own private folder, else in the
// temporary folder; it goes, with what it holds, with the object.

#include <QString>
#include <memory>

class QTemporaryDir;

class PrivateFolder {
public:
    PrivateFolder();
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // Where a folder is made: $XDG_RUNTIME_DIR when it names a folder (not a link) that is the
    // user's and that no one else may enter, else the temporary folder.
    static QString Base();
    // The folder, with a '/' at its end, made in Base() at the first call; empty when it
    // cannot be made, cause then holding the system's reason.
    QString Path(QString* cause);

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};
