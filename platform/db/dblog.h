#pragma once
// The logging category of the database layer, "qz.db": failed statements are
// logged there with their SQL text (bound values are never logged).
#include <QLoggingCategory>

namespace qz::db {
Q_DECLARE_LOGGING_CATEGORY(lcDb)
}
