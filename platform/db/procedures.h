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

class ProcedureRegistry {
public:
    static ProcedureRegistry& global();
    void add(ProcSignature sig, ProcFunction fn);
    // Case-insensitive, as the server would find it; nullptr when unknown.
    const ProcSignature* find(const QString& name) const;
    ProcFunction function(const QString& name) const;
    QStringList names() const;
private:
    struct Entry { ProcSignature sig; ProcFunction fn; };
    QMap<QString, Entry> entries_;
};

} // namespace qz::db
