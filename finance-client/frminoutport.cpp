/*
 * Runs a six-page wizard whose steps forward and back all go through pageChange, which picks the
 * next page and starts the work that leaving a page calls for. An export goes WP1, WP2, WP3, WP6:
 * leaving WP3 reads the chosen kind into fps1_ and writes it to a workbook. An import goes WP1,
 * WP2, WP4, WP5, WP6: leaving WP4 loads sheet_ and both lists, and leaving WP5 runs the import
 * over them. Runs work on the window's own thread and handle events in between, so running_ blocks
 * paging and closing until they end.
 */
#include "finance-client/frminoutport.h"

#include "finance-client/app.h"
#include "finance-client/basicdataexport.h"
#include "finance-client/basicdataimport.h"
#include "finance-client/frmerrormessage.h"
#include "platform/office/gridexport.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/opendialog.h"
#include "platform/ui/savedialog.h"
#include "platform/ui/wizard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qz::finance {

namespace {

// The workbook the export writes, and what the import opens.
const QString kSaveFilter = QStringLiteral("Excel文件(*.xlsx)|*.xlsx");
const QString kOpenFilter = QStringLiteral("Excel文件(*.xlsx *.xls *.ods)|*.xlsx *.xls *.ods");

// Columns of the column list and of the field list (1-based, as the lists count).
enum ColumnListCol { kInclude = 1, kHeader = 2, kSheetCol = 3 };
// kFieldType has to stay last: the constructor passes it as the column count, 8, and hides the
// columns from kFieldName (3) up to it, which leaves only the caption and the required mark
// visible.
enum FieldListCol { kCaption = 1, kRequired, kFieldName, kValueItemId, kFieldSheetCol, kItemType, kValue, kFieldType };

// The rows of a worksheet; the reader's cell limit bounds wide sheets further.
constexpr int kMaxSheetRows = 1048576;

QLabel* label(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

frmInOutport::frmInOutport(QWidget* parent) : QDialog(parent)
{
    ui::fixedDialog(this);
    setWindowTitle(QStringLiteral("基础数据导入导出向导"));
    GWizNav = new ui::Wizard(QStringLiteral("取消(&C)"), this);
    GWizNav->backButton()->setText(QStringLiteral("上一步"));
    GWizNav->nextButton()->setText(QStringLiteral("下一步"));
    GWizNav->finishButton()->setText(QStringLiteral("关闭"));

    // WP1: welcome
    auto* wp1 = new QWidget;
    {
        auto* order = new QGroupBox(QStringLiteral("引入数据建议按如下顺序进行"), wp1);
        auto* ol = new QVBoxLayout(order);
        ol->addWidget(label(QStringLiteral("计量单位->仓库->部门->职员->物料->供应商->客户"), order));
        auto* l = new QVBoxLayout(wp1);
        auto* welcome = label(QStringLiteral("欢迎使用基础数据引入引出向导"), wp1);
        QFont f = welcome->font();
        f.setBold(true);
        welcome->setFont(f);
        l->addWidget(welcome);
        l->addStretch();
        l->addWidget(order);
        l->addStretch();
    }
    // WP2: export or import
    auto* wp2 = new QWidget;
    {
        auto* kind = new QGroupBox(QStringLiteral("操作类型"), wp2);
        optOut = new QRadioButton(QStringLiteral("导出"), kind);
        optIn = new QRadioButton(QStringLiteral("导入"), kind);
        optOut->setChecked(true);
        auto* kl = new QVBoxLayout(kind);
        kl->addWidget(optOut);
        kl->addWidget(optIn);
        auto* l = new QVBoxLayout(wp2);
        l->addWidget(kind);
        l->addStretch();
    }
    // The boxes start without a parent. Each gets one when a page's layout takes it in: PC[0] on
    // WP3, PC[1] on WP4 and PC[2] on WP5.
    PC = {new QComboBox, new QComboBox, new QComboBox};
    // WP3: what to export, and where
    auto* wp3 = new QWidget;
    {
        txtOutFileName = new QLineEdit(wp3);
        txtOutFileName->setReadOnly(true);
        cmdOutButton = new QPushButton(QStringLiteral(">"), wp3);
        cmdOutButton->setFixedWidth(28);
        connect(cmdOutButton, &QPushButton::clicked, this, &frmInOutport::chooseOutFile);
        auto* l = new QGridLayout(wp3);
        l->addWidget(label(QStringLiteral("选择将导出的数据："), wp3), 0, 0, 1, 2);
        l->addWidget(PC[0], 1, 0, 1, 2);
        l->addWidget(label(QStringLiteral("引出文件的保存位置："), wp3), 2, 0, 1, 2);
        l->addWidget(txtOutFileName, 3, 0);
        l->addWidget(cmdOutButton, 3, 1);
        l->setRowStretch(4, 1);
    }
    // WP4: what to import, from where, and how
    auto* wp4 = new QWidget;
    {
        txtInFileName = new QLineEdit(wp4);
        txtInFileName->setReadOnly(true);
        cmdInButton = new QPushButton(QStringLiteral(">"), wp4);
        cmdInButton->setFixedWidth(28);
        connect(cmdInButton, &QPushButton::clicked, this, &frmInOutport::chooseInFile);
        auto* mode = new QGroupBox(QStringLiteral("导入模式"), wp4);
        OptImportMode1 = new QRadioButton(QStringLiteral("追加"), mode);
        OptImportMode2 = new QRadioButton(QStringLiteral("覆盖"), mode);
        OptImportMode1->setChecked(true);
        auto* ml = new QHBoxLayout(mode);
        ml->addWidget(OptImportMode1);
        ml->addWidget(OptImportMode2);
        ml->addStretch();
        auto* l = new QGridLayout(wp4);
        l->addWidget(label(QStringLiteral("选择将导入的数据："), wp4), 0, 0, 1, 2);
        l->addWidget(PC[1], 1, 0, 1, 2);
        l->addWidget(label(QStringLiteral("引入文件的保存位置："), wp4), 2, 0, 1, 2);
        l->addWidget(txtInFileName, 3, 0);
        l->addWidget(cmdInButton, 3, 1);
        l->addWidget(mode, 4, 0, 1, 2);
        l->setRowStretch(5, 1);
    }
    // WP5: the sheet, its columns against the kind's fields
    auto* wp5 = new QWidget;
    {
        fps2 = new ui::EntryGrid(wp5);
        fps2->setColumnCount(3);
        fps2->setColumnType(kInclude, ui::CellType::checkBox());
        fps2->setColumnLocked(kHeader, true);
        fps2->setColumnLocked(kSheetCol, true);
        fps2->setColumnWidthChars(kInclude, 3);
        fps2->setColumnWidthChars(kHeader, 14);
        fps2->setColumnWidthChars(kSheetCol, 4);
        fps2->setHeaderVisible(false);
        fps2->setRowHeadersVisible(false);
        fps2->setRowCount(0);
        fps3 = new ui::EntryGrid(wp5);
        fps3->setColumnCount(kFieldType);
        fps3->setReadOnly(true);
        fps3->setColumnWidthChars(kCaption, 14);
        fps3->setColumnWidthChars(kRequired, 4);
        for (int c = kFieldName; c <= kFieldType; ++c)
            fps3->setColumnHidden(c, true);
        fps3->setHeaderVisible(false);
        fps3->setRowHeadersVisible(false);
        fps3->setRowCount(0);
        cmdUp = new QPushButton(QStringLiteral("上移"), wp5);
        cmdDown = new QPushButton(QStringLiteral("下移"), wp5);
        connect(cmdUp, &QPushButton::clicked, this, &frmInOutport::moveUp);
        connect(cmdDown, &QPushButton::clicked, this, &frmInOutport::moveDown);
        Label8 = new QLabel(QStringLiteral("字段"), wp5);
        auto* buttons = new QVBoxLayout;
        buttons->addStretch();
        buttons->addWidget(cmdUp);
        buttons->addWidget(cmdDown);
        buttons->addStretch();
        auto* right = new QVBoxLayout;
        right->addWidget(Label8);
        right->addWidget(fps3, 1);
        auto* lists = new QHBoxLayout;
        lists->addWidget(fps2, 1);
        lists->addLayout(buttons);
        lists->addLayout(right, 1);
        auto* l = new QVBoxLayout(wp5);
        l->addWidget(PC[2]);
        l->addLayout(lists, 1);
        // Choosing another sheet rebuilds both lists, so ticks and row order set for the previous
        // sheet are lost.
        connect(PC[2], &QComboBox::currentIndexChanged, this, [this] { loadSheet(2); });
    }
    // WP6: status
    auto* wp6 = new QWidget;
    {
        Label7 = new QLabel(QStringLiteral("正在导出数据..."), wp6);
        Label7->setWordWrap(true);
        pb1 = new QProgressBar(wp6);
        pb1->setRange(0, 100);
        pb1->setValue(0);
        auto* l = new QVBoxLayout(wp6);
        l->addStretch();
        l->addWidget(Label7);
        l->addWidget(pb1);
        l->addStretch();
    }
    GWizNav->addPage(wp1);
    GWizNav->addPage(wp2);
    GWizNav->addPage(wp3);
    GWizNav->addPage(wp4);
    GWizNav->addPage(wp5, QStringLiteral("基础数据引入向导"));
    GWizNav->addPage(wp6);
    GWizNav->setCurrentPage(WP1);
    // pageChange gets the direction as 1 or -1 and answers through the two references: it either
    // sets target or sets cancel to stay on the page.
    GWizNav->setPageChangeHandler([this](ui::Wizard::Direction d, int& target, bool& cancel) {
        pageChange(d == ui::Wizard::Direction::Next ? 1 : -1, target, cancel);
    });
    // This handler calls QDialog::reject directly, past the override, so it needs its own test of
    // running_. Without it the window could close under a run that still updates its label and
    // bar.
    connect(GWizNav, &ui::Wizard::cancelled, this, [this] {
        if (!running_)
            QDialog::reject();
    });
    connect(GWizNav, &ui::Wizard::wizardFinished, this, [this] {
        if (!running_)
            QDialog::accept();
    });

    // Hidden until importSheet reports failed rows; from then on it stays visible, because the
    // list behind it keeps its lines.
    cmdError = new QPushButton(QStringLiteral("错误描述"), this);
    cmdError->setVisible(false);
    connect(cmdError, &QPushButton::clicked, this, &frmInOutport::showErrors);
    GWizNav->addBarWidget(cmdError);
    // The wizard is the parent, so Qt deletes the list with it. Nothing empties it between runs,
    // and the lines of several imports add up.
    errorList_ = new frmErrorMessage(this);

    auto* l = new QVBoxLayout(this);
    l->addWidget(GWizNav);
    setFixedSize(478, 303);
    // setFixedSize has to come first, since rect() must already have the final size. On a free
    // area of 1920 by 1040 at the origin the centres are (959, 519) and (238, 151), so the window
    // goes to (721, 368).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    loadDataTypes();
    intImportMode = 1;
}

frmInOutport::~frmInOutport() = default;

// The kinds are read completely before a box is touched, so a failed session or query leaves both
// boxes as they were.
bool frmInOutport::loadDataTypes()
{
    auto s = openSession(this);
    if (!s)
        return false;
    QVector<basicdata::DataKind> kinds;
    if (!s.run([&](db::Connection& c) { kinds = basicdata::loadDataTypes(c); }))
        return false;
    for (int box : {0, 1}) {
        PC[box]->clear();
        // The item data is a pair in fixed order, class id and then table, and chosenKind unpacks
        // it by position. Change both together.
        for (const basicdata::DataKind& k : kinds)
            PC[box]->addItem(k.name, QVariantList{k.classId, k.table});
        PC[box]->setCurrentIndex(0);
    }
    return true;
}

// With nothing selected the item data is an empty list, and the result is an empty name, class id
// 0 and an empty table.
basicdata::DataKind frmInOutport::chosenKind(int box) const
{
    const QVariantList data = PC[box]->currentData().toList();
    return {PC[box]->currentText(), data.value(0).toInt(), data.value(1).toString()};
}

// Loads the fields of the import kind in PC[1]. The old list is dropped before the session opens,
// so after a failure the list is empty and never shows the fields of another kind.
bool frmInOutport::loadFieldList()
{
    fields_.clear();
    fps3->setRowCount(0);
    auto s = openSession(this);
    if (!s)
        return false;
    const int classId = chosenKind(1).classId;
    QVector<basicdata::FieldLine> lines;
    if (!s.run([&](db::Connection& c) { lines = basicdata::loadFieldList(c, classId); }))
        return false;
    fields_ = lines;
    fps3->setRowCount(int(lines.size()));
    // fields_ counts from 0 and the grid from 1, so fields_[0] stands in row 1. importSheet relies
    // on the same offset when it writes the sheet columns back.
    for (int r = 0; r < lines.size(); ++r) {
        const basicdata::FieldLine& f = lines[r];
        fps3->setText(kCaption, r + 1, f.caption);
        fps3->setText(kRequired, r + 1, f.required);
        fps3->setText(kFieldName, r + 1, f.fieldName);
        fps3->setText(kValueItemId, r + 1, f.valueItemId);
        fps3->setText(kItemType, r + 1, f.itemType);
        // A negative type is shown as blank, while 0 and above appear as the number.
        fps3->setText(kFieldType, r + 1, f.fieldType < 0 ? QString() : QString::number(f.fieldType));
    }
    return true;
}

void frmInOutport::loadSheetList()
{
    QString refusal;
    const QStringList names = office::sheetNames(txtInFileName->text().trimmed(), {}, &refusal);
    if (!refusal.isEmpty())
        ui::warn(this, app().msgTitle, refusal); // a file past a limit of the reader; a damaged one says nothing
    // Without the blocker, clearing and refilling the box would fire currentIndexChanged and read
    // a sheet before the list is complete. The caller therefore has to call loadSheet(2)
    // afterwards, as pageChange does.
    const QSignalBlocker block(PC[2]);
    PC[2]->clear();
    PC[2]->addItems(names);
    // With no sheet names the index is -1, which makes loadSheet skip the reading and go on with
    // an empty sheet.
    PC[2]->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

// Reads the sheet selected in PC[2], then fills the column list from it and the field list from
// the database. The argument is the number of the box that changed; values other than 2 are
// ignored, and so are calls during a run.
void frmInOutport::loadSheet(int index)
{
    if (index != 2 || running_)
        return;
    // Everything from the previous sheet goes first, so a refused or failed read cannot leave old
    // columns beside a new file name.
    fps2->setRowCount(0);
    fps3->setRowCount(0);
    sheet_ = {};
    if (PC[2]->currentIndex() >= 0) {
        office::ReadLimits limits;
        limits.maxRows = kMaxSheetRows;
        QString refusal;
        // The sheet is asked for by position, so PC[2] must keep the order in which sheetNames
        // delivered the names. When no sheet comes back, sheet_ stays empty.
        if (std::optional<office::SheetData> s =
                office::readSheet(txtInFileName->text().trimmed(), PC[2]->currentIndex(), limits, &refusal))
            sheet_ = std::move(*s);
        if (!refusal.isEmpty())
            ui::warn(this, app().msgTitle, refusal);
        else if (sheet_.truncated)
            ui::warn(this, app().msgTitle,
                     QStringLiteral("工作表超出了可以引入的范围，只读入了前%1行、%2列!").arg(sheet_.rows()).arg(sheet_.cols()));
    }
    const QVector<basicdata::ColumnLine> columns = basicdata::columnLines(sheet_);
    fps2->setRowCount(int(columns.size()));
    for (int r = 0; r < columns.size(); ++r) {
        fps2->setChecked(kInclude, r + 1, columns[r].include);
        fps2->setText(kHeader, r + 1, columns[r].header);
        fps2->setText(kSheetCol, r + 1, QString::number(columns[r].sheetCol));
    }
    // This also replaces the copy of the fields that an earlier import run left in fields_.
    loadFieldList();
}

// Reads the rows from top to bottom, so the order made with moveUp and moveDown is the order the
// import receives. The sheet column number travels with its row and still tells where the data
// stands in the sheet.
QVector<basicdata::ColumnLine> frmInOutport::columnList() const
{
    QVector<basicdata::ColumnLine> out;
    for (int r = 1; r <= fps2->rowCount(); ++r)
        out.append({fps2->isChecked(kInclude, r), fps2->text(kHeader, r).trimmed(), fps2->text(kSheetCol, r).toInt()});
    return out;
}

// Exchanges the two rows cell by cell across all three columns, as text, so that a header and its
// sheet column number stay together.
void frmInOutport::swapColumnRows(int row, int other)
{
    for (int c = kInclude; c <= kSheetCol; ++c) {
        const QString a = fps2->text(c, row);
        fps2->setText(c, row, fps2->text(c, other));
        fps2->setText(c, other, a);
    }
    // The active cell follows the moved row, so pressing the button again moves the same column
    // further: from row 5 to 4, then to 3.
    fps2->setActiveCell(kHeader, other);
}

void frmInOutport::moveUp()
{
    const int row = fps2->activeRow();
    // Row 1 has nothing above it, and a value below 1 means no usable active row.
    if (row <= 1 || row > fps2->rowCount())
        return;
    swapColumnRows(row, row - 1);
}

void frmInOutport::moveDown()
{
    const int row = fps2->activeRow();
    // The last row has nothing below it. In an empty list rowCount() is 0, so this test also ends
    // the call there.
    if (row < 1 || row >= fps2->rowCount())
        return;
    swapColumnRows(row, row + 1);
}

void frmInOutport::chooseOutFile()
{
    const QString path = ui::askSaveFile(this, kSaveFilter, QStringLiteral("xlsx"), txtOutFileName->text());
    // An empty path means that no file was chosen; the earlier name stays.
    if (path.isEmpty())
        return;
    txtOutFileName->setText(QDir::toNativeSeparators(path));
    // Both file choosers store the folder here, so the next import dialog opens where the last
    // file was chosen, even if that was for an export.
    lastFolder_ = QFileInfo(path).absolutePath();
}

void frmInOutport::chooseInFile()
{
    const QString folder = lastFolder_.isEmpty() ? QDir::homePath() : lastFolder_;
    const QString path = ui::askOpenFile(this, QString(), kOpenFilter, folder);
    if (path.isEmpty())
        return;
    txtInFileName->setText(QDir::toNativeSeparators(path));
    lastFolder_ = QFileInfo(path).absolutePath();
}

void frmInOutport::showErrors()
{
    errorList_->exec();
}

// pageChange calls this when WP4 is left in either direction, so intImportMode is up to date
// before importSheet copies it into the job. Without a tick on OptImportMode2 the result is 1,
// append.
void frmInOutport::setImportMode()
{
    intImportMode = OptImportMode2->isChecked() ? 0 : 1;
}

void frmInOutport::emptySheet()
{
    fps1_ = ui::GridData();
}

// Locks or unlocks the whole window around a run; each call with true needs a later call with
// false, or the wizard stays disabled. The flag is needed besides the disabled controls, because
// close requests and Escape do not pass through them.
void frmInOutport::setRunning(bool on)
{
    running_ = on;
    for (QPushButton* b : {GWizNav->backButton(), GWizNav->nextButton(), GWizNav->finishButton(),
                           GWizNav->cancelButton(), cmdError})
        b->setEnabled(!on);
    // nor may the sheet, the lists or the choices change under a run
    for (int p = 0; p < GWizNav->pageCount(); ++p)
        GWizNav->page(p)->setEnabled(!on);
    if (!on)
        GWizNav->setCurrentPage(GWizNav->currentPage()); // back and next as the page allows
}

// Decides each step of the navigator. Going forward from WP3, WP4 or WP5 also does the work of
// that page, and the step is cancelled when a file name is missing or the import is refused.
void frmInOutport::pageChange(int direction, int& target, bool& cancel)
{
    if (running_) {
        cancel = true;
        return;
    }
    const auto& a = app();
    const int page = GWizNav->currentPage();
    if (direction < 0) {
        switch (page) {
        case WP1: cancel = true; break;
        case WP2: target = WP1; break;
        case WP3:
            // Going back from the export page drops the working sheet, so the data of an earlier
            // export is not held while another operation is chosen.
            emptySheet();
            target = WP2;
            break;
        case WP4:
            setImportMode();
            target = WP2;
            break;
        case WP5: target = WP4; break;
        // WP6 is shared by both paths, so the radio button on WP2 tells which page led here.
        case WP6: target = optOut->isChecked() ? WP3 : WP5; break;
        }
        return;
    }
    switch (page) {
    case WP1: target = WP2; break;
    case WP2: target = optIn->isChecked() ? WP4 : WP3; break;
    case WP3: {
        emptySheet();
        if (txtOutFileName->text().isEmpty()) {
            ui::warn(this, a.msgTitle, QStringLiteral("请输入引出文件名称!"));
            txtOutFileName->setFocus();
            cancel = true;
            return;
        }
        target = WP6;
        const basicdata::DataKind kind = chosenKind(0);
        // Units have their own sheet routine, which takes neither class id nor table; the other
        // kinds are read by both.
        if (kind.classId == basicdata::kUnitClass)
            exportMeasureUnit();
        else
            exportBasicInfo(kind.classId, kind.table);
        break;
    }
    case WP4:
        setImportMode();
        if (txtInFileName->text().trimmed().isEmpty()) {
            ui::warn(this, a.msgTitle, QStringLiteral("请输入引入文件的名称！"));
            txtInFileName->setFocus();
            cancel = true;
            return;
        }
        // The order matters: loadSheetList fills PC[2] and selects its first sheet without a
        // signal, and loadSheet then reads the selected one. Each step forward from WP4 reads the
        // file again, so a new file name or kind takes effect.
        loadSheetList();
        loadSheet(2);
        Label8->setText(PC[1]->currentText() + QStringLiteral("的字段"));
        target = WP5;
        break;
    case WP5: {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ran = importSheet();
        // The cursor is restored before the warning, so the message box does not appear under a
        // wait cursor. Override cursors form a stack in Qt, so each set needs one restore.
        QApplication::restoreOverrideCursor();
        // False means that the import did not start. Rows that failed during a run do not count
        // here; the wizard still goes on to WP6.
        if (!ran) {
            ui::warn(this, a.msgTitle, QString::fromUtf8(basicdata::kTooFewColumns));
            cancel = true;
            return;
        }
        target = WP6;
        break;
    }
    case WP6: cancel = true; break;
    }
}

bool frmInOutport::saveSheet()
{
    QString error;
    if (!office::writeGridXlsx(fps1_, txtOutFileName->text(), {}, &error)) {
        ui::critical(this, app().msgTitle, error);
        return false;
    }
    return true;
}

// Common course of both exports: open a session, lock the window, read into fps1_, save, unlock
// and report. It returns false when the session, the read or the save fails, and the completion
// text is then not written.
bool frmInOutport::runExport(const std::function<basicdata::ExportSheet(db::Connection&)>& read, bool announce)
{
    auto s = openSession(this);
    if (!s)
        return false;
    if (announce)
        Label7->setText(QStringLiteral("正在导出数据..."));
    setRunning(true);
    basicdata::ExportSheet out;
    const bool ok = s.run([&](db::Connection& c) { out = read(c); });
    // The reading is over, so the session is closed before the workbook is written and is not held
    // while the file is saved or an error message waits.
    s.close();
    bool saved = false;
    if (ok) {
        fps1_ = out.sheet;
        saved = saveSheet();
    }
    // Reached after a failed read or save as well as after success, so neither leaves the window
    // locked. A session that does not open returns before the lock is set.
    setRunning(false);
    if (!saved)
        return false;
    Label7->setText(QStringLiteral("导出完成,共导出%1条数据").arg(out.count));
    return true;
}

bool frmInOutport::exportBasicInfo(int classId, const QString& table)
{
    return runExport([&](db::Connection& c) { return basicdata::basicInfoSheet(c, classId, table); }, true);
}

bool frmInOutport::exportMeasureUnit()
{
    // the window repaints before the header row and before each unit
    return runExport(
        [](db::Connection& c) {
            // runExport has already set running_, so events handled here or in the callback cannot
            // start another page change or close the window.
            QApplication::processEvents();
            return basicdata::measureUnitSheet(c, [] { QApplication::processEvents(); });
        },
        false);
}

// Packs the choices, the fields and the sheet into a job, runs it with hooks that write to this
// window, and takes the matched fields back. The loaded sheet and fields must belong to the kind
// in PC[1], as the way through WP4 ensures.
bool frmInOutport::importSheet()
{
    basicdata::ImportJob job;
    job.kind = chosenKind(1);
    job.importMode = intImportMode;
    job.fields = fields_;
    const office::SheetData sheet = sheet_; // the run's own copy
    // The job holds a pointer, so the local copy must live until basicdata::importSheet has
    // returned.
    job.sheet = &sheet;
    job.parent = this;
    basicdata::RunHooks hooks;
    hooks.status = [this](const QString& t) { Label7->setText(t); };
    hooks.errorLine = [this](const QString& t) { errorList_->addLine(t); };
    hooks.progress = [this](int done, int total) {
        // The upper end is at least 1, because QProgressBar shows a busy animation for the range 0
        // to 0. The value is capped because the bar ignores one outside its range: 12 of 10 shows
        // as 10.
        pb1->setRange(0, std::max(total, 1));
        pb1->setValue(std::min(done, std::max(total, 1)));
    };
    hooks.pump = [] { QApplication::processEvents(); };
    setRunning(true);
    pb1->setValue(0);
    // The namespace is needed: the plain name would find this member function instead.
    // columnList() is read here, so the run works with the order and ticks of this moment.
    const basicdata::RunOutcome out = basicdata::importSheet(job, columnList(), hooks);
    setRunning(false);
    // The job's fields come back even when the run was refused. Their sheet columns go into the
    // hidden column, blank where the number is 0 or less.
    fields_ = job.fields;
    for (int r = 0; r < fields_.size(); ++r)
        fps3->setText(kFieldSheetCol, r + 1, fields_[r].sheetCol > 0 ? QString::number(fields_[r].sheetCol) : QString());
    if (!out.started)
        return false;
    if (out.failed > 0)
        cmdError->setVisible(true);
    return true;
}

void frmInOutport::closeEvent(QCloseEvent* e)
{
    if (running_) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// QDialog sends Escape here, so the test keeps that key from closing the window during a run.
void frmInOutport::reject()
{
    if (!running_)
        QDialog::reject();
}

void openInOutport(QWidget* parent)
{
    // The wizard lives on the stack, so its choices, loaded sheet and error lines end with this
    // call, and the next opening starts again at WP1.
    frmInOutport w(parent);
    w.exec();
}

} // namespace qz::finance
