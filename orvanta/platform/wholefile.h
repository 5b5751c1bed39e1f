#pragma once
// Files read and written whole: the configuration files, the monitor's memory log and camera
// pictures, the key that seals the remote-access password (the settings file is Qt's). Both
// go through the system's descriptors, so that what is not a regular file is refused before
// anything waits on it or is written, and a failure names the system's cause.

#include <QString>
#include <QtGlobal>
#include <string>
#include <string_view>

enum class FileResult { kDone, kCannotOpen, kTooLarge, kFailed };

// Reads the whole file into bytes. kCannotOpen when it cannot be opened or is not a regular
// file (a named pipe, a device: the open does not wait for a pipe's writer); kTooLarge,
// before anything is read or once the read passes it, for a file of more than limit bytes;
// on kCannotOpen and kFailed error holds the system's reason (or "Not a regular file").
FileResult ReadWholeFile(const QString& path, qint64 limit, std::string* bytes, QString* error);

// Writes bytes as the new content of path; the file there is replaced only once every byte is
// written and committed, so a failed write leaves it as it was. A link is followed and its
// file replaced. kCannotOpen, with nothing written, when path names something that is not a
// regular file (a named pipe, a device, a link to one) or a file that may not be written, or
// when its folder does not exist or may not be written. A new file is its owner's alone
// (0600) from its creation; a file saved over keeps its mode. On every failure error holds
// the cause: the system's reason ("Permission denied", "No space left on device", "File too
// large", "Read-only file system"), or "Not a regular file".
FileResult WriteWholeFile(const QString& path, std::string_view bytes, QString* error);

// Why a save of size bytes at path fails now, named as WriteWholeFile names it: tried as a
// save is, in a temporary file beside it that is removed again. Empty when that write
// succeeds. For a writer that tells no cause of its own.
QString SaveAttemptCause(const QString& path, qint64 size);

// Makes the folder and the folders above it that are missing, as mkdir -p does (the mode the
// umask leaves). False when one could not be made, error then naming that folder and the
// system's reason ("/home/a/.config/Mivotech: Permission denied"); something other
// than a folder in the way is "Not a directory". Each folder it makes is given the owner of
// the folder it is made in (GiveOwnerOfFolder).
bool MakeFolders(const QString& folder, QString* error);

// Gives what the process made at path the owner of its folder, where that is another's and the
// process may (the superuser run with a user's home makes the user's profile, which stays the
// user's); elsewhere it stays the maker's.
void GiveOwnerOfFolder(const QString& path);
