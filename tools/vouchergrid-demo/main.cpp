// Voucher grid demo: the voucher form's entry grid over its totals strip,
// driven by the voucher library's grid class. The line resolving is this
// demo's own: three accounts of a small chart (1001 库存现金, 1002 银行存款,
// 6001 主营业务收入), no pickers (F7 and the drop-down buttons are reported
// in the status line) and no row checks. A debit of 300 on one line and a
// credit of 300 on another show 合计：叁佰圆整 under the grid.
#include "components/voucher/mdlmain.h"
#include "components/voucher/vouchergrid.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/totalsstrip.h"
#include "platform/ui/translations.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

using namespace qz::voucher;

namespace {

struct DemoAccount {
    const char* code;
    const char* name;
    const char* id;
    const char* side; // "1" debit, "-1" credit
};

const DemoAccount kChart[] = {
    {"1001", "库存现金", "1", "1"},
    {"1002", "银行存款", "2", "1"},
    {"6001", "主营业务收入", "3", "-1"},
};

class DemoLines : public VoucherLineResolver {
public:
    DemoLines(qz::ui::EntryGrid& grid, QLabel& status) : grid_(grid), status_(status) {}

    bool checkNumber(short kind, const QString& code, int col, int row, int) override
    {
        if (kind != kLookupAccount)
            return false;
        for (const DemoAccount& a : kChart) {
            if (code.trimmed() != QLatin1String(a.code))
                continue;
            grid_.setText(col, row, QString::fromUtf8(a.code) + " -- " + QString::fromUtf8(a.name));
            grid_.setStoredId(col, row, QString::fromUtf8(a.id));
            grid_.setStoredCode(col, row, QString::fromUtf8(a.code));
            grid_.setText(kColCurrency, row, QStringLiteral("人民币"));
            grid_.setStoredId(kColCurrency, row, QStringLiteral("1"));
            grid_.setStoredCode(kColCurrency, row, QStringLiteral("RMB"));
            grid_.setText(kColRate, row, QStringLiteral("1"));
            grid_.setText(kColDC, row, QString::fromUtf8(a.side));
            return true;
        }
        return false;
    }
    void getExpInfo(int col) override { report(col, grid_.activeRow()); }
    void getAccountInfo(int col) override { report(col, grid_.activeRow()); }
    void getCurrencyInfo(int col) override { report(col, grid_.activeRow()); }
    void getMeasureUnitInfo(int row) override { report(kColUnit, row); }
    bool checkEntryQtyAmount(int, int) override { return true; }

private:
    void report(int col, int row)
    {
        status_.setText(QStringLiteral("选择：列 %1 行 %2（演示程序没有选择窗口；科目可录 1001、1002、6001）").arg(col).arg(row));
    }

    qz::ui::EntryGrid& grid_;
    QLabel& status_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qz::ui::installQtTranslations();
    state().gTitle = QStringLiteral("记账凭证");
    QWidget window;
    window.setWindowTitle(QStringLiteral("记账凭证-新增"));
    window.resize(900, 520);
    auto* lay = new QVBoxLayout(&window);
    lay->setSpacing(0);
    auto* grid = new qz::ui::EntryGrid(&window);
    auto* totals = new qz::ui::TotalsStrip(&window);
    auto* status = new QLabel(QStringLiteral("科目可录 1001、1002、6001；借方、贷方列中空格互换，减号改变正负。"), &window);
    lay->addWidget(grid);
    lay->addWidget(totals);
    lay->addWidget(status);

    DemoLines lines(*grid, *status);
    VoucherGrid voucherGrid(*grid, *totals, lines);

    window.show();
    grid->setActiveCell(kColExp, 1);
    grid->setFocus();
    return app.exec();
}
