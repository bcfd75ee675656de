/*
 * Edits one report key in a grid of six fixed rows. A choice is held twice, as readable text in
 * the value column and as its stored code in the hidden kCode column, and saving reads the codes.
 * The chosen source decides which of the item class, basic data and data type rows is visible. The
 * shared gKeyMode decides whether saving inserts or updates: a successful save sets it to 1, while
 * 新增 and 复制 set it back to 0. The combos must be filled before a key is loaded, since loading
 * looks its codes up in them.
 */
#include "inventory-client/reports/frmreportkeypro.h"

#include "inventory-client/shell/app.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace qz::inventory {

namespace {

const QStringList kSources = {QStringLiteral("手工录入"), QStringLiteral("核算项目"), QStringLiteral("基础资料")};
// Texts and codes pair up by position. A source code must also equal its position, because
// showRowsFor() gets the index from picked() but the stored code from getReportKey().
const QStringList kSourceCodes = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
const QStringList kTypes = {QStringLiteral("数字型"), QStringLiteral("字符串"), QStringLiteral("日期型")};
// Here code and position differ: 字符串 is at index 1 but is stored as 3.
const QStringList kTypeCodes = {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("6")};
// This list has no codes. keyFromGrid() compares the text itself, so a changed wording has to be
// changed there too.
const QStringList kCodeOrName = {QStringLiteral("代码"), QStringLiteral("名称")};

} // namespace

frmReportKeyPro::frmReportKeyPro(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("报表关键字新增"));

    menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    QAction* closeItem = ui::addMenuItem(file, this, QStringLiteral("MenuFileClose"), QStringLiteral("关闭"),
                                     QKeySequence(QStringLiteral("Ctrl+X")));
    connect(closeItem, &QAction::triggered, this, &QDialog::close);

    Toolbar1 = new QToolBar(this);
    auto add = [&](const char* caption, const char* key, auto slot) {
        QAction* a = Toolbar1->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(key));
        connect(a, &QAction::triggered, this, slot);
    };
    add("新增", "New", [this] { clearKey(); });
    add("复制", "Copy", [this] { copyKey(); });
    add("保存", "Save", [this] { save(); });
    add("关闭", "Exit", [this] { close(); });

    fps1 = new ui::EntryGrid;
    fps1->setColumnCount(4);
    fps1->setRowCount(6);
    fps1->setHeaderText(kCaption, QStringLiteral("项目名称"));
    fps1->setHeaderText(kValue, QStringLiteral("值"));
    fps1->setHeaderText(kNumberName, QStringLiteral("代码或名称"));
    const char* captions[] = {"关键字", "关键字名称", "数据来源", "核算项目", "基础资料", "数据类型"};
    for (int r = kKeyRow; r <= kTypeRow; ++r) {
        fps1->setText(kCaption, r, QString::fromUtf8(captions[r - 1]));
        // Code or name can be chosen only for the item class and basic data rows.
        if (r != kItemRow && r != kBasicRow)
            fps1->setLocked(kNumberName, r, true);
    }
    fps1->setColumnLocked(kCaption, true);
    fps1->setColumnHidden(kCode, true);
    fps1->setColumnWidthChars(kCaption, 12);
    fps1->setColumnWidthChars(kValue, 20);
    fps1->setColumnWidthChars(kNumberName, 10);
    for (int r : {kKeyRow, kNameRow})
        fps1->setCellType(kValue, r, ui::CellType::text(100));

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(Toolbar1);
    layout->addWidget(fps1, 1);
    resize(520, 300);

    // A negative index means that no entry was chosen, and the row stays as it is.
    connect(fps1, &ui::EntryGrid::comboCloseUp, this, [this](int col, int row, int index) {
        if (index >= 0)
            picked(col, row, index);
    });

    // Fills the combos and sets the defaults of a new key; in mode 1 the stored key is then laid
    // over them.
    getItemInfo();
    if (sqlReportValues().gKeyMode == 1) {
        setWindowTitle(QStringLiteral("报表关键字修改"));
        getReportKey();
    }
}

// Grid rows count from 1 and the view's rows from 0, so grid row 4 is view row 3.
bool frmReportKeyPro::rowShown(int row) const
{
    return !fps1->view()->isRowHidden(row - 1);
}

void frmReportKeyPro::setRowShown(int row, bool shown)
{
    fps1->view()->setRowHidden(row - 1, !shown);
}

// Moves both columns together. Setting only one would show one choice and save another.
void frmReportKeyPro::choose(int row, int index)
{
    fps1->setComboIndex(kValue, row, index);
    fps1->setComboIndex(kCode, row, index);
}

// Installs the combos first and selects defaults afterwards, since an index needs a list to point
// into. The kCode combos use the codes as their texts too, so reading such a cell gives the code.
// The result only tells whether the classes could be loaded; the defaults are set either way.
bool frmReportKeyPro::getItemInfo()
{
    fps1->setCellType(kValue, kSourceRow, ui::CellType::combo(kSources, kSourceCodes));
    fps1->setCellType(kCode, kSourceRow, ui::CellType::combo(kSourceCodes, kSourceCodes));
    fps1->setCellType(kValue, kTypeRow, ui::CellType::combo(kTypes, kTypeCodes));
    fps1->setCellType(kCode, kTypeRow, ui::CellType::combo(kTypeCodes, kTypeCodes));
    for (int r : {kItemRow, kBasicRow})
        fps1->setCellType(kNumberName, r, ui::CellType::combo(kCodeOrName));
    KeyClasses classes;
    const bool loaded = loadKeyClasses(this, classes);
    fps1->setCellType(kValue, kItemRow, ui::CellType::combo(classes.itemNames, classes.itemIds));
    fps1->setCellType(kCode, kItemRow, ui::CellType::combo(classes.itemIds, classes.itemIds));
    fps1->setCellType(kValue, kBasicRow, ui::CellType::combo(classes.basicNames, classes.basicIds));
    fps1->setCellType(kCode, kBasicRow, ui::CellType::combo(classes.basicIds, classes.basicIds));
    choose(kSourceRow, 0);
    for (int r : {kItemRow, kBasicRow})
        fps1->setComboIndex(kNumberName, r, 0);
    setRowShown(kItemRow, false);
    setRowShown(kBasicRow, false);
    // Index 1 is 字符串, so a new key starts with field type 3.
    choose(kTypeRow, 1);
    return loaded;
}

// Each of the three sources shows just one of these rows. Hiding a row does not clear it: the data
// type of an item class key is out of sight but still saved.
void frmReportKeyPro::showRowsFor(int source)
{
    setRowShown(kItemRow, source == kItemKey);
    setRowShown(kBasicRow, source == kBasicDataKey);
    setRowShown(kTypeRow, source == kManualKey);
}

// Brings the rest of the grid in line with a choice. Picking 核算项目, index 1, in the source row sets
// its code to 1, shows the item class row and selects the first class there.
void frmReportKeyPro::picked(int col, int row, int index)
{
    if (col == kNumberName)
        return; // the choice itself
    if (col != kValue && col != kCode)
        return;
    switch (row) {
    case kSourceRow:
        choose(kSourceRow, index);
        showRowsFor(index);
        // Returning to manual entry selects the first data type, 数字型, whatever was chosen before.
        if (index == kManualKey)
            choose(kTypeRow, 0);
        else if (index == kItemKey)
            choose(kItemRow, 0);
        else if (index == kBasicDataKey)
            choose(kBasicRow, 0);
        break;
    case kItemRow:
    case kBasicRow:
    case kTypeRow:
        choose(row, index);
        break;
    default:
        break;
    }
}

// Lays the stored key over the defaults. A key that no longer exists is not an error: the defaults
// stay and the result is true.
bool frmReportKeyPro::getReportKey()
{
    ReportKey k;
    bool found = false;
    if (!loadReportKey(this, sqlReportValues().gKeyId, k, found))
        return false;
    if (!found)
        return true;
    fps1->setText(kValue, kKeyRow, k.fKey);
    fps1->setText(kValue, kNameRow, k.fKeyName);
    // Turns a stored code into its position in the list: field type 6 is found at index 2, 日期型. A
    // code that is not in the list leaves the current choice alone.
    auto byCode = [&](int row, int code) {
        const QStringList codes = fps1->cellType(kCode, row).codes;
        const int index = int(codes.indexOf(QString::number(code)));
        if (index >= 0)
            choose(row, index);
    };
    byCode(kSourceRow, k.fTypeId);
    if (k.fTypeId == kItemKey || k.fTypeId == kBasicDataKey) {
        const int row = k.fTypeId == kItemKey ? kItemRow : kBasicRow;
        byCode(row, k.fItemClassId);
        // 1 selects 代码; any other stored number selects 名称.
        fps1->setComboIndex(kNumberName, row, k.fNumberName == 1 ? 0 : 1);
    }
    byCode(kTypeRow, k.fFieldType);
    showRowsFor(k.fTypeId);
    return true;
}

// Clears only the key and its name. Source, class and data type keep their choices for the next
// key.
void frmReportKeyPro::clearKey()
{
    sqlReportValues().gKeyMode = 0;
    fps1->setText(kValue, kKeyRow, QString());
    fps1->setText(kValue, kNameRow, QString());
    setWindowTitle(QStringLiteral("报表关键字新增"));
}

// The grid stays untouched; the mode alone makes the next save insert these values as a new key.
void frmReportKeyPro::copyKey()
{
    sqlReportValues().gKeyMode = 0;
    setWindowTitle(QStringLiteral("报表关键字新增"));
}

// Expects a committed grid, which validate() sees to. The class and the code-or-name choice are
// read only for item class and basic data keys; a manual key keeps the defaults of ReportKey for
// them.
ReportKey frmReportKeyPro::keyFromGrid() const
{
    ReportKey k;
    k.noid = sqlReportValues().gKeyId;
    k.fKey = fps1->text(kValue, kKeyRow).trimmed();
    k.fKeyName = fps1->text(kValue, kNameRow).trimmed();
    k.fTypeId = fps1->text(kCode, kSourceRow).toInt();
    k.fFieldType = fps1->text(kCode, kTypeRow).toInt();
    if (k.fTypeId == kItemKey || k.fTypeId == kBasicDataKey) {
        const int row = k.fTypeId == kItemKey ? kItemRow : kBasicRow;
        k.fItemClassId = fps1->text(kCode, row).toInt();
        const QString choice = fps1->text(kNumberName, row);
        // An empty choice counts as 代码, so the result is 1 for empty or 代码 and 2 otherwise.
        k.fNumberName = choice.isEmpty() || choice == QStringLiteral("代码") ? 1 : 2;
    }
    return k;
}

// Commits the open cell first, so the checks and the later keyFromGrid() see what was just typed.
// Blanks alone count as empty.
bool frmReportKeyPro::validate()
{
    fps1->commitEdit();
    if (fps1->text(kValue, kKeyRow).trimmed().isEmpty()) {
        ui::warn(this, app().msgTitle, QStringLiteral("请输入关键字!"));
        return false;
    }
    if (fps1->text(kValue, kNameRow).trimmed().isEmpty()) {
        ui::warn(this, app().msgTitle, QStringLiteral("请输入关键字名称!"));
        return false;
    }
    return true;
}

bool frmReportKeyPro::insert()
{
    if (!validate())
        return false;
    ReportKey k = keyFromGrid();
    if (!saveNewKey(this, k))
        return false;
    // Remembers the noid that k has after saving, so that the next save updates this same key.
    sqlReportValues().gKeyId = k.noid;
    return true;
}

bool frmReportKeyPro::update()
{
    if (!validate())
        return false;
    return saveEditedKey(this, keyFromGrid());
}

bool frmReportKeyPro::save()
{
    SqlReportValues& g = sqlReportValues();
    if (g.gKeyMode == 0) {
        if (!insert())
            return false;
        ui::info(this, app().msgTitle, QStringLiteral("保存成功!"));
    } else {
        if (!update())
            return false;
        ui::info(this, app().msgTitle, QStringLiteral("数据修改成功!"));
    }
    // Reached only after success. A failed insert stays in mode 0, and trying again inserts rather
    // than updates.
    g.gKeyMode = 1;
    return true;
}

} // namespace qz::inventory
