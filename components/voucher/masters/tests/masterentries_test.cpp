// The entry methods of the master lists: the window shows only for the
// library's caller key.
#include "common/callerkeys.h"
#include "components/voucher/masters/frmcurrency.h"
#include "components/voucher/masters/frmexp.h"
#include "components/voucher/masters/frmmoneyrate.h"
#include "components/voucher/masters/frmvoucherkey.h"
#include "components/voucher/masters/frmvoucherkeyshow.h"
#include "components/voucher/masters/masterentries.h"
#include "components/voucher/tests/masterfixture.h"

#include <QTreeWidget>

using namespace qz;
using namespace qz::voucher;
using qz::testing::onModal;

namespace {

class MasterEntryTest : public qz::testing::MasterListTest {};

// Calls entry with key and answers whether a window of type W showed.
template <class W>
bool shows(int (*entry)(const QString&, QWidget*), const QString& key, int* answer)
{
    bool found = false;
    onModal<W>([](W&) {}, &found);
    *answer = entry(key, nullptr);
    QApplication::processEvents(); // a timer left over when nothing showed
    return found;
}

TEST_F(MasterEntryTest, WindowsShowForTheLibraryKeyOnly)
{
    const QString good = QString::fromLatin1(callerkeys::kVoucher1);
    for (const QString& key : {good, QString::fromLatin1(callerkeys::kVoucher2), QString(), good.toLower()}) {
        SCOPED_TRACE(key.toStdString());
        const bool expected = key == good;
        int answer = -1;
        EXPECT_EQ(shows<FrmCurrency>(&moneyRateShowFun, key, &answer), expected);
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(shows<FrmVoucherKeyShow>(&voucherKeyShowFun, key, &answer), expected);
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(shows<FrmExp>(&expFun, key, &answer), expected);
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(shows<FrmMoneyRate>(&moneyRateFun, key, &answer), expected);
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(shows<FrmVoucherKey>(&voucherKeyFun, key, &answer), expected);
        EXPECT_EQ(answer, 0);
    }
    // The entry methods leave the pick mode as they found it.
    state().gParamCall = 1;
    int answer = -1;
    EXPECT_TRUE(shows<FrmCurrency>(&moneyRateShowFun, good, &answer));
    EXPECT_EQ(state().gParamCall, 1);
    state().gParamCall = 0;
}

} // namespace
