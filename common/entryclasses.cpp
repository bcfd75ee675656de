// The interfaces' destructors, defined once here so that each interface's
// type information lives in this library, shared by the programs and the
// component libraries that implement or call it; and the window queries the
// libraries register.
#include "common/basicinfoentry.h"
#include "common/entryclasses.h"
#include "common/ledgerentry.h"
#include "common/selfreportentry.h"
#include "common/voucherentry.h"

#include <QMap>

namespace qz::entry {

voucher::clsVoucher::~clsVoucher() = default;
voucher::clsBasicInfo::~clsBasicInfo() = default;
voucher::clsInit::~clsInit() = default;
basicinfo::PickerResults::~PickerResults() = default;
basicinfo::DBConnectionProperty::~DBConnectionProperty() = default;
basicinfo::UserRightProperty::~UserRightProperty() = default;
basicinfo::clsBasicInfo::~clsBasicInfo() = default;
basicinfo::clsUnit::~clsUnit() = default;
basicinfo::clsJCZL::~clsJCZL() = default;
basicinfo::clsHSXMManage::~clsHSXMManage() = default;
ledger::clsQZERPZB::~clsQZERPZB() = default;
selfreport::clsSelfReport::~clsSelfReport() = default;

namespace {

QMap<QString, WindowQuery>& windowQueries()
{
    static QMap<QString, WindowQuery> queries;
    return queries;
}

} // namespace

void setWindowQuery(const QString& classId, WindowQuery query)
{
    if (query)
        windowQueries().insert(classId.toLower(), std::move(query));
    else
        windowQueries().remove(classId.toLower());
}

WindowQuery windowQuery(const QString& classId)
{
    return windowQueries().value(classId.toLower());
}

bool windowBuilt(const QString& classId, const QString& method)
{
    const auto it = windowQueries().constFind(classId.toLower());
    return it == windowQueries().constEnd() || (*it)(method);
}

} // namespace qz::entry
