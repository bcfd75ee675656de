#pragma once
// The settings file "setupInfo.ini": sections of key=value lines, read key by
// key. A key that reads empty is written back with its default, and a value
// is cut at 143 bytes, as the programs have always read it.
#include <QString>

namespace qz::common {

// Path of the settings file: $XDG_CONFIG_HOME/Qz/setupInfo.ini.
QString AppProfileName();

// Reads a key; when the key is missing or empty, writes the default under it
// and answers the default.
QString GetIniS(const QString& section, const QString& key, const QString& defaultValue);
// Writes a key (an empty value leaves the key with an empty value). Failures
// to write are not reported.
void SetIniS(const QString& section, const QString& key, const QString& value);

// The same on an explicit file (the manager's file follows its program folder).
QString readIniKey(const QString& file, const QString& section, const QString& key);
void writeIniKey(const QString& file, const QString& section, const QString& key, const QString& value);

// A settings number read as a 16-bit integer; non-numeric text reads as 0.
short iniNumber(const QString& text);

} // namespace qz::common
