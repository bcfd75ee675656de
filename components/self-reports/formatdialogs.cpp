/*
 * Builds three small modal-style forms in code and hands their choices to the format commands.
 * Each constructor creates the controls, fills them with defaults or current values and connects
 * the buttons; OK applies the choice through one command function and then accepts, while the
 * other button rejects without touching the sheet. The target cell and target page come from the
 * shared report state, read when they are needed, so they must be set before that.
 */
#include "components/self-reports/formatdialogs.h"

#include "components/self-reports/formatcommands.h"
#include "components/self-reports/reportstate.h"
#include "platform/sheet/view/sheetview.h"
#include "platform/ui/dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qz::selfreports {

namespace {

// The dialog's page in a one-tab strip, with the buttons below.
QGridLayout* tabbedPage(QDialog* d, const QString& tab, QPushButton* ok, QPushButton* close)
{
    // The page has no parent here because addTab takes it over. Controls later added to the
    // returned grid are moved under this page by the layout, even if created with the dialog as
    // parent.
    auto* tabs = new QTabWidget(d);
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    tabs->addTab(page, tab);
    auto* lay = new QVBoxLayout(d);
    lay->addWidget(tabs);
    lay->addLayout(ui::buttonRow({ok, close}));
    // Only closing is wired here; the caller connects OK to its own handler.
    QObject::connect(close, &QPushButton::clicked, d, &QDialog::reject);
    ui::fixedDialog(d);
    return grid;
}

} // namespace

// ------------------------------------------------------------------ frmDataType

frmDataType::frmDataType(sheet::SheetView& sheet, QWidget* parent) : QDialog(parent), sheet_(sheet)
{
    setWindowTitle(QStringLiteral("数据类型"));
    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&E)"), this);
    auto* grid = new QGridLayout;
    PC[1] = new QComboBox(this);
    PC[0] = new QComboBox(this);
    grid->addWidget(new QLabel(QStringLiteral("数据类型："), this), 0, 0);
    grid->addWidget(PC[1], 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("小数点位数："), this), 1, 0);
    grid->addWidget(PC[0], 1, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));
    ui::fixedDialog(this);

    // The code travels as each entry's item data, so the order on screen is free and need not
    // follow the codes.
    const struct {
        const char* name;
        int code;
    } types[] = {{"日期型", 0}, {"字符型", 1}, {"货币型", 12}, {"数字型", 13}, {"百分比", 14}, {"科学计数法", 15},
                 {"静态文本框", 5}, {"时间型", 6}, {"按钮型", 7}, {"下拉框", 8}, {"复选框", 10}};
    for (const auto& t : types)
        PC[1]->addItem(QString::fromUtf8(t.name), t.code);
    // Index and digit count are equal here, so index 2 below means two decimals.
    for (int d = 0; d <= 15; ++d)
        PC[0]->addItem(QString::number(d));
    PC[0]->setCurrentIndex(2);
    // Entry 1 is the character type, code 1.
    PC[1]->setCurrentIndex(1);
    // Called by hand because the signal is connected only afterwards. It leaves the decimals box
    // disabled at first, as the preset type is not the number type.
    PC_SelChange();
    connect(PC[1], &QComboBox::currentIndexChanged, this, &frmDataType::PC_SelChange);
    connect(cmdXPOK, &QPushButton::clicked, this, &frmDataType::cmdXPOK_Click);
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmDataType::PC_SelChange()
{
    // Decimals can be chosen only for the number type, the one type for which applyDataType uses
    // them.
    PC[0]->setEnabled(PC[1]->currentData().toInt() == sheet::celltype::Number);
}

void frmDataType::cmdXPOK_Click()
{
    const ReportState& s = reportState();
    // The state's column and row matter only without a selected block. The decimals are passed for
    // every type, even while their box is disabled.
    applyDataType(sheet_, s.targetCol, s.targetRow, PC[1]->currentData().toInt(), PC[0]->currentText().toInt());
    accept();
}

// ------------------------------------------------------------------ frmCellBorder

frmCellBorder::frmCellBorder(sheet::SheetView& sheet, QWidget* parent) : QDialog(parent), sheet_(sheet)
{
    setWindowTitle(QStringLiteral("边框设置"));
    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("取消(&E)"), this);
    // This helper also connects the cancel button, so only OK is connected below.
    QGridLayout* grid = tabbedPage(this, QStringLiteral("边框"), cmdXPOK, cmdXPClose);
    PC[1] = new QComboBox(this);
    PC[0] = new QComboBox(this);
    grid->addWidget(new QLabel(QStringLiteral("边  框："), this), 0, 0);
    grid->addWidget(PC[1], 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("线   条："), this), 0, 2);
    grid->addWidget(PC[0], 0, 3);
    connect(cmdXPOK, &QPushButton::clicked, this, &frmCellBorder::cmdXPOK_Click);
    initForm();
}

void frmCellBorder::initForm()
{
    // Both boxes are emptied before filling, so a repeated call does not double the entries.
    PC[1]->clear();
    const struct {
        const char* name;
        int mask;
    } sides[] = {{"无", 0}, {"左", 1}, {"右", 2}, {"上", 4}, {"下", 8}, {"全部", 15}};
    for (const auto& s : sides)
        PC[1]->addItem(QString::fromUtf8(s.name), s.mask);
    PC[0]->clear();
    // The position in this list is the style number handed on, so entries must not be reordered:
    // "Dash border " is style 2.
    for (const char* style : {"No border", "Solid border ", "Dash border ", "Dot border ", "Dash dot border ",
                              "Dash dot dot border ", "Erases border and grid ", "Fine solid border ",
                              "Fine dash border ", "Fine dot border ", "Fine dash dot border ",
                              "Fine dash dot dot border "})
        PC[0]->addItem(QString::fromLatin1(style));
    // Starts with all four sides (mask 15) and a solid line (style 1).
    PC[1]->setCurrentIndex(5);
    PC[0]->setCurrentIndex(1);
}

void frmCellBorder::cmdXPOK_Click()
{
    // The first entries of the two boxes differ in effect: side mask 0 changes no cell, while
    // style 0 with a side chosen still writes a line of style 0 there.
    applyBorder(sheet_, PC[1]->currentData().toInt(), PC[0]->currentIndex());
    accept();
}

// ------------------------------------------------------------------ frmTableInfo

frmTableInfo::frmTableInfo(sheet::SheetView& sheet, QWidget* parent) : QDialog(parent), sheet_(sheet)
{
    setWindowTitle(QStringLiteral("属性"));
    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    QGridLayout* grid = tabbedPage(this, QStringLiteral("表格属性"), cmdOK, cmdClose);
    // Two pairs to a row: i = 2 puts its label at row 1, column 0 and its field at column 1; i = 3
    // uses columns 2 and 3.
    const char* labels[] = {"总行数：", "总列数：", "标签页：", "标签页："};
    for (int i = 0; i < 4; ++i) {
        txt[i] = new QLineEdit(this);
        grid->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), i / 2, (i % 2) * 2);
        grid->addWidget(txt[i], i / 2, (i % 2) * 2 + 1);
    }
    connect(cmdOK, &QPushButton::clicked, this, &frmTableInfo::cmdOK_Click);
    getEditInfo();
}

void frmTableInfo::getEditInfo()
{
    const sheet::Workbook& book = sheet_.workbook();
    const int page = sheet_.activePage();
    // The row and column counts describe the page on show, whereas the name below belongs to the
    // state's target page.
    txt[0]->setText(QString::number(book.rowCount(page)));
    txt[1]->setText(QString::number(book.columnCount(page)));
    txt[2]->setText(QString::number(book.pageCount()));
    txt[3]->setText(book.pageName(reportState().targetSheet));
}

void frmTableInfo::cmdOK_Click()
{
    // The texts go over unparsed, in the same field order that getEditInfo() fills. The dialog
    // closes even if a count was refused.
    applyTableInfo(sheet_, txt[0]->text(), txt[1]->text(), txt[2]->text(), reportState().targetSheet, txt[3]->text());
    accept();
}

} // namespace qz::selfreports
