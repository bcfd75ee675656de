#pragma once
// Scalar functions of a database, written in C++ for a server that cannot
// keep functions of its own. PostgreSQL keeps them: the schema declares them
// with CREATE FUNCTION. The embedded store keeps none: it installs every
// function registered here on each connection it opens, under the same name,
// and passes over the schema's declaration of a registered function.
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

namespace qz::db {

// Runs one read statement, with bound parameters, on the connection that
// called the function; answers its rows. Throws DbError.
using ReadRows = std::function<QVector<QVariantList>(const QString& sql, const QVariantList& params)>;

struct ScalarFunction {
    QString name;     // as SQL calls it (case-insensitive)
    int argCount = 1; // the number of arguments it takes
    // The value for the arguments (SQL NULL is a null QVariant; answer one
    // for NULL). Throws DbError, which fails the calling statement.
    std::function<QVariant(const QVariantList& args, const ReadRows& read)> fn;
};

class FunctionRegistry {
public:
    static FunctionRegistry& global();
    void add(ScalarFunction f);
    // Case-insensitive; nullptr when unknown.
    const ScalarFunction* find(const QString& name) const;
    const QVector<ScalarFunction>& all() const { return functions_; }
private:
    QVector<ScalarFunction> functions_;
};

// The name a "CREATE FUNCTION name(...)" or "CREATE AGGREGATE name(...)"
// statement declares, or an empty text for any other statement.
QString declaredFunctionName(const QString& statement);

} // namespace qz::db
