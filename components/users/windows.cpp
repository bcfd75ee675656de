/*
 * Builds the users window or the password window on the stack and shows it through runModal, which
 * calls exec() unless modalRunner() holds a replacement.
 */
#include "components/users/windows.h"

#include "components/users/frmchangepassword.h"
#include "components/users/frmuser.h"

namespace qz::users {

std::function<void(QDialog&)>& modalRunner()
{
    // A function-local static, so every caller gets the same runner, empty until one is assigned.
    static std::function<void(QDialog&)> runner;
    return runner;
}

void runModal(QDialog& dialog)
{
    if (modalRunner())
        modalRunner()(dialog);
    else
        dialog.exec();
}

void showUsers(const common::ProgramContext& context, QWidget* parent)
{
    frmUser w(context, parent);
    runModal(w);
}

void showChangePassword(const common::ProgramContext& context, QWidget* parent)
{
    frmChangePassword w(context, parent);
    runModal(w);
}

} // namespace qz::users
