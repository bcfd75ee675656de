#pragma once
// Shared set-up of the main-window tests: an account set, a logged-in user,
// and component classes that record how the main window calls them.
#include "common/components.h"
#include "common/entryclasses.h"
#include "database/testing/fixture.h"
#include "finance-client/app.h"

#include <QMap>
#include <QVariantList>
#include <functional>
#include <gtest/gtest.h>

namespace qz::finance::testing {

struct RecordedCall {
    QString classId;
    QStringList init; // the four init values
    QMap<QString, QString> properties;
    QString method;
    QVariantList args;
};

// Every class id the finance program creates.
QStringList allClassIds();

// Registers a recording class under each id for the life of the object and
// puts back what was registered before.
class RecordingComponents {
public:
    RecordingComponents();
    ~RecordingComponents();
    QVector<RecordedCall> calls;
    // What an entry method answers (by method name); default 0. May touch the
    // database to play the component's part.
    QMap<QString, std::function<int()>> behaviour;

private:
    QMap<QString, common::ComponentFactory> previous_;
    QMap<QString, entry::WindowQuery> previousQueries_;
};

// Takes away every registration of the program's class ids for the life of
// the object (a build in which no component library is present).
class NoComponents {
public:
    NoComponents();
    ~NoComponents();
private:
    QMap<QString, common::ComponentFactory> previous_;
};

// Sets the program state as a login of user userId would leave it, with the
// account set's values (codes 15, 50 to 54) read from the database.
void login(const QString& connectionString, int userId);

// Runs one statement on the account set.
void exec(const QString& connectionString, const QString& sql, const QVariantList& params = {});

// Makes sure the period-reopen procedure is known to the database layer; when
// no real one is registered, a stand-in with the same refusals and effect on
// the current period is registered for the tests.
void ensureUnCloseProcedure();

// A test on a fresh account set, logged in as user 1, with the voucher
// library's real classes registered; the registrations before it are put
// back afterwards.
class RealVoucherLibraryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    fixture::TempServer server;
    QString cs;

private:
    QMap<QString, common::ComponentFactory> previous_;
};

} // namespace qz::finance::testing
