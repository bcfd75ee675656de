#pragma once
// The settings file "setupInfo.ini": sections of key=value lines, read key by
// key. A key that reads empty is written back with its default, and a value
// is cut at 143 bytes, as the programs have always read it.
#include <QString>

namespace qz::common {

// The most of a value a read answers, in bytes; a longer value is cut.
constexpr int kIniValueMaxBytes = 143;

// Makes a missing folder (and the missing folders above it) private to the
// user (0700); a folder that exists is left as it is. Answers false when it
// cannot be made.
bool makePrivateFolder(const QString& folder);
// As makePrivateFolder; the folder of the settings file ($XDG_CONFIG_HOME/Qz)
// is made private also when it exists.
void makeSettingsFolderPrivate(const QString& folder);

// Path of the settings file: $XDG_CONFIG_HOME/Qz/setupInfo.ini.
QString AppProfileName();

// Reads a key; when the key is missing or empty, writes the default under it
// and answers the default.
QString GetIniS(const QString& section, const QString& key, const QString& defaultValue);
// Writes a key (an empty value leaves the key with an empty value). The file
// is private to the user (0600, its folder 0700). Failures to write are not
// reported.
void SetIniS(const QString& section, const QString& key, const QString& value);

// The same on an explicit file (the manager's file follows its program folder).
QString readIniKey(const QString& file, const QString& section, const QString& key);
void writeIniKey(const QString& file, const QString& section, const QString& key, const QString& value);

// A settings number read as a 16-bit integer; non-numeric text reads as 0.
short iniNumber(const QString& text);

} // namespace qz::common
