#pragma once
// The voucher-word management window "凭证字管理": the words in id order,
// a disabled word's row in dark red; new, modify, delete, disable, enable and
// make default behind the right codes E01, E02, E03, E07, E08 and E09,
// export, preview and print.
#include "components/voucher/masters/masterlistwindow.h"

namespace qz::voucher {

class FrmVoucherKeyShow : public MasterListWindow {
    Q_OBJECT
public:
    explicit FrmVoucherKeyShow(QWidget* parent = nullptr);

    QAction* MenuSetDefault; // "设置为默认"

    bool getListInfo() override;
    void menuNew() override;
    void menuUpdate() override;
    bool menuDelete() override;
    bool menuLock() override;
    bool menuUnLock() override;
    bool menuSetDefault();
};

// voucherKeyShowFun's window, maximised and modal.
void showVoucherKeyWindow(QWidget* parent = nullptr);

} // namespace qz::voucher
