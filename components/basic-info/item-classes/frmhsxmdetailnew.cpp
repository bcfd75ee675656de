/*
 * Lets the user describe one new field of an accounting-item class in a three-column grid and
 * stores it. The middle column holds what the user sees; for the combo rows a hidden third column
 * holds the matching code, kept in step by fps1_ComboCloseUp, and insert reads that code instead
 * of the shown text. Saving runs from Save_Click through insert to addItemField, then calls the
 * opener's callback so that its list is refreshed. The class id and table come from the shared
 * frmItem, so the opener must set them before constructing the window.
 */
#include "components/basic-info/item-classes/frmhsxmdetailnew.h"

#include "components/basic-info/item-classes/frmhsxm.h"
#include "components/basic-info/item-classes/itemclasses.h"
#include "components/basic-info/item-classes/itemfields.h"
#include "components/basic-info/item-classes/savebar.h"
#include "components/basic-info/mdlmain.h"
#include "platform/decimal/decimal.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

namespace qz::basicinfo {

namespace {

using ui::CellType;

// Names and codes pair up by position: "数字" is third and so has the third code, "13". A new type
// has to go into both lists at the same place.
const QStringList kTypeNames{QStringLiteral("字符类型"), QStringLiteral("日期"), QStringLiteral("数字"),
                             QStringLiteral("货币")};
const QStringList kTypeCodes{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("13"), QStringLiteral("12")};
// Paired by position like the types: "能" has the code "0", "不能" the code "1".
const QStringList kNullNames{QStringLiteral("能"), QStringLiteral("不能")};
const QStringList kNullCodes{QStringLiteral("0"), QStringLiteral("1")};
// Has the "id,itemType" form of the real choices, so insert can split every code alike; a first
// part of "-1" means no class.
const QString kNoValueClass = QStringLiteral("-1,-1");

// Shared by the rows for the largest and the smallest value, so that both accept the same range.
CellType limitCell()
{
    return CellType::number(2, Decimal::fromUnits(-99999999990000LL), Decimal::fromUnits(99999999990000LL));
}

} // namespace

FrmHSXMDetailNew::FrmHSXMDetailNew(std::function<void()> saved, QWidget* parent)
    : QDialog(parent), saved_(std::move(saved))
{
    setWindowTitle(QStringLiteral("明细信息"));
    setObjectName(QStringLiteral("frmHSXMDetailNew"));

    const SaveBar bar = makeSaveBar(this);
    toolbar = bar.toolbar;
    Save = bar.save;
    Exit = bar.exit;

    fps1 = new ui::EntryGrid(this);
    fps1->setColumnCount(3);
    fps1->setRowCount(9);
    fps1->setRowHeadersVisible(false);
    fps1->setHeaderText(ColCaption, QStringLiteral("名称"));
    fps1->setHeaderText(ColValue, QStringLiteral("值"));
    fps1->setHeaderText(ColCode, QStringLiteral("隐含列"));
    fps1->setColumnWidthChars(ColCaption, 16);
    fps1->setColumnWidthChars(ColValue, 30);
    const char* captions[] = {"名称", "字段名称", "数据类型", "小数点位数", "最大值", "最小值", "缺省值", "能否为空",
                              "核算项目或子项目"};
    // Grid rows count from 1 and the array from 0: row 1 shows captions[0]. The captions must
    // follow the order of the row constants.
    for (int r = RowName; r <= RowValueClass; ++r)
        fps1->setText(ColCaption, r, QString::fromUtf8(captions[r - 1]));
    fps1->setColumnLocked(ColCaption, true);
    fps1->setCellType(ColValue, RowName, CellType::text(100));
    fps1->setCellType(ColValue, RowFieldName, CellType::text(63));
    fps1->setCellType(ColValue, RowType, CellType::combo(kTypeNames, kTypeCodes));
    fps1->setComboIndex(ColValue, RowType, 0);
    // Written by hand, since the signal that copies codes is not connected yet. With an empty code
    // insert would read the type as 0, which is the code of "日期", while the cell shows "字符类型".
    fps1->setText(ColCode, RowType, kTypeCodes[0]);
    fps1->setCellType(ColValue, RowDecimals, CellType::integer(Decimal(0), Decimal(10)));
    fps1->setCellType(ColValue, RowMax, limitCell());
    fps1->setCellType(ColValue, RowMin, limitCell());
    fps1->setCellType(ColValue, RowDefault, CellType::text(255));
    fps1->setCellType(ColValue, RowIsNull, CellType::combo(kNullNames, kNullCodes));
    fps1->setComboIndex(ColValue, RowIsNull, 0);
    fps1->setText(ColCode, RowIsNull, kNullCodes[0]);
    // A list with just "无" to start with; it remains in use if getHSXMInfo cannot read the
    // classes.
    fps1->setCellType(ColValue, RowValueClass, CellType::combo({QStringLiteral("无")}, {kNoValueClass}));
    fps1->setComboIndex(ColValue, RowValueClass, 0);
    fps1->setText(ColCode, RowValueClass, kNoValueClass);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolbar);
    layout->addWidget(fps1, 1);
    resize(520, 360);

    connect(Save, &QAction::triggered, this, [this] { Save_Click(); });
    connect(fps1, &ui::EntryGrid::comboCloseUp, this, &FrmHSXMDetailNew::fps1_ComboCloseUp);

    getHSXMInfo();
    // The first type offered is not "数字", so the number rows start locked.
    lockNumberRows(true);
    fps1->setColumnLocked(ColCode, true);
    fps1->setColumnHidden(ColCode, true);
}

// Loads the value classes and the proposed field name in two separate attempts, so that a failure
// of the first still lets the second run.
void FrmHSXMDetailNew::getHSXMInfo()
{
    const QString classId = state().frmItem.txtFItemClassId;
    try {
        Scope s;
        QStringList names{QStringLiteral("无")};
        QStringList codes{kNoValueClass};
        for (const ValueClass& c : valueClasses(s.conn())) {
            names << c.name;
            // A class with id 5 and item type 1 gets the code "5,1", which insert takes apart
            // again.
            codes << QString::number(c.id) + QLatin1Char(',') + QString::number(c.itemType);
        }
        fps1->setCellType(ColValue, RowValueClass, CellType::combo(names, codes));
        // The new choices replace the cell type, so the shown entry and its hidden code are both
        // set back to "无".
        fps1->setComboIndex(ColValue, RowValueClass, 0);
        fps1->setText(ColCode, RowValueClass, codes[0]);
    } catch (const db::DbError& e) {
        ui::msgBox(this, libraryCaption(), ui::Icon::None, e.text());
    }
    try {
        Scope s;
        const QString proposal = proposedFieldName(s.conn(), classId);
        // A null proposal leaves the cell as it is.
        if (!proposal.isNull())
            fps1->setText(ColValue, RowFieldName, proposal);
    } catch (const db::DbError& e) {
        ui::msgBox(this, libraryCaption(), ui::Icon::None, e.text());
    }
}

// Relies on the rows for decimals, largest and smallest value being consecutive. Only the lock
// changes; text already in the cells stays.
void FrmHSXMDetailNew::lockNumberRows(bool locked)
{
    for (int r = RowDecimals; r <= RowMin; ++r) {
        fps1->setLocked(ColValue, r, locked);
        fps1->setLocked(ColCode, r, locked);
    }
}

// Copies the code of the chosen entry into the hidden column. Choosing "数字", index 2, writes "13"
// and unlocks the three number rows; choosing "货币" writes "12" and locks them.
void FrmHSXMDetailNew::fps1_ComboCloseUp(int col, int row, int index)
{
    if (index < 0 || col != ColValue)
        return;
    if (row != RowType && row != RowIsNull && row != RowValueClass)
        return;
    const QStringList codes = fps1->cellType(ColValue, row).codes;
    if (index >= codes.size())
        return;
    fps1->setText(ColCode, row, codes[index]);
    if (row == RowType)
        lockNumberRows(codes[index] != QLatin1String("13"));
}

// Checks the entries from top to bottom, stops at the first problem and returns true only when the
// field was stored.
bool FrmHSXMDetailNew::insert()
{
    const QString& title = state().gTitle;
    // Puts the cursor on the offending row and returns false, so that a check can report and leave
    // in one statement.
    auto refuse = [&](ui::Icon icon, const QString& text, int row) {
        ui::msgBox(this, title, icon, text);
        fps1->setActiveCell(ColValue, row);
        fps1->setFocus();
        return false;
    };
    // Takes over a cell still being edited; otherwise the reads below could miss what was typed
    // last.
    fps1->commitEdit();
    const QString caption = fps1->text(ColValue, RowName).trimmed();
    const QString fieldName = fps1->text(ColValue, RowFieldName).trimmed();
    const int type = fps1->text(ColCode, RowType).toInt();
    if (caption.isEmpty())
        return refuse(ui::Icon::Critical, QStringLiteral("名称不能为空"), RowName);
    if (fieldName.isEmpty())
        return refuse(ui::Icon::Critical, QStringLiteral("字段名不能为空"), RowFieldName);
    if (type == kFieldNumber) {
        if (fps1->text(ColValue, RowDecimals).trimmed().isEmpty())
            return refuse(ui::Icon::Warning, QStringLiteral("小数点位数不能为空!"), RowDecimals);
        if (fps1->text(ColValue, RowMax).trimmed().isEmpty())
            return refuse(ui::Icon::Warning, QStringLiteral("最大值不能为空!"), RowMax);
        if (fps1->text(ColValue, RowMin).trimmed().isEmpty())
            return refuse(ui::Icon::Warning, QStringLiteral("最小值不能为空!"), RowMin);
        const auto most = Decimal::parse(fps1->text(ColValue, RowMax).trimmed());
        const auto least = Decimal::parse(fps1->text(ColValue, RowMin).trimmed());
        // Equal limits pass: 10 and 10 is accepted, a smallest value of 11 with a largest of 10 is
        // refused. If either text cannot be parsed, the comparison is skipped.
        if (most && least && *least > *most)
            return refuse(ui::Icon::Warning, QStringLiteral("最小值不能大于最大值!"), RowMin);
    }
    // The name becomes a column name of the class's table, so its form is checked before
    // addItemField gets it.
    if (!isPlainName(fieldName))
        return refuse(ui::Icon::Warning, QStringLiteral("字段名只能由字母、数字和下划线组成，并以字母或下划线开头!"),
                      RowFieldName);

    const FrmItem& item = state().frmItem;
    NewField f;
    f.classId = item.txtFItemClassId;
    f.classTable = item.txtTable;
    f.caption = caption;
    f.fieldName = fieldName;
    f.type = type;
    f.numberDec = fps1->text(ColValue, RowDecimals);
    f.maxNumber = fps1->text(ColValue, RowMax);
    f.minNumber = fps1->text(ColValue, RowMin);
    f.defaultValue = fps1->text(ColValue, RowDefault);
    f.isNull = fps1->text(ColCode, RowIsNull).toInt();
    const QStringList valueClass = fps1->text(ColCode, RowValueClass).split(QLatin1Char(','));
    // "5,1" sets the class to 5 and the item type to 1; "-1,-1" leaves both at the defaults of
    // NewField.
    if (valueClass.size() == 2 && valueClass[0] != QLatin1String("-1")) {
        f.valueClassId = valueClass[0].toInt();
        f.valueItemType = valueClass[1].toInt();
    }
    try {
        Scope s;
        addItemField(s.conn(), f);
    } catch (const db::DbError& e) {
        // The entries stay in the grid and Save stays enabled, so the user can correct them and
        // try again.
        ui::critical(this, title, e.text());
        return false;
    }
    return true;
}

// Tests the button's state itself, because a direct call does not pass through the disabled
// action.
bool FrmHSXMDetailNew::Save_Click()
{
    if (!Save->isEnabled() || !insert())
        return false;
    ui::info(this, state().gTitle, QStringLiteral("数据保存成功!"));
    // Runs after the field is stored, so the opener's new reading includes it; an empty callback
    // is allowed.
    if (saved_)
        saved_();
    // Clears the two names only; type, limits and the other choices keep their values.
    fps1->setText(ColValue, RowName, QString());
    fps1->setText(ColValue, RowFieldName, QString());
    fps1->setActiveCell(ColValue, RowName);
    // From here a further call returns false before insert runs.
    Save->setEnabled(false);
    return true;
}

} // namespace qz::basicinfo
