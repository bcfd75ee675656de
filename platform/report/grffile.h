#pragma once
// Reading and writing print templates as ".grf" files, our own versioned
// format described in grf-format.md beside this file. Every read is
// bounded: a file that is too large, damaged or of a later version gives
// an error and an empty template, never a partial one.
#include "platform/report/template.h"

#include <QByteArray>
#include <QString>

namespace qz::report {

inline constexpr int kGrfVersion = 1;
inline constexpr qint64 kGrfMaxBytes = 4 * 1024 * 1024;

struct TemplateRead {
    Template tpl;  // empty when the read failed
    QString error; // empty when it succeeded
    bool ok() const { return error.isEmpty(); }
};

// A template file's bytes as they stand, not looked into; a file beyond
// kGrfMaxBytes or one that cannot be read gives the reason and no bytes.
struct TemplateBytes {
    QByteArray bytes;
    QString error; // empty when read
    bool ok() const { return error.isEmpty(); }
};
TemplateBytes readTemplateBytes(const QString& path);
// Writes the bytes aside and renames, so the file holds either what it held
// or all of the bytes.
bool writeTemplateBytes(const QByteArray& bytes, const QString& path, QString* error = nullptr);

TemplateRead readTemplate(const QByteArray& bytes);
TemplateRead readTemplateFile(const QString& path);
QByteArray writeTemplate(const Template& tpl);
// Writes aside and renames, so the file holds either the old or the new template.
bool writeTemplateFile(const Template& tpl, const QString& path, QString* error = nullptr);

} // namespace qz::report
