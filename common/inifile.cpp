/*
 * Reads and writes single keys of a text file of sections. Nothing is cached: each read parses the
 * whole file through readLines and findKey, and each write parses it again, changes or adds one
 * key and replaces the file, with the other lines kept in their order. GetIniS and SetIniS do this
 * on the AppProfileName path, and a GetIniS that finds no value also writes. Section and key names
 * are compared without regard to letter case.
 */
#include "common/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

namespace qz::common {

namespace {

QStringList readLines(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The final line break leaves an empty piece after the split. Kept, it would add one more
    // blank line to the file at each write.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

bool isSection(const QString& line, QString* name = nullptr)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
        if (name)
            *name = t.mid(1, t.size() - 2).trimmed();
        return true;
    }
    return false;
}

// Index of the key line inside the section, or -1; sectionEnd is set to the
// line after the section's last key (or -1 when the section is missing).
int findKey(const QStringList& lines, const QString& section, const QString& key, int* sectionEnd)
{
    *sectionEnd = -1;
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (isSection(lines[i], &name)) {
            // The next header ends the search, so a second section of the same name further down
            // is not looked at.
            if (inSection)
                return -1;
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            if (inSection)
                *sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        // Blank lines do not move the end, so a new key goes above the gap before the next
        // section: with the lines [A], x=1, a blank and [B], a new key of A is inserted at index
        // 2.
        if (!lines[i].trimmed().isEmpty())
            *sectionEnd = i + 1;
        const int eq = lines[i].indexOf(QLatin1Char('='));
        if (eq > 0 && lines[i].left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString cutToBytes(const QString& value, int maxBytes)
{
    QByteArray utf8 = value.toUtf8();
    if (utf8.size() <= maxBytes)
        return value;
    // Byte n is the first one cut off. With 48 three-byte characters (144 bytes) and a limit of
    // 143, byte 143 continues the last character, so n steps back to that character's first byte,
    // 141, and 47 characters remain.
    int n = maxBytes;
    // Do not split a multi-byte character.
    while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
        --n;
    return QString::fromUtf8(utf8.left(n));
}

} // namespace

bool makePrivateFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    const QString parent = info.absolutePath();
    // mkdir makes one level only, so the parents come first. At the root the parent equals the
    // folder itself, which ends the recursion.
    if (parent != info.absoluteFilePath() && !QFileInfo(parent).isDir() && !makePrivateFolder(parent))
        return false;
    // A failed mkdir does not matter if the folder is there by now, as when another program made
    // it in between.
    if (!QDir().mkdir(folder) && !QFileInfo(folder).isDir())
        return false;
    return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void makeSettingsFolderPrivate(const QString& folder)
{
    makePrivateFolder(folder);
    // Our own folder of settings is private whoever made it.
    if (QFileInfo(folder) == QFileInfo(QFileInfo(AppProfileName()).absolutePath()))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString AppProfileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Qz/setupInfo.ini");
}

QString readIniKey(const QString& file, const QString& section, const QString& key)
{
    const QStringList lines = readLines(file);
    int end = -1;
    const int i = findKey(lines, section, key, &end);
    if (i < 0)
        return {};
    QString v = lines[i].mid(lines[i].indexOf(QLatin1Char('=')) + 1).trimmed();
    // The size test keeps a lone quote character from counting as both ends of a pair. The quotes
    // go before the cut, so they do not use up its bytes.
    if (v.size() >= 2 && ((v.startsWith('"') && v.endsWith('"')) || (v.startsWith('\'') && v.endsWith('\''))))
        v = v.mid(1, v.size() - 2);
    return cutToBytes(v, kIniValueMaxBytes);
}

void writeIniKey(const QString& file, const QString& section, const QString& key, const QString& value)
{
    QStringList lines = readLines(file);
    int end = -1;
    const int i = findKey(lines, section, key, &end);
    // Line breaks would end the value; keep it on its line.
    QString v = value;
    v.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QString line = key + QLatin1Char('=') + v;
    if (i >= 0) {
        lines[i] = line;
    } else if (end >= 0) {
        lines.insert(end, line);
    } else {
        lines << QLatin1Char('[') + section + QLatin1Char(']') << line;
    }
    // The folder has to exist first, because QSaveFile creates its temporary file beside the
    // target.
    makeSettingsFolderPrivate(QFileInfo(file).absolutePath());
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return;
    // Written aside and renamed: the file is private before it holds anything.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    f.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    f.commit();
}

QString GetIniS(const QString& section, const QString& key, const QString& defaultValue)
{
    const QString file = AppProfileName();
    const QString v = readIniKey(file, section, key);
    // A key stored with an empty value counts as missing: an empty text written by SetIniS is
    // replaced by the default at the next read.
    if (!v.isEmpty())
        return v;
    writeIniKey(file, section, key, defaultValue);
    return defaultValue;
}

void SetIniS(const QString& section, const QString& key, const QString& value)
{
    writeIniKey(AppProfileName(), section, key, value);
}

short iniNumber(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        return 0;
    // Keeps the low 16 bits, so 70000 becomes 4464. A number too large for int has already failed
    // the conversion and given 0.
    return static_cast<short>(v);
}

} // namespace qz::common
