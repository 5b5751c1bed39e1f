#pragma once
// The program's profile: QSettings of company "Mivotech", program "Orvanta"; every value the
// program keeps lives in a section (group), normally "Settings". It holds password hashes and
// sealed secrets, so its file and folder are kept readable by their owner only (a file its
// owner made read-only is left so, and not written). The writers return false when the
// profile could not be written, with its cause when asked ("Permission denied", "File too
// large"), and later reads then see the value as it was.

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
