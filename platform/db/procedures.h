#pragma once
// Server procedures written in C++ and called by name, standing in for the
// stored procedures of an account set or of the server's catalogue database.
#include "platform/db/recordset.h"

#include <QMap>
#include <QPair>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

namespace qz::db {

class Connection;

struct ProcParam {
    QString name;        // "@dbName"
    bool output = false; // output parameters are not passed by callers
};

// What a procedure answers.
struct ProcResult {
    std::optional<qint64> returnValue;
    QVector<QPair<QString, QVariant>> outputs; // output parameters in declaration order
    QVector<Recordset> resultSets;

    QVariant output(const QString& name) const;
    void setOutput(const QString& name, const QVariant& v);
};

enum class ProcScope { AccountSet, Master };

struct ProcSignature {
    QString name;
    QVector<ProcParam> params;
    bool hasReturn = false;
    ProcScope scope = ProcScope::AccountSet;
    // False for procedures that create or drop databases: they run outside any
    // transaction and make their own work atomic.
    bool transactional = true;

    int inputCount() const;
};

// The inputs arrive in declaration order of the input parameters; missing
// trailing inputs are NULL so the procedure applies its defaults.
using ProcFunction = std::function<ProcResult(Connection&, const QVariantList& inputs)>;

// Receives the rows of a procedure's first record set one at a time, as the
// procedure makes them, so that a long result never lies in memory whole.
class RecordSink {
public:
    virtual ~RecordSink();
    // Once, before the first row.
    virtual void columns(const QStringList& names, const QVector<ColumnKind>& kinds) = 0;
    virtual void row(QVector<QVariant>&& values) = 0;
};

// A procedure that hands the rows of its one record set to a sink as it
// makes them; it answers the rest of its result (no record set).
using ProcStreamFunction = std::function<ProcResult(Connection&, const QVariantList& inputs, RecordSink& sink)>;

class ProcedureRegistry {
public:
    static ProcedureRegistry& global();
    void add(ProcSignature sig, ProcFunction fn);
    // A streaming procedure; called without a sink, its rows are gathered
    // into the answer's first record set.
    void addStreaming(ProcSignature sig, ProcStreamFunction fn);
    // Case-insensitive, as the server would find it; nullptr when unknown.
    const ProcSignature* find(const QString& name) const;
    ProcFunction function(const QString& name) const;
    // Empty for a procedure that does not stream.
    ProcStreamFunction streamFunction(const QString& name) const;
    QStringList names() const;
private:
    struct Entry { ProcSignature sig; ProcFunction fn; ProcStreamFunction stream; };
    QMap<QString, Entry> entries_;
};

} // namespace qz::db
