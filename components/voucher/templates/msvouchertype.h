#pragma once
// The template categories (tblModuleVoucherType) as the category list and
// its name dialog keep them: read, add, rename, delete. Plain routines on an
// open connection; each write runs its check and its write in one write
// transaction with the table locked, so two desktops saving at once never
// hand out one id twice or store one name twice.
//
// Ids are 16-bit: a new category takes the largest id plus one, 2 for the
// first one; past 32767 no category can be added. Names are trimmed and
// compared without regard to letter case.
#include "components/voucher/masters/masterdata.h"
#include "platform/db/connection.h"

#include <QString>
#include <QVector>
#include <optional>

namespace qz::voucher {

struct MSVoucherType {
    qint32 id = 0;
    QString name;
};

namespace mstype {
inline const QString kNoName = QStringLiteral("名称不能为空");
inline const QString kDuplicate = QStringLiteral("名称重复!");
inline const QString kInUse = QStringLiteral("当前类别已经使用，不能删除！");
inline const QString kGone = QStringLiteral("数据读取错误,当前数据可能被删除!");
inline const QString kNoMoreIds = QStringLiteral("类别编号已达到最大值 32767，不能再新增类别！");
inline constexpr qint32 kLargestId = 32767;
} // namespace mstype

// Every category, ordered by id.
QVector<MSVoucherType> readMSVoucherTypes(db::Connection& c);
// The name of one category, trimmed; none when the row is gone.
std::optional<QString> readMSVoucherTypeName(db::Connection& c, qint32 id);

// Adds a category of the trimmed name under the next id (into newId).
// Refused: an empty name, a name another category holds; Failed: no id left.
MasterAnswer insertMSVoucherType(db::Connection& c, const QString& name, qint32* newId = nullptr);
// Renames category id. Refused: an empty name, a name another category
// holds, a category that is gone.
MasterAnswer renameMSVoucherType(db::Connection& c, qint32 id, const QString& name);
// Deletes category id unless a template uses it (refused).
MasterAnswer deleteMSVoucherType(db::Connection& c, qint32 id);

} // namespace qz::voucher
