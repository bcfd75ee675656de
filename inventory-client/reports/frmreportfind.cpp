/*
 * Turns a stored SQL report into a filled-in print preview. Loading puts the statement in sql_ and
 * the definition of each key it uses into hidden grid columns, which the F7 picker and the
 * substitution later read instead of asking the database again. A run then goes substitution,
 * template, query, preview, and stops at the first step that fails. The filled-in statement is a
 * separate string, so the window can be run again with other values. Statement and template are
 * both looked up through the shared gReportId at different moments, so it has to stay the same
 * while the window is open.
 */
#include "inventory-client/reports/frmreportfind.h"

#include "common/callerkeys.h"
#include "common/itemfilter.h"
#include "common/reportfeed.h"
#include "common/reportpasswords.h"
#include "inventory-client/shell/app.h"
#include "inventory-client/shell/outsideclasses.h"
#include "platform/report/report.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"

#include <QDate>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qz::inventory {

frmReportFind::frmReportFind(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("自定义报表查询"));
    ui::fixedDialog(this);

    auto* tabs = new QTabWidget;
    fps1 = new ui::EntryGrid;
    fps1->setColumnCount(7);
    fps1->setRowCount(0);
    const char* headers[] = {"关键字", "关键字代码", "fitemclassid", "值", "类别", "数据类型", "取代码或名称"};
    // Grid columns count from 1 and the array from 0, hence c - 1. Every column but the value is
    // locked.
    for (int c = kKey; c <= kNumberName; ++c) {
        fps1->setHeaderText(c, QString::fromUtf8(headers[c - 1]));
        if (c != kValue)
            fps1->setColumnLocked(c, true);
    }
    fps1->setColumnWidthChars(kKeyName, 14.6);
    fps1->setColumnWidthChars(kValue, 12.3);
    tabs->addTab(fps1, QStringLiteral("查询条件"));

    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"));
    cmdXPClose = new QPushButton(QStringLiteral("取消(&E)"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));
    resize(420, 320);

    connect(cmdXPOK, &QPushButton::clicked, this, [this] { run(); });
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(fps1, &ui::EntryGrid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F7)
            chooseKeyValue();
    });

    // Comes last because it fills fps1. The result is dropped, so the window still opens after a
    // failed read.
    loadReportKeys();
}

// Defined here, where report.h is included: the header only forward-declares Report, and
// unique_ptr needs the complete type to delete it.
frmReportFind::~frmReportFind() = default;

// Reads the statement first, then the key definitions, and lists only the keys that
// keysInStatement() finds. If the statement cannot be read, sql_ and the rows stay as they were;
// if the report does not exist, the statement becomes empty. When reading the keys fails, those
// that did arrive are still listed, but the result is false.
bool frmReportFind::loadReportKeys()
{
    for (int c : {kKey, kClassId, kKind, kFieldType, kNumberName})
        fps1->setColumnHidden(c, true);
    SqlReport r;
    bool found = false;
    if (!loadSqlReport(this, sqlReportValues().gReportId, r, found))
        return false;
    sql_ = found ? r.sql : QString();
    QVector<ReportKey> keys;
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // arguments.
    const bool ok = inventory::loadReportKeys(this, keys);
    const QVector<ReportKey> used = keysInStatement(sql_, keys);
    fps1->setRowCount(int(used.size()));
    for (int i = 0; i < used.size(); ++i) {
        const ReportKey& k = used[i];
        const int row = i + 1;
        fps1->setText(kKey, row, k.fKey);
        fps1->setText(kKeyName, row, k.fKeyName);
        fps1->setText(kClassId, row, QString::number(k.fItemClassId));
        fps1->setText(kKind, row, QString::number(k.fTypeId));
        fps1->setText(kFieldType, row, QString::number(k.fFieldType));
        fps1->setText(kNumberName, row, QString::number(k.fNumberName));
        switch (k.fFieldType) {
        case kNumberKey:
            fps1->setCellType(kValue, row, ui::CellType::number(6, Decimal::fromUnits(-99999999999990000LL),
                                                                 Decimal::fromUnits(99999999999990000LL)));
            break;
        case kTextKey:
            fps1->setCellType(kValue, row, ui::CellType::text());
            break;
        case kDateKey:
            fps1->setCellType(kValue, row, ui::CellType::date());
            // A date key starts with today; the other types get no starting value here.
            fps1->setText(kValue, row, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
            break;
        // A key of an unlisted type keeps the cell type its row already has.
        default:
            break;
        }
    }
    return ok;
}

// The hidden columns of the active row decide what opens. Kind 1 opens the master data picker and
// kind 2 the other basic data picker; an empty kind, kind 0 or class 0 has nothing to pick from.
// For example, kind 1 with class 3 and code-or-name 1 searches class 3 by fNumber and puts the
// picked code into the value cell.
void frmReportFind::chooseKeyValue()
{
    const int row = fps1->activeRow();
    // With no key rows there is no valid active row, and the cell reads below need one.
    if (row < 1 || row > fps1->rowCount())
        return;
    const QString kind = fps1->text(kKind, row).trimmed();
    const int classId = fps1->text(kClassId, row).toInt();
    const bool byCode = fps1->text(kNumberName, row).trimmed() == QLatin1String("1");
    if (kind.isEmpty() || kind == QLatin1String("0") || classId == 0)
        return;
    const QString searchField = byCode ? QStringLiteral("fNumber") : QStringLiteral("fName");
    const auto& a = app();
    const QString key = QString::fromLatin1(callerkeys::kBasicInfoItems);
    // An empty fNumber means nothing was picked, and the cell keeps its value. That test uses the
    // code even when the name is wanted. The picker's three results are cleared in either case.
    auto take = [&](common::Component& picker) {
        if (!picker.resultText(QStringLiteral("fNumber")).isEmpty())
            fps1->setText(kValue, row, picker.resultText(byCode ? QStringLiteral("fNumber") : QStringLiteral("fName")));
        for (const char* name : {"fItemId", "fNumber", "fName"})
            picker.putText(QString::fromLatin1(name), QString());
    };
    if (kind == QLatin1String("1")) {
        std::unique_ptr<common::Component> picker = createComponent(outside::kMasterData, this);
        if (!picker)
            return;
        picker->putVariant(QStringLiteral("UserRight"), QString());
        picker->putInteger(QStringLiteral("fitemClassId"), qint16(classId));
        // The arguments are positional. QVariant::fromValue keeps the class id a 16-bit integer,
        // where a plain int would make a variant of another type; ids therefore have to fit into
        // qint16.
        if (!callMethod(*picker, outside::kMasterData, QStringLiteral("mainInterface"),
                        {QVariant::fromValue(qint16(classId)), searchField, fps1->text(kValue, row).trimmed(),
                         a.DBConnectionString, QVariant::fromValue(qint16(1)), key,
                         QVariant::fromValue(common::ItemFilter()), QVariant::fromValue(common::ItemFilter())},
                        this))
            return;
        take(*picker);
    } else if (kind == QLatin1String("2")) {
        std::unique_ptr<common::Component> picker = createComponent(outside::kOtherBasicData, this);
        if (!picker)
            return;
        if (!callMethod(*picker, outside::kOtherBasicData, QStringLiteral("mainSingleInterface"),
                        {QVariant::fromValue(qint16(1)), QVariant::fromValue(qint16(classId)), a.DBConnectionString,
                         QString::fromLatin1(callerkeys::kBasicInfoDataPick)},
                        this))
            return;
        take(*picker);
    }
}

std::optional<QString> frmReportFind::replaceKeys()
{
    // Takes over a value still being typed; otherwise the loop below would read the cell's old
    // text.
    fps1->commitEdit();
    QVector<KeyValue> values;
    for (int r = 1; r <= fps1->rowCount(); ++r)
        values.append({fps1->text(kKey, r), fps1->text(kKeyName, r), fps1->text(kFieldType, r).toInt(),
                       fps1->text(kValue, r)});
    QString bad;
    // Without a result, bad holds the text that opens the message.
    const std::optional<QString> sql = inventory::replaceKeys(sql_, values, &bad);
    if (!sql)
        ui::warn(this, app().msgTitle, bad + QStringLiteral("输入不正确"));
    return sql;
}

bool frmReportFind::initReport()
{
    // A new object for each run, so nothing of an earlier template or its fetch callback is left
    // over.
    report_ = std::make_unique<report::Report>();
    common::ScopedSession s = openSession(this);
    if (!s) {
        ui::warn(this, app().msgTitle, QStringLiteral("数据库连接失败!"));
        return false;
    }
    std::optional<QByteArray> module;
    if (!s.run([&](db::Connection& c) { module = readReportModule(c, sqlReportValues().gReportId); },
               ui::Icon::Warning))
        return false;
    // The template bytes are already in memory, so the connection is not held while they are
    // parsed or a message is open.
    s.close();
    QString error;
    // An empty template counts as a missing one. The loader's own error text takes precedence; the
    // general text is used only when it gave none.
    if (!module || module->isEmpty())
        error = QStringLiteral("没有找到报表模板。");
    else if (!report_->loadFromBytes(*module, &error) && error.isEmpty())
        error = QStringLiteral("报表模板无法读取。");
    if (!error.isEmpty()) {
        ui::warn(this, app().msgTitle, error);
        return false;
    }
    return true;
}

bool frmReportFind::run()
{
    const std::optional<QString> sql = replaceKeys();
    if (!sql)
        return false;
    // The template is loaded before the query, so a report without a usable one never runs its
    // statement.
    if (!initReport())
        return false;
    // Emptied first, so that after a failed query rows() does not return the rows of the run
    // before.
    rows_ = db::Recordset();
    try {
        rows_ = db::ReadOnlyQuery(db::ConnectionInfo::parse(app().DBConnectionString), limits,
                                  &common::sealedReportPasswords())
                    .run(*sql);
    } catch (const db::QueryRefused& e) {
        // A refusal is worded from the limits that were passed to the query; other database errors
        // show their own text.
        ui::warn(this, app().msgTitle, refusalText(e, limits));
        return false;
    } catch (const db::DbError& e) {
        ui::warn(this, app().msgTitle, e.text());
        return false;
    }
    // The callback is stored in report_ and outlives this call, so it captures its recordset by
    // value; a reference to this local would dangle.
    const db::Recordset rows = rows_;
    report_->onFetchRecord = [rows](report::Report& r) { common::GRFetchRecordFromRecordset(r, rows); };
    try {
        report_->printPreview(this, app().msgTitle);
    } catch (const db::DbError& e) {
        ui::warn(this, app().msgTitle, e.text());
        return false;
    }
    return true;
}

} // namespace qz::inventory
