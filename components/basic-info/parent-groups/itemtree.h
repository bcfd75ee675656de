#pragma once
// The tree columns of a tblItem row, which follow from its dotted code: the
// parent group (the group of the class whose code is the text before the
// code's last "."), the depth, the full name and the short code. The item
// card and the group card write them alike.
#include "platform/db/connection.h"

#include <QString>
#include <optional>

namespace qz::basicinfo::itemtree {

// The text before the last "." of code; none when code holds no ".". A code
// that starts with "." has the empty text as its parent code.
std::optional<QString> parentCode(const QString& code);

// The parent group's columns the derived columns are made of.
struct ParentGroup {
    qint32 fItemId = 0;
    int fDepth = 0;
    QString fFullName; // may be empty (a NULL reads as empty)
    QString fNumber;   // as stored
};

// The group (fIsDetail 0) of the class whose code equals code, compared
// without regard to letter case; none when the class has no such group (an
// item never is a parent). Throws DbError.
std::optional<ParentGroup> findGroup(db::Connection& c, int classId, const QString& code);

struct TreeColumns {
    qint32 fParentId = 0;
    int fDepth = 1;
    QString fFullName;
    QString fShortNumber;
};

// The derived columns of a row with code and name (both trimmed by the
// caller) under parent; parent none: a top-level row (parent id 0, depth 1,
// full name = name, short code = code). Under a parent: its id, its depth + 1,
// its full name + "_" + name (name alone when its full name is empty), and
// code with every occurrence of its code + "." removed (exact match).
TreeColumns treeColumns(const QString& code, const QString& name, const ParentGroup* parent);

// True when another tblItem row of the class (item or group, its id not
// exceptId) has the code, compared without regard to letter case.
bool codeTaken(db::Connection& c, int classId, const QString& code, qint32 exceptId = 0);

} // namespace qz::basicinfo::itemtree
