#pragma once
// Parent groups of an accounting-item class: adding a group, and changing a
// group's code and name with the re-basing of every row below it.
//
// Groups and items of a class form a tree bound by dotted codes: the parent
// of a code is the group whose code is the text before its last "."; the
// rows below a group are those whose code starts with the group's code and
// a "." (a plain text test, never a pattern). A change of a group moves its
// rows along in one transaction: their code prefix (in tblItem and in the
// class's own table), their full-name prefix and their depth.
//
// Every routine works on the caller's open connection and throws DbError;
// refusals come back as outcomes, before anything is written.
#include "platform/db/connection.h"

#include <QString>
#include <optional>

namespace qz::basicinfo::itemparent {

// The group's stored code and name, trimmed; none when the row is gone.
struct GroupText {
    QString fNumber;
    QString fName;
};
std::optional<GroupText> readGroup(db::Connection& c, qint32 groupId);

enum class Outcome {
    Saved,
    CodeUsed,      // another row of the class has the code (or a re-based code)
    ParentMissing, // no group of the class has the parent code
    UnderItself,   // the new code lies below the group's own code
    GroupGone,     // the edited group's row is missing
};

struct SaveResult {
    Outcome outcome = Outcome::Saved;
    QString parentCode; // ParentMissing: the code before the last "."
    qint32 id = 0;      // Saved by insertGroup: the new group's id
};

// Adds a group of the class with the trimmed, non-empty code and name. The
// duplicate test comes first; the id is then taken from the counter
// "tblItem" before the parent test, so a refusal for a missing parent leaves
// the counter advanced.
SaveResult insertGroup(db::Connection& c, int classId, const QString& code, const QString& name);

// Saves the group's new code and name (trimmed, non-empty) and re-bases its
// rows, all in one transaction that holds the class table (when the class
// has one) and tblItem against other writers while it tests and writes.
SaveResult updateGroup(db::Connection& c, int classId, qint32 groupId, const QString& code, const QString& name);

} // namespace qz::basicinfo::itemparent
