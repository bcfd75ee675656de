/*
 * Checks registering, finding and creating entry classes by class id in the process-wide
 * ComponentRegistry. Ledger plays the library's implementation, while Scoped empties an id for the
 * test and restores it afterwards, so earlier registrations survive.
 */
#include "common/entryclasses.h"
#include "common/ledgerentry.h"
#include "common/selfreportentry.h"

#include <gtest/gtest.h>

using namespace qz;

namespace {

class Ledger : public entry::ledger::clsQZERPZB {
public:
    int init(const QString& cs, const QString&, const QString&, const QString&) override
    {
        conn = cs;
        return 0;
    }
// Each report answers 7 for the key "k" and 0 for others, which shows that a call reached this
// class with its key.
#define QZ_REPORT(m) \
    int m(const QString& key) override { return key == "k" ? 7 : 0; }
    QZ_REPORT(report1) QZ_REPORT(report2) QZ_REPORT(report8) QZ_REPORT(report10) QZ_REPORT(report4)
    QZ_REPORT(report5) QZ_REPORT(report6) QZ_REPORT(report3) QZ_REPORT(voucherSum) QZ_REPORT(sxBalance)
    QZ_REPORT(hsxmBal) QZ_REPORT(hsxmDetail) QZ_REPORT(adjustRateHistory)
#undef QZ_REPORT
    QString conn;
};

// Takes a class id away for the test and puts back what was there.
struct Scoped {
    // old is fetched in the initialiser list, before the body removes the id. It needs id declared
    // ahead of it, as members are initialised in declaration order; this->id means the member, not
    // the parameter of the same name.
    explicit Scoped(const char* id) : id(QString::fromUtf8(id)), old(common::ComponentRegistry::global().factory(this->id))
    {
        common::ComponentRegistry::global().remove(this->id);
    }
    // If the id had no factory before, whatever the test registered under it is removed.
    ~Scoped()
    {
        if (old)
            common::ComponentRegistry::global().add(id, old);
        else
            common::ComponentRegistry::global().remove(id);
    }
    QString id;
    common::ComponentFactory old;
};

} // namespace

TEST(EntryClasses, RegisteredClassesAreCreatedTypedAndMissingOnesRefusedWithTheirMessage)
{
    // Both ids must be emptied before the first check, or a class registered earlier would make
    // present answer true.
    Scoped ledger(common::classid::kLedger);
    Scoped report(common::classid::kSelfReport);
    ui::MessageHook hook;
    EXPECT_FALSE(entry::present<entry::ledger::clsQZERPZB>());
    EXPECT_EQ(entry::create<entry::ledger::clsQZERPZB>("标题"), nullptr);
    EXPECT_EQ(hook.lastText(), common::componentMissingText(common::classid::kLedger));
    EXPECT_EQ(hook.last()->title, "标题");

    entry::registerClass<entry::ledger::clsQZERPZB>([] { return std::make_unique<Ledger>(); });
    EXPECT_TRUE(entry::present<entry::ledger::clsQZERPZB>());
    std::unique_ptr<entry::ledger::clsQZERPZB> c = entry::create<entry::ledger::clsQZERPZB>("标题");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->report8("k"), 7);
    EXPECT_EQ(c->report8("x"), 0);

    // An id registered with a class of another interface is no such class.
    common::ComponentRegistry::global().add(common::classid::kSelfReport,
                                            [] { return std::make_unique<Ledger>(); });
    hook.clear();
    // The factory does yield an object, but a Ledger is no clsSelfReport, so create answers null
    // with the same text as for an unregistered id.
    EXPECT_EQ(entry::create<entry::selfreport::clsSelfReport>("标题"), nullptr);
    EXPECT_EQ(hook.lastText(), common::componentMissingText(common::classid::kSelfReport));
}
