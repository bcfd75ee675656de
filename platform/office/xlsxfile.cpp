/*
 * The constructor opens a libxlsxwriter workbook on a temporary dot file, and either commit or the
 * destructor closes it; a null workbook_ means there is nothing left to close.
 */
#include "platform/office/xlsxfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <xlsxwriter.h>

#include <cstdio>

namespace qz::office {

XlsxFile::XlsxFile(const QString& path, bool constantMemory)
{
    if (path.isEmpty())
        return;
    const QFileInfo target(path);
    target_ = target.absoluteFilePath();
    // In the target's own folder, so the rename in commit stays within one file system.
    temp_ = target.absolutePath() + QStringLiteral("/.") + target.fileName()
            + QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    workbook_ = workbook_new_opt(QFile::encodeName(temp_).constData(), &options);
}

XlsxFile::~XlsxFile()
{
    if (!workbook_)
        return;
    workbook_close(workbook_);
    QFile::remove(temp_);
}

bool XlsxFile::commit()
{
    if (!workbook_)
        return false;
    const lxw_error closed = workbook_close(workbook_);
    // workbook_close frees the workbook even when it fails, so the destructor must not close it
    // again.
    workbook_ = nullptr;
    if (closed == LXW_NO_ERROR
        && std::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) == 0)
        return true;
    QFile::remove(temp_);
    return false;
}

} // namespace qz::office
