#pragma once
// The account set of the master-list tests (currencies, voucher words,
// explanations): a fresh set with the base currency RMB (id 1) and the
// template's words, the library initialised on it as the logged-in
// administrator, and every message answered through the hook.
#include "components/voucher/mdlmain.h"
#include "database/testing/fixture.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace qz::testing {

class MasterListTest : public ::testing::Test {
protected:
    fixture::TempServer server;
    QString cs;
    db::Connection c;
    ui::MessageHook hook;

    void SetUp() override;
    void TearDown() override;

    // One value as text ("NULL" for NULL).
    QString value(const QString& sql, const QVariantList& params = {});
    // A user who holds no right.
    void loginWithoutRights() { voucher::state().gLoginUserId = QStringLiteral("999"); }
};

// Runs act on the modal window of type W as soon as it shows, then closes
// it; answers through found whether such a window showed. Only the latest
// call acts: a call whose window never showed does nothing later.
inline int& modalGeneration()
{
    static int g = 0;
    return g;
}

template <class W>
void onModal(std::function<void(W&)> act, bool* found = nullptr)
{
    if (found)
        *found = false;
    const int generation = ++modalGeneration();
    QTimer::singleShot(0, [act = std::move(act), found, generation] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w || generation != modalGeneration())
            return;
        if (found)
            *found = true;
        act(*w);
        w->reject();
    });
}

} // namespace qz::testing
