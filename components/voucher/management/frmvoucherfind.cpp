/*
 * Collects voucher search conditions in a grid and a few boxes, fills the result list from them
 * and keeps sets of conditions as schemes. Choosing a title in a grid row sets hidden columns with
 * the field's data, and these decide the operators, the value cell and the picker. cmdXPOK_Click
 * builds the filters, find fills the list, and showVoucherFind shows that list once the modal run
 * has ended. There is one window at a time, held by theFindWindow, so its conditions outlast a
 * hide but not an unload.
 */
#include "components/voucher/management/frmvoucherfind.h"

#include "common/basicinfoentry.h"
#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "components/voucher/masters/frmcurrency.h"
#include "components/voucher/chart/frmkm.h"
#include "components/voucher/management/frmvoucherresult.h"
#include "components/voucher/mdlmain.h"
#include "database/systeminfo.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::voucher {

namespace {

namespace eb = entry::basicinfo;

// Returned by reference so that findWindow and unloadFindWindow can set it. A QPointer turns null
// by itself when the window is destroyed.
QPointer<FrmVoucherFind>& theFindWindow()
{
    static QPointer<FrmVoucherFind> w;
    return w;
}

// Grid columns.
enum Col : int {
    // Columns 1 to 8 are saved with a scheme in this order; 9 and 10 are not and are found again
    // from the title.
    kLogic = 1, kTitle = 2, kField = 3, kType = 4, kOpText = 5, kOpSql = 6, kValue = 7, kClass = 8,
    kNumberName = 9, kItemType = 10,
};

void fillBox(QComboBox* box, const QVector<QPair<QString, int>>& entries, int defaultValue, int visible)
{
    box->clear();
    for (const auto& e : entries)
        box->addItem(e.first, e.second);
    box->setMaxVisibleItems(visible);
    // The default is given by its data value, not its position. If no entry has it, findData
    // answers -1 and the box stays without a selection.
    box->setCurrentIndex(box->findData(defaultValue));
}

// A box without a selection has no data, as the origin box after a failed load, and answers the
// fallback.
int boxValue(const QComboBox* box, int fallback)
{
    const QVariant v = box->currentData();
    return v.isValid() ? v.toInt() : fallback;
}

} // namespace

// ------------------------------------------------------------------ loading

FrmVoucherFind::FrmVoucherFind(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("凭证查找"));
    ui::fixedDialog(this);

    // Left: the schemes.
    auto* left = new QVBoxLayout;
    auto* picRow = new QHBoxLayout;
    picRow->addWidget(new QLabel(QStringLiteral("方 案："), this));
    const char* tips[3] = {"保存方案", "删除方案", "清空条件"};
    const char* captions[3] = {"保存", "删除", "清空"};
    for (int i = 0; i < 3; ++i) {
        Pic1[i] = new QToolButton(this);
        Pic1[i]->setText(QString::fromUtf8(captions[i]));
        Pic1[i]->setToolTip(QString::fromUtf8(tips[i]));
        Pic1[i]->setCursor(Qt::PointingHandCursor);
        // The index is captured by value: 0 saves, 1 deletes, 2 clears, as Pic1_Click expects.
        connect(Pic1[i], &QToolButton::clicked, this, [this, i] { Pic1_Click(i); });
        picRow->addWidget(Pic1[i]);
    }
    picRow->addStretch();
    left->addLayout(picRow);
    lv = new QListWidget(this);
    lv->setFixedWidth(150);
    connect(lv, &QListWidget::itemDoubleClicked, this, [this] { lv_DblClick(); });
    left->addWidget(lv);

    // Right: the condition grid and the state boxes.
    SSTab1 = new QTabWidget(this);
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    fps1 = new ui::EntryGrid(page);
    fps1->setColumnCount(kCols);
    fps1->setRowCount(kRows);
    const char* heads[kCols] = {"逻辑", "名称", "字段名称", "字段类型", "比较关系", "比较关系的值", "数值",
                                "FIntemClassId", "取代码或名称", "核算项目或基础资料"};
    for (int c = 1; c <= kCols; ++c)
        fps1->setHeaderText(c, QString::fromUtf8(heads[c - 1]));
    fps1->setColumnWidthChars(kLogic, 6);
    fps1->setColumnWidthChars(kTitle, 14);
    fps1->setColumnWidthChars(kOpText, 10);
    fps1->setColumnWidthChars(kValue, 18);
    fps1->setMinimumSize(520, 240);
    pageLayout->addWidget(fps1);

    auto* boxes = new QGridLayout;
    const char* labels[5] = {"机制凭证：", "期    间：", "审核标志：", "作废标志：", "过   账："};
    // The index ties a box to its part of buildMainSQL: 0 origin, 1 period, 2 audit, 3
    // cancellation, 4 posting. The order of the place calls below affects the layout only.
    for (int i = 0; i < 5; ++i)
        PC[i] = new QComboBox(page);
    Check1 = new QCheckBox(QStringLiteral("显示禁用科目"), page);
    auto place = [&](int box, int r, int c) {
        boxes->addWidget(new QLabel(QString::fromUtf8(labels[box]), page), r, c);
        boxes->addWidget(PC[box], r, c + 1);
    };
    place(1, 0, 0);
    place(2, 0, 2);
    place(3, 1, 0);
    place(4, 1, 2);
    place(0, 2, 0);
    boxes->addWidget(Check1, 2, 2, 1, 2);
    pageLayout->addLayout(boxes);
    SSTab1->addTab(page, QStringLiteral("查询条件"));

    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("取消(&E)"), this);
    // In a dialog Qt makes push buttons auto-default, and Enter would press one of them.
    cmdXPOK->setAutoDefault(false);
    cmdXPClose->setAutoDefault(false);
    connect(cmdXPOK, &QPushButton::clicked, this, [this] { cmdXPOK_Click(); });
    connect(cmdXPClose, &QPushButton::clicked, this, [this] { cmdXPClose_Click(); });

    auto* right = new QVBoxLayout;
    right->addWidget(SSTab1);
    right->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));
    auto* main = new QHBoxLayout(this);
    main->addLayout(left);
    main->addLayout(right, 1);

    connect(fps1, &ui::EntryGrid::comboCloseUp, this, &FrmVoucherFind::fps1_ComboCloseUp);
    connect(fps1, &ui::EntryGrid::leaveCell, this, &FrmVoucherFind::fps1_LeaveCell);
    // The row of the signal is not used; chooseFindValue takes the active row, so that F7 and the
    // drop-down button act alike.
    connect(fps1, &ui::EntryGrid::comboDropDown, this, [this](int col, int) { chooseFindValue(col); });
    connect(fps1, &ui::EntryGrid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F7) {
            chooseFindValue(fps1->activeCol());
            key = 0;
        }
    });

    // Kept as a replaceable function so that the question can be answered without the input box.
    // None means cancelled, an empty text means confirmed without a name.
    askSchemeName = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString name = QInputDialog::getText(this, state().gTitle, QStringLiteral("请输入方案名称"),
                                                   QLineEdit::Normal, QString(), &ok);
        return ok ? std::optional<QString>(name) : std::nullopt;
    };

    // The cell types and field list come first, because loading a scheme into the grid depends on
    // both.
    addToFps();
    setComboInfo();
    getProject();
    getComboList();
}

FrmVoucherFind::~FrmVoucherFind() = default;

void FrmVoucherFind::addToFps()
{
    // Entry 0 is the choice "无" with no field behind it; the fields read from the database follow
    // from index 1.
    fields_ = {FilterField{QStringLiteral("无"), {}, {}, {}, {}, {}}};
    QVector<QPair<QString, int>> origins{{QStringLiteral("全部凭证"), -1}};
    bool loaded = false;
    {
        auto s = state().scope(this);
        if (s) {
            try {
                db::Connection& c = s.conn();
                fields_ += readFilterFields(c);
                namespace si = database::sysinfo;
                // Refreshes the shared current year and period, which buildMainSQL passes on
                // later. A setting that is absent leaves the old value.
                const QMap<int, QString> settings = database::readSettings(c, {si::kCurrentYear, si::kCurrentPeriod});
                if (settings.contains(si::kCurrentYear))
                    state().gCurrentYear = database::settingNumber(settings.value(si::kCurrentYear));
                if (settings.contains(si::kCurrentPeriod))
                    state().gCurrentPeriod = database::settingNumber(settings.value(si::kCurrentPeriod));
                origins += readVoucherOrigins(c);
                loaded = true;
            } catch (const db::DbError& e) {
                // The failure may come after some entries were already added, so both lists are
                // cut back to their fixed first entry.
                fields_.resize(1);
                origins.resize(1);
                s.fail(e);
            }
        }
    }
    // Without a connection the origin box stays empty.
    fillBox(PC[0], loaded ? origins : QVector<QPair<QString, int>>{}, -1, 8);

    // The six lists are filled in step, so the same index means the same field in each. Choosing
    // title 3 lets fps1_ComboCloseUp set the hidden combos to index 3 as well.
    QStringList titles, names, types, classes, numberNames, itemTypes;
    for (const FilterField& f : fields_) {
        titles << f.titleName;
        names << f.fieldName;
        types << f.numType;
        classes << f.itemClassId;
        numberNames << f.numberName;
        itemTypes << f.itemType;
    }
    const QStringList andOr{QStringLiteral("与"), QStringLiteral("或")};
    for (int row = 1; row <= kRows; ++row) {
        // Row 1 has nothing before it to be joined to; its cell gets no list and is locked below.
        if (row >= 2)
            fps1->setCellType(kLogic, row, ui::CellType::combo(andOr));
        fps1->setCellType(kTitle, row, ui::CellType::combo(titles));
        fps1->setCellType(kField, row, ui::CellType::combo(names));
        fps1->setCellType(kType, row, ui::CellType::combo(types));
        fps1->setCellType(kClass, row, ui::CellType::combo(classes));
        fps1->setCellType(kNumberName, row, ui::CellType::combo(numberNames));
        fps1->setCellType(kItemType, row, ui::CellType::combo(itemTypes));
    }
    fps1->setLocked(kLogic, 1, true);
    for (int c : {kField, kType, kOpSql, kClass, kNumberName, kItemType})
        fps1->setColumnHidden(c, true);
}

void FrmVoucherFind::setComboInfo()
{
    QVector<QPair<QString, int>> periods{{QStringLiteral("今天"), kPeriodToday},
                                         {QStringLiteral("本期"), kPeriodCurrent},
                                         {QStringLiteral("全部"), kPeriodAll}};
    for (int p = 1; p <= 12; ++p)
        periods << qMakePair(QString::number(p), p);
    fillBox(PC[1], periods, kPeriodCurrent, 8);
    // In this box and the next two 10 stands for "全部", which is also the fallback in buildMainSQL.
    // The other values differ: not audited is 2, but not posted is 0.
    fillBox(PC[2], {{QStringLiteral("审核"), 1}, {QStringLiteral("未审核"), 2}, {QStringLiteral("全部"), 10}}, 10, 8);
    fillBox(PC[3], {{QStringLiteral("作废"), 1}, {QStringLiteral("正常"), 2}, {QStringLiteral("全部"), 10}}, 2, 8);
    fillBox(PC[4], {{QStringLiteral("已过账"), 1}, {QStringLiteral("未过账"), 0}, {QStringLiteral("全部"), 10}}, 10, 8);
}

// ------------------------------------------------------------------ the grid

void FrmVoucherFind::setValueCell(int row, int type, bool picker, bool keepText)
{
    // Read before the cell type is changed, so that it can be written back afterwards when
    // keepText is set.
    const QString text = fps1->text(kValue, row);
    switch (type) {
    case kNumberField:
        fps1->setCellType(kValue, row, ui::CellType::number(4, ui::CellType().minimum, ui::CellType().maximum));
        // A freshly chosen field starts with a value of its type: 0 for a number, empty for a
        // text, today for a date.
        fps1->setText(kValue, row, keepText ? text : QStringLiteral("0"));
        break;
    case kTextField:
        // The picker flag matters for text fields only; numbers and dates are typed directly.
        fps1->setCellType(kValue, row, picker ? ui::CellType::dropDown() : ui::CellType::text());
        fps1->setText(kValue, row, keepText ? text : QString());
        break;
    case kDateField:
        fps1->setCellType(kValue, row, ui::CellType::date());
        fps1->setText(kValue, row, keepText ? text : QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        break;
    default:
        break;
    }
}

void FrmVoucherFind::setOperatorCells(int row, int type, const QString& opText, const QString& opSql)
{
    // Both lists come from the same type and are used in step: the index chosen in the visible one
    // is applied to the hidden one.
    fps1->setCellType(kOpText, row, ui::CellType::combo(operatorTexts(type)));
    fps1->setCellType(kOpSql, row, ui::CellType::combo(operatorSql(type)));
    fps1->setText(kOpText, row, opText);
    fps1->setText(kOpSql, row, opSql);
}

void FrmVoucherFind::fps1_ComboCloseUp(int col, int row, int index)
{
    if (index == -1)
        return;
    if (col == kTitle) {
        // The operators depend on the field's type, so the old choice is dropped before the new
        // field is set.
        fps1->setText(kOpText, row, QString());
        fps1->setText(kOpSql, row, QString());
        // Must come before the type and class are read below, since it is what puts the new
        // field's values into those columns.
        for (int c : {kField, kType, kClass, kNumberName, kItemType})
            fps1->setComboIndex(c, row, index);
        const int type = fps1->text(kType, row).trimmed().toInt();
        // A text that is no number reads as 0. A type outside the range from number to date leaves
        // the operator and value cells as they are.
        if (type < kNumberField || type > kDateField)
            return;
        setOperatorCells(row, type, QString(), QString());
        const QString cls = fps1->text(kClass, row).trimmed();
        // A class that is neither empty nor 0 gives a text value the drop-down of the picker.
        setValueCell(row, type, !cls.isEmpty() && cls != QStringLiteral("0"), false);
    } else if (col == kOpText) {
        fps1->setComboIndex(kOpSql, row, index);
    }
}

// Loading a scheme writes texts only, so the operator and value cells need the types of their
// fields afterwards. Stops at the first row without a type; an unknown type is merely skipped.
void FrmVoucherFind::getComboList()
{
    for (int row = 1; row <= kRows; ++row) {
        const QString typeText = fps1->text(kType, row);
        if (typeText.isEmpty())
            break;
        const int type = typeText.trimmed().toInt();
        if (type < kNumberField || type > kDateField)
            continue;
        setOperatorCells(row, type, fps1->text(kOpText, row), fps1->text(kOpSql, row));
        // The saved value is kept, in a plain cell without a drop-down. F7 still opens the picker
        // there, because chooseFindValue goes by the class column.
        setValueCell(row, type, false, true);
    }
}

void FrmVoucherFind::fps1_LeaveCell(int, int row, int, int newRow, bool& cancel)
{
    // Only a move downward is checked; moving sideways or up is free even from an unfinished row.
    if (newRow <= row || newRow < 1)
        return;
    for (int r = 1; r < newRow; ++r) {
        // A row needs a title and an operator and, from row 2, a logic word; the value may stay
        // empty. Moving from row 1 to row 3 with row 2 blank is cancelled.
        const bool complete = !fps1->text(kTitle, r).trimmed().isEmpty() && !fps1->text(kOpText, r).trimmed().isEmpty()
            && (r == 1 || !fps1->text(kLogic, r).trimmed().isEmpty());
        if (!complete) {
            cancel = true;
            return;
        }
    }
}

void FrmVoucherFind::closeEvent(QCloseEvent* e)
{
    // The close box unloads the window, also while the list is open: the
    // list's next refresh then loads it hidden, with the defaults.
    QDialog::closeEvent(e);
    // The event may have been refused, and then the window stays loaded.
    if (e->isAccepted())
        unloadFindWindow();
}

void FrmVoucherFind::keyPressEvent(QKeyEvent* e)
{
    // Enter in the window does not press a button; Escape closes as the close button.
    if (e->key() == Qt::Key_Escape) {
        // Goes through the button's method and not the dialog's own rejection, so that Escape also
        // only hides the window while the list is visible.
        cmdXPClose_Click();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}

// Compares the whole title. -1 means the field list does not have it, while 0 is the entry "无".
int FrmVoucherFind::fieldIndex(const QString& title) const
{
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_.at(i).titleName == title)
            return i;
    return -1;
}

void FrmVoucherFind::pickInto(int row, const QString& code, const QString& name)
{
    const QString byName = fps1->text(kNumberName, row).trimmed();
    // Empty or 0 in this column takes the code as the value, anything else takes the name.
    const bool useCode = byName.isEmpty() || byName == QStringLiteral("0");
    fps1->setText(kValue, row, useCode ? code : name);
}

void FrmVoucherFind::chooseFindValue(int col)
{
    if (col != kValue)
        return;
    const int row = fps1->activeRow();
    if (row < 1)
        return;
    const QString cls = fps1->text(kClass, row).trimmed();
    // A field without a class has nothing to pick from; its value is typed.
    if (cls.isEmpty() || cls == QStringLiteral("0"))
        return;
    const short classId = short(cls.toInt());
    const QString itemType = fps1->text(kItemType, row).trimmed();
    ModuleState& st = state();
    // The item type decides first: empty or 0 leads to the windows for accounts (class 8),
    // currencies (10), units (7) and other items, any other value to the single data picker with
    // the class as its argument.
    if (itemType == QStringLiteral("0") || itemType.isEmpty()) {
        if (classId == 8) {
            // The account window is told its task through the module state and answers there too.
            // Old results are cleared first, so that leaving without a choice does not bring back
            // an earlier one.
            st.clearReturn();
            st.gKMFormType = kKMDialogFromOutside;
            st.gParamCall = kPickDetailAccount;
            {
                FrmKM dialog(this);
                dialog.exec();
            }
            // Taken once the dialog is gone. The shared fields are then emptied and the call mode
            // reset, so the next use of the account window starts as a normal one.
            const QString code = st.gReturnNumber, name = st.gReturnName;
            st.gReturnNumber.clear();
            st.gReturnName.clear();
            st.gParamCall = kNormalWindow;
            pickInto(row, code, name);
        } else if (classId == 10) {
            const std::optional<PickedCurrency> p = pickCurrency(this);
            pickInto(row, p ? p->code : QString(), p ? p->name : QString());
        } else if (classId == 7) {
            std::unique_ptr<eb::clsUnit> unit = entry::create<eb::clsUnit>(st.gTitle, this);
            // An object that could not be created leaves the value cell untouched.
            if (!unit)
                return;
            unit->setDBConnection(st.gConnectionString);
            unit->init(st.gTitle, st.gLoginUserId, st.gAppPath);
            unit->mainInterface(1, 0, QString::fromLatin1(callerkeys::kBasicInfoUnits));
            // The choice is read from the object after its window has returned, so the object must
            // live until here.
            pickInto(row, unit->fNumber(), unit->fName());
        } else {
            std::unique_ptr<eb::clsBasicInfo> items = entry::create<eb::clsBasicInfo>(st.gTitle, this);
            if (!items)
                return;
            items->init(st.gTitle, st.gLoginUserId, st.gAppPath);
            items->setFitemClassId(classId);
            items->mainInterface(classId, QStringLiteral("fNumber"), QString(), st.gConnectionString, 1,
                                 QString::fromLatin1(callerkeys::kBasicInfoItems), eb::ItemFilter(), eb::ItemFilter());
            pickInto(row, items->fNumber(), items->fName());
        }
    } else {
        std::unique_ptr<eb::clsJCZL> data = entry::create<eb::clsJCZL>(st.gTitle, this);
        if (!data)
            return;
        data->init(st.gTitle, st.gLoginUserId, st.gAppPath);
        data->mainSingleInterface(1, classId, st.gConnectionString, QString::fromLatin1(callerkeys::kBasicInfoDataPick));
        pickInto(row, data->fNumber(), data->fName());
    }
}

// ------------------------------------------------------------------ the filter

QVector<ConditionRow> FrmVoucherFind::conditionRows() const
{
    QVector<ConditionRow> out;
    const int last = fps1->lastDataRow();
    // Blank rows between filled ones are kept, so entry 0 is grid row 1 and so on; a saved scheme
    // returns to the same rows.
    for (int row = 1; row <= last && row <= kRows; ++row) {
        auto t = [&](int c) { return fps1->text(c, row); };
        // The order follows the members of ConditionRow and grid columns 1 to 8, as does the text
        // array in getProjectInfoById.
        out << ConditionRow{t(kLogic), t(kTitle), t(kField), t(kType), t(kOpText), t(kOpSql), t(kValue), t(kClass)};
    }
    return out;
}

SeekFilter FrmVoucherFind::buildSeekSQL() const
{
    return buildSeek(conditionRows());
}

MainFilter FrmVoucherFind::buildMainSQL() const
{
    MainFilter m;
    // The fallbacks are the values for "all", so a box without a selection does not narrow the
    // search.
    m.period = boxValue(PC[1], kPeriodAll);
    m.audit = boxValue(PC[2], 10);
    m.cancel = boxValue(PC[3], 10);
    m.posting = boxValue(PC[4], 10);
    m.origin = boxValue(PC[0], -1);
    m.showDisabled = Check1->isChecked();
    m.currentYear = state().gCurrentYear;
    m.currentPeriod = state().gCurrentPeriod;
    // Taken at each search, so a window left open past midnight uses the new day.
    m.today = QDate::currentDate();
    return m;
}

// Answers -1 when the list was filled and 0 after a failure, whose message has then been shown.
// The list window is optional; without it just the grid and the ids are filled.
int FrmVoucherFind::find(ui::ListGrid& grid, QString& idText, const SeekFilter& seek, const MainFilter& main,
                         const OrderFilter& order, FrmVoucherResult* list)
{
    QElapsedTimer started;
    started.start();
    auto s = state().scope(this);
    if (!s)
        return 0;
    try {
        // Emptied before the query, so that a failure does not leave the ids of an earlier search.
        idText.clear();
        const FillResult r = fillVoucherList(s.conn(), grid, VoucherFilter{seek, main, order});
        idText = r.idText;
        // The ids found and their count are shared with the rest of the module through its state.
        state().gInterIds = r.ids;
        state().gInterCount = r.vouchers;
        if (list) {
            // The time shown includes opening the connection, as the timer starts before it.
            list->setCountText(countTimeText(r.vouchers, r.lines, started.elapsed()));
            list->showRowStatus();
            list->fitFilledColumns();
        }
        return -1;
    } catch (const db::DbError& e) {
        s.fail(e);
    } catch (const FilterError& e) {
        // A condition that makes no filter: a plain box, as an error while building one.
        s.fail(e.text, ui::Icon::None);
    } catch (const DecimalOverflow& e) {
        // A figure of the list beyond what the list can compute with.
        s.fail(QString::fromUtf8(e.what()));
    }
    return 0;
}

// ------------------------------------------------------------------ commands

void FrmVoucherFind::cmdXPOK_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FrmVoucherResult* list = resultWindow();
    const int ok = find(*list->vsf1, list->txt, buildSeekSQL(), buildMainSQL(), buildOrderSQL(), list);
    // Restored before the result is tested, because Qt stacks override cursors and each needs its
    // own restore.
    QApplication::restoreOverrideCursor();
    // After a failure the window stays open with its conditions, ready for another attempt.
    if (ok != -1)
        return;
    // The window ends its modal run here: the list is shown by whoever
    // showed this window (showVoucherFind) once that run has returned, and
    // the list's "过滤" shows this window again from the list's own run, so
    // no run of this window is ever still going when the next begins.
    done(QDialog::Accepted);
}

void FrmVoucherFind::cmdXPClose_Click()
{
    // While the list is visible the window is only hidden, so its conditions are still there for
    // the next search. Hiding a dialog also ends its exec.
    if (resultWindowVisible()) {
        hide();
        return;
    }
    close(); // unloads it
}

// ------------------------------------------------------------------ schemes

bool FrmVoucherFind::getProject()
{
    QVector<FindScheme> schemes;
    {
        auto s = state().scope(this);
        if (!s)
            return false;
        try {
            schemes = listSchemes(s.conn());
        } catch (const db::DbError& e) {
            s.fail(e, ui::Icon::None);
            return false;
        }
    }
    // Cleared only after the schemes have been read; a failed read keeps the old entries.
    lv->clear();
    for (const FindScheme& sc : schemes) {
        auto* item = new QListWidgetItem(sc.name, lv);
        // The id is stored with a leading letter: scheme 12 becomes A12, and the readers drop the
        // first character before converting.
        item->setData(Qt::UserRole, QStringLiteral("A") + QString::number(sc.id));
    }
    // Remembered for saveDefaultProject, which has no list entry to take the id from.
    defaultProject_ = defaultSchemeId(schemes);
    return true;
}

bool FrmVoucherFind::saveProject(int isDefault)
{
    bool saved = false;
    {
        auto s = state().scope(this);
        if (!s)
            return false;
        // The rows are taken before the name is asked for.
        const QVector<ConditionRow> rows = conditionRows();
        // The box is asked with the connection open but no transaction.
        const std::optional<QString> name = askSchemeName ? askSchemeName() : std::nullopt;
        // Cancelling and confirming an empty name end alike, with the request for a name and
        // nothing saved.
        if (!name || name->isEmpty()) {
            // Closes the connection first, so it is not held while the message waits for the user.
            s.close();
            ui::msgBox(this, state().gTitle, ui::Icon::None, QStringLiteral("请输入方案名称!"));
            return false;
        }
        try {
            saveScheme(s.conn(), *name, isDefault, rows);
            saved = true;
        } catch (const db::DbError& e) {
            s.fail(e);
            return false;
        }
    }
    ui::msgBox(this, state().gTitle, ui::Icon::None, QStringLiteral("方案保存成功!"));
    // Reads the list again, so the new scheme appears with the id it was given.
    getProject();
    return saved;
}

bool FrmVoucherFind::getProjectInfoById(qint32 id)
{
    auto s = state().scope(this);
    if (!s)
        return false;
    // Empties every row first, because the scheme may have fewer rows than the grid.
    for (int row = 1; row <= kRows; ++row)
        for (int col = 1; col <= kCols; ++col)
            fps1->setText(col, row, QString());
    try {
        const auto rows = loadScheme(s.conn(), id, kRows);
        for (const auto& [line, r] : rows) {
            const QString texts[8] = {r.logic, r.titleName, r.fieldName, r.fieldType, r.opText, r.opSql, r.value, r.itemClassId};
            for (int c = 0; c < 8; ++c)
                fps1->setText(c + 1, line, texts[c]);
            // Columns 9 and 10 are not part of a saved scheme. They are set from the title's place
            // in the field list, and chooseFindValue and pickInto need them.
            const int at = fieldIndex(r.titleName);
            fps1->setComboIndex(kNumberName, line, at);
            fps1->setComboIndex(kItemType, line, at);
        }
    } catch (const db::DbError& e) {
        s.fail(e);
        return false;
    }
    return true;
}

bool FrmVoucherFind::deleteProject(qint32 id)
{
    // Asked before a connection is opened, so none is held while the user decides.
    if (ui::msgBox(this, state().gTitle, ui::Icon::None, QStringLiteral("确定要删除吗?"), ui::Buttons::OkCancel)
        != ui::Answer::Ok)
        return false;
    {
        auto s = state().scope(this);
        if (!s)
            return false;
        try {
            deleteScheme(s.conn(), id);
        } catch (const db::DbError& e) {
            s.fail(e, ui::Icon::None);
            return false;
        }
    }
    ui::msgBox(this, state().gTitle, ui::Icon::None, QStringLiteral("删除成功!"));
    getProject();
    return true;
}

void FrmVoucherFind::clearCell()
{
    for (int row = 1; row <= kRows; ++row)
        for (int col = 1; col <= kCols; ++col)
            fps1->setText(col, row, QString());
    // The first cell to fill in is the title, as the logic cell of row 1 is locked.
    fps1->setActiveCell(kTitle, 1);
}

bool FrmVoucherFind::saveDefaultProject()
{
    auto s = state().scope(this);
    if (!s)
        return false;
    try {
        // Replaces the stored rows with the grid's current ones; the scheme's id is the one
        // getProject found last.
        rewriteScheme(s.conn(), defaultProject_, conditionRows());
    } catch (const db::DbError& e) {
        s.fail(e);
        return false;
    }
    return true;
}

void FrmVoucherFind::Pic1_Click(int index)
{
    if (index == 0) {
        saveProject(0);
    } else if (index == 1) {
        QListWidgetItem* item = lv->currentItem();
        if (!item)
            return;
        // Tested by name, not by id. As names may repeat, every scheme with the default name is
        // protected.
        if (isDefaultSchemeName(item->text())) {
            ui::msgBox(this, state().gTitle, ui::Icon::None, QStringLiteral("默认方案不能删除!"));
            return;
        }
        deleteProject(item->data(Qt::UserRole).toString().mid(1).toInt());
    } else if (index == 2) {
        clearCell();
    }
}

void FrmVoucherFind::lv_DblClick()
{
    QListWidgetItem* item = lv->currentItem();
    if (!item)
        return;
    // The cell types are rebuilt only after a complete load; they are derived from the type column
    // just filled.
    if (getProjectInfoById(item->data(Qt::UserRole).toString().mid(1).toInt()))
        getComboList();
}

// ------------------------------------------------------------------ the one instance

FrmVoucherFind* findWindow()
{
    QPointer<FrmVoucherFind>& w = theFindWindow();
    // Created without a parent on first use or after an unload; unloadFindWindow is what ends its
    // life.
    if (!w)
        w = new FrmVoucherFind;
    return w;
}

bool findWindowLoaded()
{
    // Only looks, whereas findWindow would create the window.
    return !theFindWindow().isNull();
}

void unloadFindWindow()
{
    QPointer<FrmVoucherFind>& w = theFindWindow();
    if (!w)
        return;
    w->hide();
    // This can be called from within the window's own closeEvent, so the deletion has to wait for
    // the event loop. The shared pointer is emptied at once, and findWindow builds a new window
    // even if the old one still exists.
    w->deleteLater();
    w = nullptr;
}

void showVoucherFind()
{
    // A guarded copy, because the window can be unloaded during its own run. Afterwards it is null
    // or may no longer be the shared one, and both are tested before unloading.
    QPointer<FrmVoucherFind> w = findWindow();
    // OK has filled the list: it is shown now, with this window hidden and
    // loaded behind it; the list's closing unloads it.
    if (w->exec() == QDialog::Accepted && resultWindowLoaded() && !resultWindowVisible())
        showResultWindow(resultWindow());
    // Closed with its close box while no list is shown: unloaded.
    if (w && !resultWindowVisible() && w == theFindWindow().data() && !resultWindowLoaded())
        unloadFindWindow();
}

} // namespace qz::voucher
