#pragma once
// A new .xlsx workbook written aside of the chosen name and put in place
// only once complete, so a failed write never leaves a damaged file under
// that name, nor removes the file that was there.
#include <QString>

struct lxw_workbook;

namespace qz::office {

class XlsxFile {
public:
    // Starts the workbook beside `path`; workbook() is null when it cannot
    // be made. constantMemory: rows must then be written in order (see
    // libxlsxwriter), for large grids.
    explicit XlsxFile(const QString& path, bool constantMemory = false);
    // A workbook not committed is dropped with its file.
    ~XlsxFile();
    XlsxFile(const XlsxFile&) = delete;
    XlsxFile& operator=(const XlsxFile&) = delete;

    lxw_workbook* workbook() const { return workbook_; }
    // Completes the workbook and puts it under the chosen name, replacing a
    // file of that name. False when it could not be written; the name then
    // holds what it held before.
    bool commit();

private:
    QString target_;
    QString temp_;
    lxw_workbook* workbook_ = nullptr;
};

} // namespace qz::office
