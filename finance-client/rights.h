#pragma once
// The command gate: every guarded command of the main window asks it before
// it creates anything. It answers from the user's type and the rights text,
// the user's right codes loaded once when a main window opens, and asks the
// server's right check at the moment of the command as well: a right,
// membership or administrator type withdrawn since the login stops the next
// command, while a grant given since reaches the gate at the next login.
#include <QString>

class QWidget;

namespace qz::finance {

class CommandGate {
public:
    // The rights text: "," + every code + "," ("," + code + "," for the first
    // one); empty until loadUserRights ran, and empty for an administrator.
    QString txtRight;

    // Loads the codes of the logged-in user's own grants and of his groups'
    // grants. Answers false when the connection did not open or the query
    // failed (shown); what was appended before a failure stays.
    bool loadUserRights(QWidget* parent = nullptr);

    // True when both checks pass: the login's (an administrator, or a code
    // held in the rights text: whole code between commas, letter case
    // ignored) and the server's (sp_WQ_isHaveRight for the logged-in user,
    // administrators included, asked now). Otherwise shows
    // "您无此权限！请与系统管理员联系" (a database error: its description)
    // and answers false. The area is accepted as callers pass it and not
    // consulted.
    bool checkRight(const QString& code, const QString& area, QWidget* parent = nullptr) const;

    // The search alone, without the user's type and without a message.
    static bool holds(const QString& rightsText, const QString& code);
};

inline constexpr char kNoRightText[] = "您无此权限！请与系统管理员联系";

// Commands that test the user's type instead of a right code.
enum class AdminCommand { UserPrivillenge, ItemImOutPort };

// True when the logged-in user's type is not 0; otherwise shows the
// command's refusal (warning) and answers false.
bool checkAdministrator(AdminCommand command, QWidget* parent = nullptr);

} // namespace qz::finance
