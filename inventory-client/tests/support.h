#pragma once
// What the inventory client's tests share: a fresh server whose settings
// file and per-user store point the login at it, account sets with the
// inventory side started, users, and the per-user values of the program.
#include "common/components.h"
#include "database/testing/fixture.h"
#include "inventory-client/shell/app.h"
#include "inventory-client/shell/outsideclasses.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <gtest/gtest.h>

namespace qz::inventory::testing {

class InventoryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A set from the blank template, registered a day after the set made
    // before it and with the finance side enabled; with inventoryYear > 0
    // also started on the inventory side (codes 1, 2, 4, 5) in that year's
    // period 1.
    QString makeSet(const QString& code, const QString& dbName, int inventoryYear = 2009,
                    const QString& version = QString::fromLatin1("2.2"));
    // Writes (or with an empty optional-less value, deletes) settings codes.
    void setCodes(const QString& cs, const QMap<int, QString>& values, const QVector<int>& removed = {});
    // Adds a user: password typed (digested) or, with storedNull, NULL.
    void addUser(const QString& cs, int id, const QString& name, const QString& password, int type = 0,
                 int deleted = 0, bool storedNull = false);

    fixture::TempServer server;

private:
    int sets_ = 0;
};

// A fixture with one set ("01", inventory started in 2009 period 1) and an
// ordinary user 5 "u1" without a password.
class SetTest : public InventoryTest {
protected:
    void SetUp() override;

    // The login context of a user, as the login window leaves it.
    void loginAs(int userId, const QString& name, short isAdmin);
    // Grants right codes to a user.
    void grant(int userId, const QStringList& codes);
    void exec(const QString& sql, const QVariantList& params = {});
    // The first column of the first row as text; "<none>" without a row.
    QString value(const QString& sql);

    QString cs;
};

// Every value of the per-user store under application "Tarnok2005".
QMap<QString, QString> storedValues();
// One of them.
QString stored(const QString& section, const QString& key);

// Records what a command writes and calls, in order: "put name type value",
// "call method(arg,arg)"; an item filter reads "filter(n groups)". Knows
// every property and method but "nothing" and "unknownFun"; its pick result
// fNumber is "01.001".
class RecordingComponent : public common::Component {
public:
    explicit RecordingComponent(QStringList* log) : log_(log) {}
    bool put(const QString& name, const common::PropertyValue& v) override;
    common::ComponentResult call(const QString& method, const QVariantList& args) override;
    QVariant result(const QString& name) const override;

private:
    QStringList* log_;
};

// Registers the recording class under an id for the life of the object.
class Registered {
public:
    Registered(const OutsideClass& cls, QStringList* log);
    ~Registered();

private:
    QString id_;
};

} // namespace qz::inventory::testing
