#pragma once
// clsInit: the finance program's entry to the opening balances and the
// initialisation. KMInitFun opens the opening-balance window frmKMInit;
// cwInit and cwUnInit run sp_WQ_CWInit and sp_WQ_CWUnInit at once and show
// the procedure's text (information icon when done, warning icon when
// refused). moneyRateInitFun opens the empty window frmMoneyRateInit, which
// nothing in the system calls.
#include "common/voucherentry.h"

#include <QDialog>

class QWidget;

namespace qz::voucher {

class clsInit final : public entry::voucher::clsInit {
public:
    // Releasing the instance releases the library's connection.
    ~clsInit() override;
    int init(const QString& strConnString, const QString& strTitle, const QString& strLoginUserId,
             const QString& strAppPath) override;
    int KMInitFun(const QString& strSerialNo) override;
    int moneyRateInitFun(const QString& strSerialNo) override;
    bool cwInit() override;
    bool cwUnInit() override;
};

// Runs sp_WQ_CWInit or sp_WQ_CWUnInit on the library's connection and shows
// its text; true when the procedure answered 1.
bool runInitProcedure(const QString& procedure, QWidget* parent = nullptr);

// frmMoneyRateInit ("现金流量初始数据"): the frame of an opening window with
// no behaviour; only its own close box closes it.
class FrmMoneyRateInit : public QDialog {
    Q_OBJECT
public:
    explicit FrmMoneyRateInit(QWidget* parent = nullptr);
};

} // namespace qz::voucher
