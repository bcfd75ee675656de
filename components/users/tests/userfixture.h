#pragma once
// A fresh account set on the backend of the test, the program contexts the
// windows run over, and short readers of the users' tables.
#include "common/programcontext.h"
#include "database/testing/fixture.h"

#include <QStringList>
#include <QVector>
#include <memory>

namespace qz::users::testing {

inline constexpr char kFinanceTitle[] = "Qz财务管理系统";
inline constexpr char kInventoryTitle[] = "Qz进销存(企业版)";

class UsersTest : public fixture::BackendTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // An open connection to the set.
    db::Connection& conn();
    // The finance program's context: its texts and title, logged in as the user.
    common::ProgramContext financeContext(const QString& userId = QStringLiteral("1"), short isAdmin = 1);
    // The inventory program's: the server texts and its title.
    common::ProgramContext inventoryContext(const QString& userId = QStringLiteral("1"), short isAdmin = 1);

    // A user row as another desktop would have left it (no membership); the
    // counter moves past it.
    void addUser(qint64 id, const QString& name, const QString& password, int type, int deleted = 0);
    // A group row (description NULL), likewise.
    void addGroup(qint64 id, const QString& name);
    // A grant of the right with the code, in tblUserPrivillenge or tblGroupPrivillenge.
    void grant(const QString& table, qint64 who, const QString& code);
    QVector<qint64> groupsOf(qint64 userId);
    QVector<qint64> membersOf(qint64 groupId);
    // The codes granted in a table to a user or group, sorted.
    QStringList grantsOf(const QString& table, qint64 who);
    QString passwordOf(qint64 userId);
    int count(const QString& sql, const QVariantList& params = {});
    // Every row of the users' tables, as text: equal snapshots mean nothing
    // was written (an id taken from the counter aside).
    QString snapshot();

    std::unique_ptr<fixture::TempServer> server;
    QString cs;
    common::DbSession financeSession{common::OpenDbTexts::Finance};
    common::DbSession inventorySession{common::OpenDbTexts::Server};

private:
    std::unique_ptr<db::Connection> conn_;
};

} // namespace qz::users::testing
