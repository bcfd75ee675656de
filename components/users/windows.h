#pragma once
// The windows of users, groups and rights and the password change, as both
// client programs open them: each program hands its own context (connection,
// failure texts, title, logged-in user), and the windows behave alike in
// either program.
#include "common/programcontext.h"

#include <functional>

class QDialog;
class QWidget;

namespace qz::users {

// 用户及权限管理: the users and groups window (frmUser), modal. The program
// lets only an administrator in (its menu tests the login's flag first).
void showUsers(const common::ProgramContext& context, QWidget* parent = nullptr);
// 修改密码: the password change of the logged-in user (frmChangePassword), modal.
void showChangePassword(const common::ProgramContext& context, QWidget* parent = nullptr);

// Shows a window of this library modally: exec(), or what a test installs
// in its place (the test then drives the window and closes it).
void runModal(QDialog& dialog);
// The test's stand-in for exec(); empty: exec().
std::function<void(QDialog&)>& modalRunner();

} // namespace qz::users
