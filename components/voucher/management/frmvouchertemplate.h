#pragma once
// The window "模式凭证" of voucherTemplateFun: name, category, voucher word
// and attachments, a tree, an entry grid and three buttons. It has no
// commands: nothing in it reads or writes data, and closing it returns.
#include <QDialog>

namespace qz::voucher {

class FrmVoucherTemplate : public QDialog {
    Q_OBJECT
public:
    explicit FrmVoucherTemplate(QWidget* parent = nullptr);
};

// voucherTemplateFun's window, shown modally.
void showVoucherTemplate();

} // namespace qz::voucher
