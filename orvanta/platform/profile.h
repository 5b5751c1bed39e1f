#pragma once
// The program's profile: QSettings of company "Mivotech", program "Orvanta"; every value the
// program keeps lives in a section (group), normally "Settings". It holds password hashes and
// sealed secrets, so its file and folder are kept readable by their owner only (a file its
// owner made read-only is left so, and not written). A save keeps the file's owner and group
// (a new file gets its folder's), also when the superuser writes it; where the owner cannot be
// kept the save is refused. The writers return false when the profile could not be written, with its
// cause when asked ("Permission denied", "File too large", "Operation not permitted"), and
// later reads then see the value as it was.

#include <QString>

inline constexpr const char* kProfileSection = "Settings";

int GetProfileInt(const QString& section, const QString& entry, int defaultValue);
bool WriteProfileInt(const QString& section, const QString& entry, int value,
                     QString* cause = nullptr);
QString GetProfileString(const QString& section, const QString& entry,
                         const QString& defaultValue = QString());
bool WriteProfileString(const QString& section, const QString& entry, const QString& value,
                        QString* cause = nullptr);
bool ProfileHasEntry(const QString& section, const QString& entry);
bool RemoveProfileEntry(const QString& section, const QString& entry);
// The file the profile lives in.
QString ProfileFilePath();
// Why what stands in the place of the profile's file cannot be read whole as a regular file
// ("Permission denied", "Input/output error", "Is a directory", "Not a regular file" for a
// pipe or a device, "No such file or directory" for a link to nothing); empty when it reads
// whole or nothing is there (a fresh profile). A file that cannot be read is no fresh
// profile: what it holds, its passwords, is unknown.
QString ProfileReadFault();
