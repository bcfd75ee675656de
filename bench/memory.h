#pragma once
// Memory figures of the benchmark process, from /proc/self/status (kB):
// "VmRSS:" the resident memory now, "VmHWM:" its peak. resetPeak() starts a
// new peak from the memory now.
#include <QByteArray>
#include <QFile>

namespace qz::bench {

inline qint64 statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

inline void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

} // namespace qz::bench
