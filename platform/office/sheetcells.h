#pragma once
// What the workbook readers share: the refusal of a file past one of the
// limits, the count of the texts one read keeps, the sheet being gathered
// within the limits, cell references, and the text forms of numbers and
// dates.
#include "platform/office/workbookreader.h"

#include <QString>
#include <QStringView>
#include <QVector>

#include <stdexcept>

namespace qz::office::detail {

// Thrown by a reader when the file goes past a limit; the message names it.
// The entry points turn it into the refusal their callers show.
class LimitExceeded : public std::runtime_error {
public:
    explicit LimitExceeded(const QString& message) : std::runtime_error("workbook limit"), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The messages of the limits.
[[noreturn]] void refuseFileSize(qint64 maxBytes);
[[noreturn]] void refuseUnpacked(qint64 maxBytes);
[[noreturn]] void refuseCellText(int maxChars);
[[noreturn]] void refuseTexts(qint64 maxChars);
// More than max of something a workbook lists (工作表, 共享文字, 样式 ...).
[[noreturn]] void refuseCount(const QString& what, qint64 max);
[[noreturn]] void refuseXmlToken(qint64 maxBytes);
[[noreturn]] void refuseXmlDepth(int maxDepth);

// The characters of all texts one read keeps: cells, formulas, shared texts.
// A text held once and shown in many cells counts once.
class TextBudget {
public:
    explicit TextBudget(const ReadLimits& limits) : m_cellMax(limits.maxCellChars), m_left(limits.maxTextChars) {}

    // One cell's text or formula: within the cell's limit and the read's.
    void take(const QString& text)
    {
        if (text.size() > m_cellMax)
            refuseCellText(m_cellMax);
        takeChars(text.size());
    }
    void takeChars(qint64 chars);
    int cellMax() const { return m_cellMax; }

private:
    int m_cellMax;
    qint64 m_left;
    qint64 m_total = 0;
};

// Rows of a sheet being gathered, in blocks of rows so that a growing sheet
// never copies its whole list of rows; a row is handed out once at the end.
template <typename T>
class GatheredRows {
public:
    QVector<T>& row(int r)
    {
        const int block = r / kBlock;
        if (m_blocks.size() <= block)
            m_blocks.resize(block + 1);
        if (m_blocks[block].isEmpty())
            m_blocks[block].resize(kBlock);
        return m_blocks[block][r % kBlock];
    }
    // The row holds column c already.
    bool covers(int r, int c) const
    {
        const int block = r / kBlock;
        return block < m_blocks.size() && !m_blocks[block].isEmpty() && m_blocks[block][r % kBlock].size() > c;
    }
    bool isEmpty() const { return m_blocks.isEmpty(); }
    // Hands out row r, rows in order; the blocks handed out are freed.
    QVector<T> take(int r)
    {
        const int block = r / kBlock;
        if (block > 0 && block - 1 < m_blocks.size())
            m_blocks[block - 1] = {};
        if (block >= m_blocks.size() || m_blocks[block].isEmpty())
            return {};
        return std::move(m_blocks[block][r % kBlock]);
    }
    void clear() { m_blocks = {}; }

private:
    static constexpr int kBlock = 4096;
    QVector<QVector<QVector<T>>> m_blocks;
};

// Gathers the cells of one sheet as they are read, straight into rows, and
// lays them out as a rectangle within the limits. Texts are counted by the
// readers as they make them (TextBudget), not here.
class SheetBuilder {
public:
    explicit SheetBuilder(const ReadLimits& limits) : m_limits(limits) {}

    // A cell with nothing in it (no text, no formula, no look) is passed over.
    void add(qint64 row, qint64 col, const QString& text, const QString& formula = {}, int style = 0);
    void setWidth(qint64 col, double chars);
    void addMerge(qint64 r1, qint64 c1, qint64 r2, qint64 c2);
    void markTruncated() { m_truncated = true; }
    // As many cells as the limits allow are held: the rest would be left out.
    bool full() const { return m_count >= m_limits.maxCells; }
    // A cell there would be kept (within the rows and columns, not full).
    bool keeps(qint64 row, qint64 col) const
    {
        return row >= 0 && col >= 0 && row < m_limits.maxRows && col < m_limits.maxCols && !full();
    }

    // styles: the looks the style numbers of add() index.
    SheetData finish(const QString& name, const QVector<CellStyle>& styles = {});

private:
    ReadLimits m_limits;
    GatheredRows<QString> m_texts;
    GatheredRows<QString> m_formulas;
    GatheredRows<int> m_styles;
    QVector<CellRange> m_merges;
    QVector<double> m_widths;
    qint64 m_count = 0;
    int m_lastRow = -1;
    int m_lastCol = -1;
    bool m_truncated = false;
};

// "AB12" → row 11, column 27; false when it is not a cell reference.
bool parseCellRef(QStringView ref, qint64* row, qint64* col);
QString columnLetters(qint64 col);
// "A1:C3" or "B2".
bool parseRange(QStringView ref, qint64* r1, qint64* c1, qint64* r2, qint64* c2);

// Day number of a spreadsheet date as yyyy-MM-dd (the time of day left out).
QString serialDate(double serial, bool date1904);
// A number stored as text ("1234.5599999999999", "1E-3") in the plain form.
QString plainNumberText(const QString& stored);

// What a number format shows of a number: a date (with or without a time of
// day), a time of day alone, or a number. The first section counts; literal
// texts, colours and conditions are passed over.
enum class FormatKind { Number, Date, Time };
FormatKind formatKind(const QString& code);

} // namespace qz::office::detail
