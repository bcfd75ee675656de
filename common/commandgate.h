#pragma once
// The command gate of both client programs: every guarded command of a main
// window asks it before it creates anything. It answers from the user's type
// and the rights text, the user's right codes loaded once when a main window
// opens, and asks the server's right check at the moment of the command as
// well: a right, membership or administrator type withdrawn since the login
// stops the next command, while a grant given since reaches the gate at the
// next login.
//
// For an ordinary user who passes, the gate also builds the rights string
// (gModuleRight) that the inventory client hands to the component it opens;
// the finance program does not read it.
#include "common/programcontext.h"
#include "platform/ui/messagebox.h"

#include <QString>

class QWidget;

namespace qz::common {

inline constexpr char kNoRightText[] = "您无此权限！请与系统管理员联系";

// Codes added to the rights string whenever the user holds them, whatever the
// command's area, in this order.
inline constexpr const char* kCrossAreaCodes[] = {"M15", "M16", "V13", "U13", "A16", "D16", "P15",
                                                  "S15", "K12", "K13", "X05", "R10", "M17", "N15",
                                                  "N16", "N17", "L16", "S16", "P16"};

class CommandGate {
public:
    // The program whose login the gate serves.
    using ContextSource = ProgramContext (*)();
    explicit CommandGate(ContextSource context) : context_(context) {}

    // The rights text: "," + every code + "," ("," + code + "," for the first
    // one); empty until loadUserRights ran, and empty for an administrator.
    QString txtRight;
    // The rights string the last checkRight built: empty after a refusal and
    // for an administrator; otherwise "," + entries + "," (moduleRight).
    QString gModuleRight;

    // Loads the codes of the logged-in user's own grants and of his groups'
    // grants. Answers false when the connection did not open or the query
    // failed (shown, warning icon); what was appended before a failure stays.
    bool loadUserRights(QWidget* parent = nullptr);

    // True when both checks pass: the login's (an administrator, or a code
    // held in the rights text: whole code between commas, letter case
    // ignored) and the server's (sp_WQ_isHaveRight for the logged-in user,
    // administrators included, asked now). Otherwise shows kNoRightText (a
    // database error: its description) and answers false. Rebuilds
    // gModuleRight from the area for an ordinary user who passes.
    bool checkRight(const QString& code, const QString& area, QWidget* parent = nullptr);

    // The search alone, without the user's type and without a message.
    static bool holds(const QString& rightsText, const QString& code);

    // The rights string of an area: walking the rights text character by
    // character, every character equal to the area, "Z" or "Y" (exact case)
    // contributes "," and the three characters from it; then each code of
    // the cross-area list the text holds and the string has no entry of yet;
    // then ",".
    static QString moduleRight(const QString& rightsText, const QString& area);

private:
    ContextSource context_;
};

// Commands that test the user's type instead of a right code: true when the
// logged-in user's type is not 0; otherwise shows the refusal with the icon
// given and answers false.
bool checkAdministrator(const ProgramContext& context, const QString& refusal, ui::Icon icon,
                        QWidget* parent = nullptr);

} // namespace qz::common
