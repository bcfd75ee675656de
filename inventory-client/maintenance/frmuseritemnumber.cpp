/*
 * Edits the item code ranges of one user at a time in a grid. The constructor builds the widgets,
 * then getUserList fills the user and class lists and loads the first user through
 * getUserItemNumber. classNames_ and classIds_ are parallel: one index means the same class in
 * both, and the visible class cell and the hidden id cell of a row are kept in step through that
 * index. The state of the save button doubles as the mark that the current user's ranges were
 * loaded completely.
 */
#include "inventory-client/maintenance/frmuseritemnumber.h"

#include "common/callerkeys.h"
#include "common/itemfilter.h"
#include "inventory-client/maintenance/useritemnumber.h"
#include "inventory-client/shell/app.h"
#include "inventory-client/shell/frmmain.h"
#include "inventory-client/shell/mdimain.h"
#include "inventory-client/shell/outsideclasses.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qz::inventory {

namespace {

// Grid columns count from 1. The clearing loop runs from kClass to kHigh, so the values must stay
// consecutive.
enum Col { kClass = 1, kClassId, kLow, kHigh };

} // namespace

frmUserItemNumber::frmUserItemNumber(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("权限代码设置"));
    ui::fixedDialog(this);

    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    PC = new QComboBox;
    auto* users = new QHBoxLayout;
    users->addWidget(new QLabel(QStringLiteral("用户列表：")));
    users->addWidget(PC, 1);
    pageLayout->addLayout(users);
    fps1 = new ui::EntryGrid;
    fps1->setColumnCount(4);
    fps1->setRowCount(kRangeRows);
    fps1->setHeaderText(kClass, QStringLiteral("类别"));
    fps1->setHeaderText(kClassId, QStringLiteral("fitemclassid"));
    fps1->setHeaderText(kLow, QStringLiteral("代码(小)"));
    fps1->setHeaderText(kHigh, QStringLiteral("代码(大)"));
    fps1->setColumnType(kLow, ui::CellType::dropDown(80));
    fps1->setColumnType(kHigh, ui::CellType::dropDown(80));
    fps1->setColumnWidthChars(kClass, 14);
    fps1->setColumnWidthChars(kLow, 16);
    fps1->setColumnWidthChars(kHigh, 16);
    pageLayout->addWidget(fps1, 1);
    tabs->addTab(page, QStringLiteral("代码设置"));

    cmdXPOK = new QPushButton(QStringLiteral("保存(&S)"));
    cmdXPClose = new QPushButton(QStringLiteral("取消(&E)"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));
    resize(640, 480);
    // Only a complete load in getUserItemNumber enables saving. With no users, or after a failed
    // load, the button stays as set here.
    cmdXPOK->setEnabled(false);

    connect(cmdXPOK, &QPushButton::clicked, this, [this] { save(); });
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(fps1, &ui::EntryGrid::comboCloseUp, this, &frmUserItemNumber::comboCloseUp);
    connect(fps1, &ui::EntryGrid::comboDropDown, this, [this](int col, int row) { pickCode(col, row); });

    getUserList();
    fps1->setColumnHidden(kClassId, true);
    // activated fires only for a choice made by the user, so the setCurrentIndex in getUserList
    // does not load the first user a second time.
    connect(PC, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            getUserItemNumber(PC->itemData(index).toInt());
    });
}

bool frmUserItemNumber::getUserList()
{
    QVector<UserEntry> users;
    QVector<ClassEntry> classes;
    const bool loaded = loadUsersAndClasses(this, users, classes);
    PC->clear();
    for (const UserEntry& u : users)
        PC->addItem(u.name, u.id);
    // "无" with id 0 takes index 0 in both lists, which puts the first real class at index 1.
    // pickCode and the index test in getUserItemNumber rely on this.
    classNames_ = QStringList{QStringLiteral("无")};
    classIds_ = QStringList{QStringLiteral("0")};
    for (const ClassEntry& c : classes) {
        classNames_ << c.name;
        classIds_ << QString::number(c.id);
    }
    // The column lists are set before the result of the load is tested, so the cells offer at
    // least "无" even after an error.
    fps1->setColumnType(kClass, ui::CellType::combo(classNames_, classIds_));
    fps1->setColumnType(kClassId, ui::CellType::combo(classIds_, classIds_));
    if (!loaded)
        return false;
    if (PC->count() > 0) {
        PC->setCurrentIndex(0);
        return getUserItemNumber(PC->itemData(0).toInt());
    }
    return true;
}

bool frmUserItemNumber::getUserItemNumber(int userId)
{
    // The user becomes the current one; until his ranges are in, nothing
    // may be saved for him.
    currentUser_ = userId;
    cmdXPOK->setEnabled(false);
    // An editor still open belongs to the previous user. It is dropped before the cells are
    // cleared, so that its text cannot end up among the new user's ranges.
    fps1->cancelEdit();
    for (int r = 1; r <= kRangeRows; ++r)
        for (int c = kClass; c <= kHigh; ++c)
            fps1->clearCell(c, r);
    QVector<RangeRow> rows;
    const bool loaded = loadUserRanges(this, userId, rows);
    for (int i = 0; i < rows.size() && i < kRangeRows; ++i) {
        const RangeRow& g = rows.at(i);
        const int r = i + 1;
        const int index = classIds_.indexOf(g.classId);
        // The list entry is selected only when id and name both match the current classes. With
        // the ids 0, 3, 5, a row of class 5 under its present name gets index 2 in both columns.
        // An unknown id gives -1 and "无" gives 0; these, and a class whose name differs, go to the
        // other branch, which shows the stored texts unchanged.
        if (index > 0 && classNames_.value(index) == g.className) {
            fps1->setComboIndex(kClass, r, index);
            fps1->setComboIndex(kClassId, r, index);
        } else {
            fps1->setText(kClass, r, g.className);
            fps1->setText(kClassId, r, g.classId);
        }
        fps1->setText(kLow, r, g.low);
        fps1->setText(kHigh, r, g.high);
    }
    cmdXPOK->setEnabled(loaded);
    return loaded;
}

QVector<RangeRow> frmUserItemNumber::gridRows() const
{
    QVector<RangeRow> rows;
    // Blank rows are included, so the result has kRangeRows entries whatever was typed.
    for (int r = 1; r <= kRangeRows; ++r)
        rows.append({fps1->text(kClass, r), fps1->text(kClassId, r), fps1->text(kLow, r), fps1->text(kHigh, r)});
    return rows;
}

bool frmUserItemNumber::save()
{
    // save() is public and can be called without the button, so it tests the button's state
    // itself: disabled means that the grid does not hold the user's full ranges.
    if (currentUser_ < 0 || !cmdXPOK->isEnabled())
        return false;
    // gridRows reads the cells, so text still in an open editor must be put into its cell first.
    fps1->commitEdit();
    if (!saveUserRanges(this, currentUser_, gridRows()))
        return false;
    ui::info(this, app().msgTitle, QStringLiteral("数据保存成功！"));
    return true;
}

void frmUserItemNumber::comboCloseUp(int col, int row, int index)
{
    if (index < 0)
        return;
    // Whichever of the two class columns was changed, the other takes the same index, which keeps
    // name and id of the row together.
    if (col == kClass)
        fps1->setComboIndex(kClassId, row, index);
    else if (col == kClassId)
        fps1->setComboIndex(kClass, row, index);
}

void frmUserItemNumber::pickCode(int col, int row)
{
    // The signal comes from the class columns as well, and their lists need no picker.
    if (fps1->activeCol() != kLow && fps1->activeCol() != kHigh)
        return;
    const QString classId = fps1->text(kClassId, row).trimmed();
    // The picker lists the items of one class, so a row without a class, or with "无" (id 0), opens
    // nothing.
    if (classId.isEmpty() || classId == QLatin1String("0"))
        return;
    auto& a = app();
    // The rights string the gate built last (empty for an administrator).
    QString moduleRight;
    frmMain* main = qobject_cast<frmMain*>(parentWidget());
    // The parent need not be the main window; the application's frame then supplies it.
    if (!main && a.frame)
        main = a.frame->mainWindow();
    if (main)
        moduleRight = main->gate.gModuleRight;
    std::unique_ptr<common::Component> picker = createComponent(outside::kMasterData, this);
    if (!picker)
        return;
    // The class id travels as a 16-bit integer, here and again as the first argument of
    // mainInterface, so it must not exceed 32767.
    picker->putInteger(QStringLiteral("fitemClassId"), qint16(classId.toInt()));
    picker->putVariant(QStringLiteral("UserRight"), moduleRight);
    if (!callMethod(*picker, outside::kMasterData, QStringLiteral("mainInterface"),
                    {QVariant::fromValue(qint16(classId.toInt())), a.ctx.gSeekItem, QString(), a.DBConnectionString,
                     QVariant::fromValue(qint16(1)), QString::fromLatin1(callerkeys::kBasicInfoItems),
                     QVariant::fromValue(common::ItemFilter()), QVariant::fromValue(common::ItemFilter())},
                    this))
        return;
    // Reached only after a successful call; the early returns above leave the cell as it was.
    fps1->setText(col, row, picker->resultText(QStringLiteral("fNumber")));
}

void openUserItemNumber(QWidget* parent)
{
    frmUserItemNumber w(parent);
    w.exec();
}

} // namespace qz::inventory
