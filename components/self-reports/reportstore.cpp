/*
 * Loads and saves self-defined reports between the editor's workbook and tblCWSelfReport.
 * saveReport runs its checks, then lets reportStored choose between insertReport, which also
 * creates the right row, and updateReport, which rewrites the existing row. loadReport fills the
 * workbook and the shared state, and sets the sheetUnreadable flag that later makes saveReport
 * refuse. Writes run in one transaction under table locks, and the state's id and stored flag
 * change only after success.
 */
#include "components/self-reports/reportstore.h"

#include "common/maxnum.h"
#include "common/usersettings.h"

#include <QDateTime>

namespace qz::selfreports {

namespace {

const Decimal kDefaultMargin = *Decimal::parse(QStringLiteral("0.6"));

// A margin column in twips: inches (0.6 when NULL) times 1440, within the
// sheet's bounds.
int marginTwips(const db::Recordset& rs, const QString& column)
{
    const Decimal inches = rs.isNull(0, column) ? kDefaultMargin : rs.toDecimal(0, column);
    if (inches.isNegative())
        return 0;
    // Checked before the multiplication, which keeps the product small enough for int: at most 100
    // * 1440 = 144000.
    if (inches > Decimal(100))
        return sheet::kMaxMarginTwips;
    // Rounded to whole twips first, then the fixed-point units are divided out: 0.6 inch gives
    // 864.
    return int((inches * Decimal(1440)).rounded(0).units() / Decimal::kUnit);
}

db::DbError missingRow(qint64 id)
{
    return db::DbError(db::kCommandFailed, QStringLiteral("报表不存在（编号 %1），可能已被其他用户删除。").arg(id));
}

// A stored text, NULL read as the empty text (written back as such).
QString storedText(const db::Recordset& rs, const QString& column)
{
    const QString t = rs.text(0, column);
    return t.isNull() ? QStringLiteral("") : t;
}

QVariant userId(const ReportState& state)
{
    // A login id that is blank or not a number becomes a null QVariant, so fBillerId is stored as
    // NULL and the list shows no saver.
    bool ok = false;
    const qint64 id = state.loginUserId.trimmed().toLongLong(&ok);
    return ok ? QVariant(id) : QVariant();
}

} // namespace

QString reportRightCode(qint64 id)
{
    return QStringLiteral("RSelf") + QString::number(id);
}

QString trimBlanks(const QString& s)
{
    qsizetype first = 0;
    qsizetype last = s.size();
    // For "  ab " first stops at 2 and last at 4, giving "ab". A text of blanks only ends with
    // first equal to last and gives an empty text.
    while (first < last && s[first] == QLatin1Char(' '))
        ++first;
    while (last > first && s[last - 1] == QLatin1Char(' '))
        --last;
    return s.mid(first, last - first);
}

sheet::PlaceholderValues userPlaceholders()
{
    const QString app = QStringLiteral("QzCW");
    const QString section = QStringLiteral("ParamValue");
    sheet::PlaceholderValues v;
    v.endDate = common::userValue(app, section, QStringLiteral("Value1"));
    v.company = common::userValue(app, section, QStringLiteral("Value2"));
    v.operatorName = common::userValue(app, section, QStringLiteral("Value3"));
    v.printDate = common::userValue(app, section, QStringLiteral("Value4"));
    return v;
}

void startReport(ReportState& state, sheet::Workbook& book)
{
    // Lifts the save refusal left by a report whose sheet could not be read. The cells, reportId
    // and reportStored are not touched here.
    state.sheetUnreadable = false;
    state.headerText.clear();
    state.footerText.clear();
    sheet::PrintSettings& p = book.printSettings();
    p.header.clear();
    p.footer.clear();
    p.placeholders = userPlaceholders();
}

LoadOutcome loadReport(ReportState& state, sheet::Workbook& book, QString& name)
{
    common::ScopedSession s(state.session);
    if (!s)
        return LoadOutcome::Failed;
    // Stays Failed unless the work below reaches one of its two other ends, so a missing row or a
    // database error needs no handling of its own.
    LoadOutcome outcome = LoadOutcome::Failed;
    QString unreadable;
    s.run(
        [&](db::Connection& c) {
            const db::Recordset rs =
                c.query(QStringLiteral("SELECT * FROM tblCWSelfReport WHERE noid = ?"), {state.reportId});
            if (rs.isEmpty())
                throw missingRow(state.reportId);
            // Filled before the sheet is tried, because an unreadable sheet must still leave the
            // report's name with the caller.
            name = rs.text(0, QStringLiteral("fName"));
            // A row without a sheet holds an empty one.
            const QByteArray bytes = rs.toBytes(0, QStringLiteral("fFileContent"));
            if (!bytes.isEmpty() && !book.load(bytes, &unreadable)) {
                // saveReport tests this flag. Without it, saving would overwrite the stored sheet
                // with whatever the workbook held before this load.
                state.sheetUnreadable = true;
                outcome = LoadOutcome::SheetUnreadable;
                return;
            }
            if (bytes.isEmpty())
                book.clear();
            state.sheetUnreadable = false;
            // Set after book.load, so the row's columns decide the page setup, whatever the sheet
            // file brought with it.
            sheet::PrintSettings& p = book.printSettings();
            p.marginTop = marginTwips(rs, QStringLiteral("fTop"));
            p.marginBottom = marginTwips(rs, QStringLiteral("fBottom"));
            p.marginLeft = marginTwips(rs, QStringLiteral("fLeft"));
            p.marginRight = marginTwips(rs, QStringLiteral("fRight"));
            p.portrait = rs.isNull(0, QStringLiteral("fDirection")) || rs.toInt(0, QStringLiteral("fDirection")) == 1;
            state.headerText = rs.text(0, QStringLiteral("fHeader"));
            state.footerText = rs.text(0, QStringLiteral("fFooter"));
            p.header = state.headerText;
            p.footer = state.footerText;
            p.placeholders = userPlaceholders();
            outcome = LoadOutcome::Loaded;
        },
        ui::Icon::Warning);
    // The message waits until the connection is closed, so none is held open while the user reads
    // it.
    if (outcome == LoadOutcome::SheetUnreadable) {
        s.close();
        ui::warn(nullptr, state.session.title, unreadable);
    }
    return outcome;
}

bool insertReport(ReportState& state, const QString& name, const sheet::Workbook& book)
{
    common::ScopedSession s(state.session);
    if (!s)
        return false;
    qint64 id = 0;
    // Serialized before the transaction begins, so the table locks are not held during that work.
    const QByteArray bytes = book.save();
    const bool ok = s.run(
        [&](db::Connection& c) {
            db::Transaction t(c);
            // Both largest-plus-one ids are taken under the tables' locks,
            // held until the commit.
            id = common::nextLargestId(c, QStringLiteral("tblCWSelfReport"), QStringLiteral("noid"));
            c.execute(QStringLiteral("INSERT INTO tblCWSelfReport (noid, fName, fDate, fIsShow, fBillerId, fFileContent) "
                                     "VALUES (?, ?, ?, 1, ?, ?)"),
                      {id, name, QDateTime::currentDateTime(), userId(state), bytes});
            c.lockTable(QStringLiteral("tblSystemPrivillenge"));
            // Right ids go up in steps of 10: a largest id of 5210 gives 5220, an empty table
            // gives 10. The lock just taken keeps two saves from reading the same maximum.
            const qint64 itemId =
                c.query(QStringLiteral("SELECT COALESCE(MAX(fItemId), 0) + 10 AS n FROM tblSystemPrivillenge"))
                    .toInt64(0, QStringLiteral("n"));
            // The right's name is stored trimmed, while the report row above keeps the name as
            // given.
            c.execute(QStringLiteral("INSERT INTO tblSystemPrivillenge (fItemId, fNumber, fName, fIsDetail, fParentId) "
                                     "VALUES (?, ?, ?, 1, ?)"),
                      {itemId, reportRightCode(id), trimBlanks(name), kReportRightParent});
            t.commit();
        },
        ui::Icon::Warning);
    // The id is taken over only after the commit; a failed insert leaves the state as it was, and
    // the next save can try again.
    if (ok)
        state.reportId = id;
    return ok;
}

bool updateReport(ReportState& state, const QString& name, const sheet::Workbook& book)
{
    common::ScopedSession s(state.session);
    if (!s)
        return false;
    const QByteArray bytes = book.save();
    return s.run(
        [&](db::Connection& c) {
            db::Transaction t(c);
            // Locked before the read, so the page setup carried over cannot change between this
            // query and the new row.
            c.lockTable(QStringLiteral("tblCWSelfReport"));
            const db::Recordset rs = c.query(QStringLiteral("SELECT fHeader, fFooter, fTop, fBottom, fLeft, fRight, "
                                                            "fDirection FROM tblCWSelfReport WHERE noid = ?"),
                                             {state.reportId});
            if (rs.isEmpty())
                throw missingRow(state.reportId);
            auto margin = [&](const char* column) {
                const QString f = QString::fromLatin1(column);
                return QVariant::fromValue(rs.isNull(0, f) ? kDefaultMargin : rs.toDecimal(0, f));
            };
            // The order must match the last seven columns of the INSERT below, since the values
            // are bound by position. NULLs are not carried over: texts become empty, margins 0.6
            // and the direction 1.
            const QVariantList kept{storedText(rs, QStringLiteral("fHeader")),
                                    storedText(rs, QStringLiteral("fFooter")),
                                    margin("fTop"),
                                    margin("fBottom"),
                                    margin("fLeft"),
                                    margin("fRight"),
                                    rs.isNull(0, QStringLiteral("fDirection"))
                                        ? 1
                                        : rs.toInt(0, QStringLiteral("fDirection"))};
            // The old row is replaced, not updated, so only columns named in the INSERT survive; a
            // new column of the table must be added to the query, to kept and to the INSERT.
            // fIsShow returns to 1.
            c.execute(QStringLiteral("DELETE FROM tblCWSelfReport WHERE noid = ?"), {state.reportId});
            QVariantList row{state.reportId, name, QDateTime::currentDateTime(), userId(state), bytes};
            row += kept;
            c.execute(QStringLiteral("INSERT INTO tblCWSelfReport (noid, fName, fDate, fIsShow, fBillerId, fFileContent, "
                                     "fHeader, fFooter, fTop, fBottom, fLeft, fRight, fDirection) "
                                     "VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      row);
            t.commit();
        },
        ui::Icon::Warning);
}

SaveOutcome saveReport(ReportState& state, const QString& name, const sheet::Workbook& book)
{
    const QString& title = state.session.title;
    if (state.runMode) {
        ui::warn(nullptr, title, QStringLiteral("请在报表编辑状态下进行保存,保存不成功!"));
        return SaveOutcome::RunMode;
    }
    // Only the ASCII blank counts here.
    if (trimBlanks(name).isEmpty()) {
        ui::warn(nullptr, title, QStringLiteral("报表名称不能为空！"));
        return SaveOutcome::EmptyName;
    }
    // Only a stored report is refused: a new one has no stored sheet that the save could
    // overwrite.
    if (state.reportStored && state.sheetUnreadable) {
        ui::warn(nullptr, title, QStringLiteral("报表内容读取失败,不能保存!"));
        return SaveOutcome::SheetUnreadable;
    }
    // reportStored decides here, not reportId. updateReport relies on reportId naming an existing
    // row and fails with the missing-row message otherwise.
    if (!state.reportStored) {
        if (!insertReport(state, name, book))
            return SaveOutcome::Failed;
        ui::info(nullptr, title, QStringLiteral("报表保存成功!"));
    } else {
        if (!updateReport(state, name, book))
            return SaveOutcome::Failed;
        ui::info(nullptr, title, QStringLiteral("报表修改成功!"));
    }
    // From here on, a further save takes the update branch.
    state.reportStored = true;
    return SaveOutcome::Saved;
}

} // namespace qz::selfreports
