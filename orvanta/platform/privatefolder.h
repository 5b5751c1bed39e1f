#pragma once
// A folder of the user's own for files the program keeps a while (the monitor's camera
// pictures), so that no other user of the machine can see them, replace them or stand in their
// way. It is made new, of the user alone (mode 700) under a name no one could have taken
// before, in the user's runtime folder when that is the user's own private folder, else in the
// temporary folder; it goes, with what it holds, with the object.
//
// While the object lives it holds an exclusive lock on the folder, so that a later start can
// tell a folder that a running copy uses from one a copy ended by a kill left behind, which it
// removes (RemoveLeftovers). The lock, not a process number that the system may give again,
// decides; and no other user can open the folder to hold its lock.

#include <QString>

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

    // Removes the folders of this kind that runs ended without their close left in the user's
    // own runtime folder and in the temporary folder, where no running copy holds their lock:
    // only folders of this user, never through a link (what a link in such a folder names
    // stays as it is).
    static void RemoveLeftovers();

private:
    QString m_path;  // the folder while it exists
    int m_fd = -1;   // the folder, open and locked while it exists
};
