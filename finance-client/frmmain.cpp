#include "finance-client/frmmain.h"

namespace qz::finance {

frmMain::frmMain(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Qz软件"));
}

} // namespace qz::finance
