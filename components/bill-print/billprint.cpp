#include "components/bill-print/billprint.h"

#include "components/bill-print/frmbillprint.h"

namespace qz::billprint {

DesignHandOver& handOver()
{
    static DesignHandOver h;
    return h;
}

void showBillPrint(const common::ProgramContext& context, QWidget* parent)
{
    frmBillPrint w(context, parent);
    w.exec();
}

} // namespace qz::billprint
