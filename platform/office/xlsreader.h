#pragma once
// The legacy .xls workbook (BIFF8, and BIFF5/7 of the years before it): the
// workbook stream of its compound file, read record by record from the file.
// Cell values as the file keeps them: numbers, texts, truth values, error
// codes, and the last results of formulas (the formulas themselves are not
// read); numbers under a date format as dates, under a time-of-day format as
// hh:mm:ss.
#include "platform/office/sheetcells.h"

#include <QFile>
#include <QStringList>

#include <memory>
#include <optional>

namespace qz::office::detail {

class XlsBook {
public:
    explicit XlsBook(const ReadLimits& limits);
    ~XlsBook();

    // The compound file and the workbook's global records (sheet names,
    // formats, shared texts with sheets); false when they cannot be read.
    bool open(const QString& path, bool withSharedTexts);
    QStringList names() const;
    std::optional<SheetData> read(int index);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace qz::office::detail
