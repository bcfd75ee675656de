#pragma once
// A cached demo set for a benchmark: restored from its backup onto a new
// server of the backend, with a connection of its own and the planner's
// statistics gathered, as a set in use has them; or, in a memory child
// (measure.h), the parent's set opened again, named by the connection
// string in QZ_BENCH_SET (an environment variable, not an argument: it may
// hold a password).
#include "bench/demoset.h"

#include <optional>

namespace qz::bench {

inline constexpr char kSetVariable[] = "QZ_BENCH_SET";

class RestoredSet {
public:
    RestoredSet(fixture::BackendKind kind, const QString& file, const QString& dbName)
    {
        server.emplace(kind);
        database::restoreAccountSet(server->masterInfo(), file, dbName);
        cs = server->connectionString(dbName);
        conn.open(cs);
        // A restore leaves no statistics until the server gathers them.
        conn.execute(QStringLiteral("ANALYZE"));
        readYear();
    }
    RestoredSet() : cs(qEnvironmentVariable(kSetVariable))
    {
        if (cs.isEmpty())
            throw Failure{QStringLiteral("no set named for the memory child")};
        conn.open(cs);
        readYear();
    }
    RestoredSet(const RestoredSet&) = delete;
    RestoredSet& operator=(const RestoredSet&) = delete;

    // The environment a memory child opens this set with.
    QMap<QString, QString> childEnvironment() const { return {{QString::fromLatin1(kSetVariable), cs}}; }

    std::optional<fixture::TempServer> server;
    QString cs;
    db::Connection conn;
    int year = 0; // the first year with vouchers

private:
    void readYear()
    {
        year = conn.query(QStringLiteral("SELECT MIN(fYear) AS y FROM tblVoucher")).toInt(0, QStringLiteral("y"));
    }
};

} // namespace qz::bench
