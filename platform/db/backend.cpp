/*
 * Decides which backend serves a server name and reads declared column types into a kind and its
 * limits. A name for this computer leads to one shared SQLite backend, other names to a new
 * PostgreSQL backend. columnTypeOf builds on kindOfDeclaredType and adds the sizes that backup and
 * restore check values against. The step hook is state of the whole process: once set, backendStep
 * calls it until it is replaced.
 */
#include "platform/db/backend.h"
#include "platform/db/dberror.h"
#include "platform/db/pgbackend.h"
#include "platform/db/sqlitebackend.h"
#include "platform/os/os.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

namespace qz::db {

ColumnKind kindOfDeclaredType(const QString& declared)
{
    // Words are looked for anywhere in the type and the first hit wins, so the order of the tests
    // matters. "character varying(40)" passes the earlier tests and becomes Text through CHAR.
    const QString t = declared.toUpper();
    if (t.contains("INT"))
        return ColumnKind::Integer;
    if (t.contains("NUMERIC") || t.contains("DECIMAL"))
        return ColumnKind::Numeric;
    if (t.contains("REAL") || t.contains("DOUBLE") || t.contains("FLOAT"))
        return ColumnKind::Real;
    if (t.contains("TIMESTAMP") || t.contains("DATE") || t.contains("TIME"))
        return ColumnKind::DateTime;
    if (t.contains("BLOB") || t.contains("BYTEA"))
        return ColumnKind::Blob;
    if (t.contains("CHAR") || t.contains("TEXT") || t.contains("CLOB"))
        return ColumnKind::Text;
    return ColumnKind::Unknown;
}

ColumnType columnTypeOf(const QString& declared)
{
    ColumnType t;
    t.kind = kindOfDeclaredType(declared);
    const QString upper = declared.toUpper();
    // NUMERIC(18,6) captures 18 and 6. NUMERIC(18) leaves the second capture empty, which is read
    // as scale 0.
    static const QRegularExpression args(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    const auto m = args.match(upper);
    switch (t.kind) {
    case ColumnKind::Integer:
        if (upper.contains(QLatin1String("BIGINT")) || upper.contains(QLatin1String("INT8")))
            t.integerBytes = 8;
        else if (upper.contains(QLatin1String("SMALLINT")) || upper.contains(QLatin1String("INT2")))
            t.integerBytes = 2;
        else
            t.integerBytes = 4; // INTEGER, INT, INT4: 32 bits on PostgreSQL
        break;
    case ColumnKind::Numeric:
        if (m.hasMatch()) {
            t.precision = m.captured(1).toInt();
            t.scale = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
        }
        break;
    case ColumnKind::Text:
        // A length counts only for the CHAR types: VARCHAR(40) gives 40, while other text types
        // stay unbounded at -1.
        if (m.hasMatch() && (upper.contains(QLatin1String("CHAR"))))
            t.maxChars = m.captured(1).toInt();
        break;
    default:
        break;
    }
    return t;
}

bool isEmbeddedServer(const QString& server)
{
    // Blanks around the name don't matter, and the computer's name is compared without regard to
    // case.
    const QString s = server.trimmed();
    return s.isEmpty() || s == QLatin1String(".") || s.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0
        || s.compare(qz::os::computerName(), Qt::CaseInsensitive) == 0;
}

std::shared_ptr<Backend> backendFor(const QString& server)
{
    if (isEmbeddedServer(server)) {
        // Made on first use and then shared by all callers in the process, whereas each call for a
        // PostgreSQL server makes a new object.
        static const auto embedded = std::make_shared<SqliteBackend>();
        return embedded;
    }
    return std::make_shared<PgBackend>(server.trimmed());
}

QString embeddedDataDir()
{
    const QString over = qEnvironmentVariable("QZ_DATA_DIR");
    // A variable that is set but empty counts as not set.
    if (!over.isEmpty())
        return QDir::cleanPath(over);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Qz/server");
}

namespace {

BackendStepHook& stepHook()
{
    // Held inside the function, so it exists at the first call even when that comes from the
    // start-up code of another source file.
    static BackendStepHook hook;
    return hook;
}

} // namespace

void setBackendStepHook(BackendStepHook hook)
{
    stepHook() = std::move(hook);
}

void backendStep(const char* name)
{
    // Without a hook the function object is empty and the step does nothing.
    if (stepHook())
        stepHook()(QString::fromLatin1(name));
}

bool isPlainIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

} // namespace qz::db
