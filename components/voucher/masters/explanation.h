#pragma once
// The explanation library (tblExpGroup, tblExp): groups and the explanations
// filed under them, read as the library window's tree, the two editors'
// saves and the deletion of a group or an explanation. A group that holds
// explanations is not deleted, and an explanation is only filed under a
// group that exists, so every explanation has its group.
#include "components/voucher/masters/masterdata.h"

#include <QString>
#include <QVector>
#include <optional>

class QWidget;

namespace qz::voucher {

struct ExpGroupRow {
    qint32 id = 0;
    QString name;
};

struct ExpRow {
    qint32 id = 0;
    qint32 groupId = 0;
    QString code;
    QString content;
};

// One row of the tree's list: a group (level 1; groupId 0, code empty, text
// the name) or an explanation (level 2; text the content).
struct ExpNodeRow {
    int level = 1;
    qint32 id = 0;
    qint32 groupId = 0;
    QString code;
    QString text;
};

// The explanation editor's fields as typed.
struct ExpInput {
    qint32 groupId = 0; // 0: no group chosen
    QString code;
    QString content;
};

// The explanation editor's fields, for the focus after a refusal.
enum ExpField { kExpCode = 0, kExpContent = 1 };

// Longest group name, code and text the editors take (the columns' widths).
inline constexpr int kExpGroupNameLength = 80;
inline constexpr int kExpCodeLength = 30;
inline constexpr int kExpContentLength = 255;

// The explanation editor's checks before it saves: a group chosen, the code
// and the text not empty (trimmed); Done when they pass.
MasterAnswer checkExpInput(const ExpInput& in);

// Every group in id order.
QVector<ExpGroupRow> readExpGroups(db::Connection& conn);
std::optional<ExpGroupRow> readExpGroup(db::Connection& conn, qint32 id);
std::optional<ExpRow> readExp(db::Connection& conn, qint32 id);
// The tree's list: all groups (in id order), then all explanations (in id order).
QVector<ExpNodeRow> readExpLibrary(db::Connection& conn);

// The group saves, each in one transaction: a new group refuses a name
// another group has (trimmed, without regard to letter case) and takes its
// id from the counter "tblExpGroup" (start 20); a change rewrites the row
// under its id (delete and insert) without a name test.
MasterAnswer insertExpGroup(db::Connection& conn, const QString& name, qint32* newId);
MasterAnswer updateExpGroup(db::Connection& conn, qint32 id, const QString& name);
// The explanation saves, each in one transaction: both refuse a code another
// explanation has (over the whole library, trimmed, without regard to letter
// case) and a group that no longer exists; a new one takes its id from the
// counter "tblExp" (start 100), a change rewrites the row under its id.
MasterAnswer insertExp(db::Connection& conn, const ExpInput& in, qint32* newId);
MasterAnswer updateExp(db::Connection& conn, qint32 id, const ExpInput& in);

// Deletes a group (refused while explanations are filed under it) or an
// explanation; one transaction.
MasterAnswer deleteExpGroup(db::Connection& conn, qint32 id);
MasterAnswer deleteExp(db::Connection& conn, qint32 id);

} // namespace qz::voucher
