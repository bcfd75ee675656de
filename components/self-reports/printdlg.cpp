/*
 * Collects the print range and options, copies them into the book's print settings and prints on
 * A4. Control runs from Command2_Click through PrintSpread, whose result decides whether the
 * dialog and an open preview are closed. PrintSpread reads Option1 and Check1 by number, so the
 * label arrays in the constructor must keep their order. Page setup opens from here as well and
 * works on the same book and store.
 */
#include "components/self-reports/printdlg.h"

#include "components/self-reports/frmpreview.h"
#include "components/self-reports/pagesetup.h"
#include "platform/report/printpreview.h"
#include "platform/sheet/view/sheetprint.h"
#include "platform/sheet/view/sheetview.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <limits>

namespace qz::selfreports {

namespace {

// A page box as a page number (16-bit; larger numbers stop at the largest).
int pageNumber(const QLineEdit* box)
{
    // 40000 becomes 32767; the comparison is done in 64 bits, before the value is narrowed to int.
    return int(std::min<qint64>(box->text().trimmed().toLongLong(), std::numeric_limits<qint16>::max()));
}

// Releases of keys in the page boxes.
class KeyUpFilter : public QObject {
public:
    // The dialog owns the filter as its QObject parent, which is why the constructor of PrintDlg
    // keeps no pointer to it.
    KeyUpFilter(PrintDlg& dialog, int index) : QObject(&dialog), dialog_(dialog), index_(index) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyRelease)
            dialog_.Text1_KeyUp(index_);
        // false lets the event go on to the page box.
        return false;
    }

private:
    PrintDlg& dialog_;
    int index_;
};

} // namespace

PrintDlg::PrintDlg(PrintTarget target, QWidget* parent) : QDialog(parent), target_(target)
{
    setObjectName(QStringLiteral("PrintDlg"));
    setWindowTitle(QStringLiteral("打印"));

    auto* range = new QGroupBox(QStringLiteral("范围"), this);
    auto* rl = new QGridLayout(range);
    const char* ranges[] = {"全部", "选定单元格", "当前页", "页数"};
    for (int i = 0; i < 4; ++i) {
        Option1[size_t(i)] = new QRadioButton(QString::fromUtf8(ranges[i]), range);
        rl->addWidget(Option1[size_t(i)], i, 0);
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    auto* pages = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        Text1[size_t(i)] = new QLineEdit(QStringLiteral("1"), range);
        Text1[size_t(i)]->setAlignment(Qt::AlignRight);
        Text1[size_t(i)]->setEnabled(false);
        Text1[size_t(i)]->installEventFilter(new KeyUpFilter(*this, i));
        // Covers edits without a key release in the box, such as a paste with the mouse.
        // textEdited doesn't fire on setText, so the correction in Text1_KeyUp doesn't call itself
        // again.
        connect(Text1[size_t(i)], &QLineEdit::textEdited, this, [this, i] { Text1_KeyUp(i); });
    }
    pages->addWidget(Text1[0]);
    pages->addWidget(new QLabel(QStringLiteral("到"), range));
    pages->addWidget(Text1[1]);
    rl->addLayout(pages, 3, 1);
    Command1 = new QPushButton(QStringLiteral("设置"), range);
    rl->addWidget(Command1, 0, 1);
    // Setting the option from code emits no clicked signal; the page boxes were disabled above to
    // match.
    Option1[0]->setChecked(true);

    auto* options = new QGroupBox(QStringLiteral("打印选项"), this);
    auto* ol = new QGridLayout(options);
    const char* checks[] = {"列标题", "行标题", "表格线", "边框", "仅打印数据", "颜色", "阴影"};
    for (int i = 0; i < 7; ++i) {
        Check1[size_t(i)] = new QCheckBox(QString::fromUtf8(checks[i]), options);
        Check1[size_t(i)]->setChecked(true);
        ol->addWidget(Check1[size_t(i)], i / 2, i % 2);
    }

    Command4 = new QPushButton(QStringLiteral("打印机设置"), this);
    Command2 = new QPushButton(QStringLiteral("打印"), this);
    Command3 = new QPushButton(QStringLiteral("取消"), this);
    Command2->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command4);
    buttons->addStretch(1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(range);
    lay->addWidget(options);
    lay->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, &PrintDlg::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &PrintDlg::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &PrintDlg::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &PrintDlg::Command4_Click);
}

// The page boxes can be typed in only while option 3, the page range, is chosen.
void PrintDlg::Option1_Click(int index)
{
    const bool pages = index == 3;
    for (QLineEdit* box : Text1)
        box->setEnabled(pages);
    if (pages)
        Text1[0]->setFocus();
}

// Runs after each key release and edit, so a box that was just emptied shows 1 at once.
void PrintDlg::Text1_KeyUp(int index)
{
    QLineEdit* box = Text1[size_t(index)];
    bool number = false;
    box->text().trimmed().toDouble(&number);
    if (!number)
        box->setText(QStringLiteral("1"));
}

bool PrintDlg::PrintSpread()
{
    // A reference into the book: the choices made here stay in its print settings after the print.
    sheet::PrintSettings& p = target_.book.printSettings();
    p.columnHeaders = Check1[0]->isChecked();
    p.rowHeaders = Check1[1]->isChecked();
    p.border = Check1[3]->isChecked();
    p.color = Check1[5]->isChecked();
    p.gridLines = Check1[2]->isChecked();
    p.shadow = Check1[6]->isChecked();
    p.dataOnly = Check1[4]->isChecked();
    // Stays 1 when no preview is open. Only the current-page branch changes it, but it is passed
    // to the printout for every range.
    int current = 1;
    if (Option1[1]->isChecked()) {
        // The selected block (the active cell when nothing is selected),
        // as first column, last column, first row, last row.
        sheet::CellBlock block;
        // Without a view the block keeps its default-made value.
        if (target_.view) {
            const sheet::SelectionRange s = target_.view->selectionBounds();
            block = sheet::CellBlock{s.row1, s.col1, s.row2, s.col2};
        }
        p.block = block;
        p.rangeType = sheet::PrintRangeType::Block;
    } else if (Option1[2]->isChecked()) {
        p.rangeType = sheet::PrintRangeType::CurrentPage;
        // The page the preview shows.
        if (frmPreview* preview = frmPreview::shown())
            current = preview->fpsp1->currentPage();
    } else if (Option1[3]->isChecked()) {
        p.firstPage = pageNumber(Text1[0]);
        p.lastPage = pageNumber(Text1[1]);
        p.rangeType = sheet::PrintRangeType::Pages;
    } else {
        p.rangeType = sheet::PrintRangeType::All;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const report::PrintResult r =
        report::printOnProgramPrinter(sheet::SheetPrintout(target_.book, QPageSize(QPageSize::A4), current));
    // The wait cursor is taken away before the result is told, so a message doesn't appear under
    // it.
    QApplication::restoreOverrideCursor();
    return report::tellPrintResult(this, target_.store.title(), r);
}

void PrintDlg::Command1_Click()
{
    showPageSetup(target_, this);
    // Done whichever way page setup was closed, since a header or footer saved from inside it
    // stays even after its Cancel.
    if (frmPreview* preview = frmPreview::shown())
        preview->relayout();
}

void PrintDlg::Command2_Click()
{
    // A print that failed has been told; the dialog stays for another try
    // (打印机设置 chooses another printer).
    if (!PrintSpread())
        return;
    // The dialog is ended first and the preview, if one is open, closed after it; a failed print
    // reaches neither step.
    frmPreview* preview = frmPreview::shown();
    accept();
    if (preview)
        preview->close();
}

void PrintDlg::Command3_Click()
{
    reject();
}

void PrintDlg::Command4_Click()
{
    report::choosePrinter(this);
}

} // namespace qz::selfreports
