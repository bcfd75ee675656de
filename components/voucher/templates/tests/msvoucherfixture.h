#pragma once
// The template editor's state on real grids over a fixture set with the
// accounts, currencies and units of the code look-ups, the category 收款
// (2) and the settlement method 支票 (item 31 of class 6), the library
// initialised on it and every message answered through the hook.
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/templates/msvouchergrid.h"
#include "components/voucher/templates/msvoucherstore.h"
#include "components/voucher/tests/voucherfixture.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <array>
#include <memory>

namespace qz::testing {

// A template line for the store: explanation "摘要<entry>", the account, the
// amounts (the amount in the line's currency the non-zero one), the currency
// at rate 1 and the five item lists.
inline voucher::MSVoucherLine templateLine(int entry, qint64 account, const Decimal& debit, const Decimal& credit,
                                           qint64 currency = 1, const std::array<QString, 5>& items = {})
{
    voucher::MSVoucherLine l;
    l.entryId = entry;
    l.explanation = QStringLiteral("摘要%1").arg(entry);
    l.accountId = account;
    l.currencyId = currency;
    l.rate = Decimal(1);
    l.debit = debit;
    l.credit = credit;
    l.amountFor = debit.isZero() ? credit : debit;
    for (int k = 0; k < 5; ++k)
        l.items[k] = items[k];
    return l;
}

class MSVoucherEditorTest : public VoucherSetTest {
public: // the cases of the tables change the editor through these
    void SetUp() override
    {
        VoucherSetTest::SetUp();
        addLookupFixtureRows(c);
        c.execute("INSERT INTO tblModuleVoucherType (fItemId, fName) VALUES (2, '收款')");
        c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId, "
                  "fIsDetail, fDepth, fIsLock) VALUES (31, '01', '支票', '支票', '01', 6, 0, 1, 1, 0)");
        voucher::state() = voucher::ModuleState();
        voucher::state().init(cs, QStringLiteral("模式凭证"), QStringLiteral("1"), QString());

        window.resize(1000, 600);
        auto* lay = new QVBoxLayout(&window);
        fps1 = new ui::EntryGrid(&window);
        fps3 = new ui::EntryGrid(&window);
        method = new QComboBox(&window);
        number = new QLineEdit(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{fps1, fps3, method, number})
            lay->addWidget(w);
        method->addItem(QStringLiteral("支票"), QStringLiteral("31"));
        form = std::make_unique<voucher::MSVoucherForm>(*fps1, *fps3, *method, *number);
        form->window = &window;
        mg = std::make_unique<voucher::MSVoucherGrid>(*form);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        fps1->setFocus();
        fps1->setActiveCell(voucher::kColExp, 1);
    }
    void TearDown() override
    {
        mg.reset();
        voucher::closeDB();
        voucher::state() = voucher::ModuleState();
    }

    // The cursor moves as a click moves it, through the leave handling.
    bool move(int col, int row) { return fps1->moveActiveCell(col, row); }
    // A code typed into (col, row), then the cursor goes to (toCol, toRow).
    bool typeAndMove(int col, int row, const QString& code, int toCol, int toRow)
    {
        fps1->setActiveCell(col, row);
        fps1->setText(col, row, code);
        return move(toCol, toRow);
    }
    // A line with an account resolved through the grid, the cursor back on
    // its explanation.
    void accountLine(int row, const QString& code)
    {
        ASSERT_TRUE(typeAndMove(voucher::kColAccount, row, code, voucher::kColExp, row))
            << hook.texts().join('|').toStdString();
    }
    QString cell(int col, int row) const { return fps1->text(col, row); }
    QString value(const QString& sql, const QVariantList& params = {}) { return scalar(c, sql, params); }

    QWidget window;
    ui::EntryGrid* fps1 = nullptr;
    ui::EntryGrid* fps3 = nullptr;
    QComboBox* method = nullptr;
    QLineEdit* number = nullptr;
    std::unique_ptr<voucher::MSVoucherForm> form;
    std::unique_ptr<voucher::MSVoucherGrid> mg;
    ui::MessageHook hook;
};

} // namespace qz::testing
