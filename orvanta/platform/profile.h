#pragma once
// The program's profile: QSettings of company "Mivotech", program "Orvanta"; every value the
// program keeps lives in a section (group), normally "Settings".

#include <QString>

inline constexpr const char* kProfileSection = "Settings";

int GetProfileInt(const QString& section, const QString& entry, int defaultValue);
void WriteProfileInt(const QString& section, const QString& entry, int value);
QString GetProfileString(const QString& section, const QString& entry,
                         const QString& defaultValue = QString());
void WriteProfileString(const QString& section, const QString& entry, const QString& value);
bool ProfileHasEntry(const QString& section, const QString& entry);
void RemoveProfileEntry(const QString& section, const QString& entry);
