// The pickers of the voucher library by keyboard alone: each opens with the
// focus in its list, on the current or the first row; the arrows move, Enter
// chooses, Esc closes without a choice. Opened as their callers open them.
#include "components/voucher/chart/frmkm.h"
#include "components/voucher/masters/frmcurrency.h"
#include "components/voucher/masters/frmexp.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/templates/frmmsvoucherlist.h"
#include "components/voucher/templates/msvoucherstore.h"
#include "components/voucher/tests/voucherfixture.h"
#include "platform/testkit/modalkeys.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QDialog>
#include <QTreeWidget>
#include <functional>

using namespace qz;
using namespace qz::testing;
using namespace qz::voucher;

namespace {

// Each test gets a set with the lookup rows and one voucher template, and a module state
// initialised on that set after the rows are in.
class PickerKeysTest : public VoucherSetTest {
protected:
    ui::MessageHook hook;

    void SetUp() override
    {
        VoucherSetTest::SetUp();
        addLookupFixtureRows(c);
        MSVoucherRecord r;
        r.interId = takeMSVoucherId(c);
        r.name = QStringLiteral("收款模板");
        r.typeId = 0;
        r.wordId = 1;
        r.lines = {};
        insertMSVoucher(c, r);
        // Kept so that the test can compare the picked template's id with the one stored here.
        templateId = r.interId;
        state() = ModuleState();
        state().init(cs, QStringLiteral("凭证"), QStringLiteral("1"), QString());
    }
    void TearDown() override
    {
        closeDB();
        state() = ModuleState();
    }
    qint64 templateId = 0;
};

// The account dialog as the voucher form opens it (detail accounts, the
// cell's text as the search text); its result.
QString pickAccount(const QString& search)
{
    // The form takes its input from the shared module state and leaves its answer there, so old
    // results are cleared before the call parameters are set.
    ModuleState& st = state();
    st.clearReturn();
    st.gParamCall = kPickDetailAccount;
    st.gParamValue = search;
    st.gKMFormType = 2;
    {
        FrmKM w;
        w.exec();
    }
    // Copied before clearReturn() wipes it; the inner block has already destroyed the form by
    // then.
    const QString picked = st.gReturnNumber;
    st.clearReturn();
    st.gParamCall = 0;
    return picked;
}

// Runs the template list in pick mode and answers the chosen id as text. gInterId is zeroed first,
// so a 0 afterwards means that nothing was chosen and gives an empty string.
QString pickTemplate()
{
    ModuleState& st = state();
    st.gParamCall = 1;
    st.gInterId = 0;
    showMSVoucherList();
    const QString picked = st.gInterId ? QString::number(st.gInterId) : QString();
    // Both fields go back to 0 because the later cases run on the same module state.
    st.gInterId = 0;
    st.gParamCall = 0;
    return picked;
}

} // namespace

TEST_F(PickerKeysTest, EveryPickerOpensInItsListAndChoosesWithArrowsAndEnter)
{
    using List = std::function<QWidget*(QDialog&)>;
    // The tree is looked up when the dialog is handed over, not when the table is built, so it is
    // the tree of the tab the dialog is then on. A dialog of another type gives null.
    const List accountTree = [](QDialog& d) -> QWidget* {
        auto* km = qobject_cast<FrmKM*>(&d);
        return km ? km->tv1[km->currentTree()] : nullptr;
    };
    const List currencyGrid = listGridOf<FrmCurrency>;
    const List explanationTree = [](QDialog& d) -> QWidget* {
        auto* f = qobject_cast<FrmExp*>(&d);
        return f ? f->tv : nullptr;
    };
    const List templateGrid = listGridOf<FrmMSVoucherList>;
    const QString onlyTemplate = QString::number(templateId);
    // The cases run in order on one set and one module state. An empty chosen text stands for no
    // choice, whether through Esc or because Enter was refused.
    const struct {
        const char* what;
        std::function<QString()> open;
        List list;
        std::vector<int> keys;
        QString chosen;
    } cases[] = {
        {"account: the first of class 1 and the next", [] { return pickAccount({}); }, accountTree,
         {Qt::Key_Down, Qt::Key_Return}, "1002"},
        {"account: the search text's, on its tab", [] { return pickAccount("6001"); }, accountTree, {Qt::Key_Return},
         "6001"},
        {"account: a parent is no pick", [] { return pickAccount("2202"); }, accountTree, {Qt::Key_Return}, ""},
        {"account: Esc", [] { return pickAccount("1122"); }, accountTree, {Qt::Key_Escape}, ""},
        {"currency: the base currency and the next",
         [] {
             // No choice becomes an empty string, so that the currency cases compare like the
             // others.
             const auto p = pickCurrency();
             return p ? p->code : QString();
         },
         currencyGrid, {Qt::Key_Down, Qt::Key_Return}, "USD"},
        {"currency: Esc",
         [] {
             const auto p = pickCurrency();
             return p ? p->code : QString();
         },
         currencyGrid, {Qt::Key_Escape}, ""},
        {"explanation: past its group", [] { return pickExplanation(); }, explanationTree,
         {Qt::Key_Down, Qt::Key_Return}, "收到货款"},
        {"explanation: Esc", [] { return pickExplanation(); }, explanationTree, {Qt::Key_Escape}, ""},
        {"template: the first", [] { return pickTemplate(); }, templateGrid, {Qt::Key_Return}, onlyTemplate},
        {"template: Esc", [] { return pickTemplate(); }, templateGrid, {Qt::Key_Escape}, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        QString chosen;
        // k.open() blocks in the picker's modal loop while the keys are sent; chosen is filled
        // once the picker has returned.
        const ModalKeys m = typeIntoModal([&] { chosen = k.open(); }, k.keys, k.list);
        EXPECT_TRUE(m.shown);
        EXPECT_TRUE(m.focusInList);
        EXPECT_EQ(chosen, k.chosen);
        // Enter on the parent account 2202 chooses nothing and must leave the dialog open: chosen
        // is empty and the last key is Return, so false is expected. A choice or a final Esc
        // expects true.
        EXPECT_EQ(m.closedByKeys, !k.chosen.isEmpty() || k.keys.back() == Qt::Key_Escape);
        // One hook serves the whole table and is not cleared between cases; no picker may raise a
        // message, not even for the refused parent account.
        EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join("|").toStdString();
    }
}
