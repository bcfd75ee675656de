#pragma once
// The command gate: every guarded command of the main window asks it before
// it creates anything. It answers from the user's type and the rights text,
// the user's right codes loaded once when a main window opens.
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

    // True for an administrator and for a code held in the rights text
    // (whole code between commas, letter case ignored); otherwise shows
    // "您无此权限！请与系统管理员联系" and answers false. The area is
    // accepted as callers pass it and not consulted.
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
