#include "platform/db/pgsession.h"
#include "platform/db/dberror.h"
#include "platform/db/pgsessioncopy.h"
#include "platform/db/pgsessionresult.h"
#include "platform/db/pgsessionvalues.h"
#include "platform/db/statementcache.h"
#include "platform/db/textlimits.h"

#include <cstring>
#include <libpq-fe.h>
#include <poll.h>

namespace qz::db {

namespace {

using pg::drain;
using pg::plainDecimal;
using pg::errorOf;
using pg::numberedPlaceholders;
using pg::OwnedResult;
using pg::Params;
using pg::readValue;
using pg::ResultHolder;
using pg::sqlState;
using pg::succeeded;

constexpr int kCachedStatements = 100;
constexpr int kDeallocateBatch = 16;

class PgCursor : public Cursor {
public:
    // A whole result (stream false) or the first result of single-row mode.
    PgCursor(PGconn* conn, PGresult* first, bool stream, QString sql)
        : conn_(conn), current_(first), stream_(stream), sql_(std::move(sql))
    {
        columns_ = PQnfields(current_);
        for (int c = 0; c < columns_; ++c) {
            names_ << QString::fromUtf8(PQfname(current_, c));
            types_.push_back(PQftype(current_, c));
        }
        rows_ = PQntuples(current_);
        pendingFirst_ = stream_ && rows_ > 0;
        if (stream_ && PQresultStatus(current_) != PGRES_SINGLE_TUPLE)
            ended_ = true;
    }
    ~PgCursor() override
    {
        PQclear(current_);
        if (stream_)
            drain(conn_);
    }
    int columnCount() const override { return columns_; }
    QString columnName(int c) const override { return names_.value(c); }
    ColumnKind columnKind(int c) const override { return pgColumnKind(types_[c]); }
    bool next() override
    {
        if (!stream_)
            return ++row_ < rows_;
        if (pendingFirst_) {
            pendingFirst_ = false;
            row_ = 0;
            return true;
        }
        if (ended_)
            return false;
        PQclear(current_);
        current_ = PQgetResult(conn_);
        const auto status = PQresultStatus(current_);
        if (current_ && status == PGRES_SINGLE_TUPLE) {
            row_ = 0;
            return true;
        }
        ended_ = true;
        if (!current_ || status == PGRES_TUPLES_OK) {
            drain(conn_);
            return false;
        }
        const QString text = errorOf(conn_, current_);
        const QByteArray state = sqlState(current_);
        drain(conn_);
        throw statementError(text, sql_).withState(state);
    }
    QVariant value(int c) const override
    {
        if (c < 0 || c >= columns_ || row_ < 0)
            return {};
        if (PQgetisnull(current_, row_, c))
            return {};
        return readValue(PQgetvalue(current_, row_, c), PQgetlength(current_, row_, c), types_[c]);
    }
    Decimal decimal(int c) const override
    {
        if (c >= 0 && c < columns_ && row_ >= 0 && !PQgetisnull(current_, row_, c))
            if (const auto d = plainDecimal(PQgetvalue(current_, row_, c), PQgetlength(current_, row_, c), types_[c]))
                return *d;
        return Cursor::decimal(c);
    }
    qint64 valueBytes(int c) const override
    {
        if (c < 0 || c >= columns_ || row_ < 0 || row_ >= PQntuples(current_))
            return 0;
        return PQgetlength(current_, row_, c);
    }
    void cancel() override
    {
        if (!stream_ || ended_)
            return;
        // The server ends the statement; what it sent before is thrown away
        // when the cursor drains.
        if (PGcancel* c = PQgetCancel(conn_)) {
            char error[256];
            PQcancel(c, error, sizeof error);
            PQfreeCancel(c);
        }
    }

private:
    PGconn* conn_;
    PGresult* current_;
    bool stream_;
    QString sql_;
    int columns_ = 0;
    QStringList names_;
    std::vector<unsigned> types_;
    int rows_ = 0;
    int row_ = -1;
    bool pendingFirst_ = false;
    bool ended_ = false;
};

class PgSession : public Session {
public:
    explicit PgSession(PGconn* conn)
        : conn_(conn), cache_(kCachedStatements, [this](QByteArray& name) {
              if (!forgetting_)
                  retired_.push_back(name);
          })
    {
    }
    ~PgSession() override { release(); }

    void executeLater(const QString& sql) override { later_.push_back(sql); }

    void runAll(const QVector<Step>& steps, const std::function<void(int, Cursor&)>& each) override
    {
        std::vector<OwnedResult> results = pipeline(steps);
        for (int i = 0; i < steps.size(); ++i) {
            if (!steps[i].rows)
                continue;
            PgCursor cursor(conn_, results[i].release(), false, steps[i].sql);
            each(i, cursor);
        }
        results.clear();
        retireStatements();
    }

    int execute(const QString& sql, const QVariantList& params) override
    {
        ResultHolder r{run(sql, params)};
        const char* tuples = PQcmdTuples(r.r);
        const int n = tuples && *tuples ? std::atoi(tuples) : 0;
        retireStatements();
        return n;
    }

    std::unique_ptr<Cursor> select(const QString& sql, const QVariantList& params, bool stream) override
    {
        if (!stream)
            return std::make_unique<PgCursor>(conn_, run(sql, params), false, sql);
        sendLater();
        const Params p(params);
        const QByteArray text = params.isEmpty() ? sql.toUtf8() : numberedPlaceholders(sql);
        if (!PQsendQueryParams(conn_, text.constData(), p.count(), nullptr, p.data(), nullptr, nullptr, 0))
            throw statementError(errorOf(conn_, nullptr), sql);
        PQsetSingleRowMode(conn_);
        PGresult* first = PQgetResult(conn_);
        if (!succeeded(first)) {
            const QString t = errorOf(conn_, first);
            const QByteArray state = sqlState(first);
            PQclear(first);
            drain(conn_);
            throw failure(t, state, sql, params);
        }
        return std::make_unique<PgCursor>(conn_, first, true, sql);
    }

    void commit() override
    {
        ResultHolder r;
        if (later_.empty()) {
            r.r = PQexec(conn_, "COMMIT");
        } else {
            try {
                r.r = pipeline({Step{QStringLiteral("COMMIT"), {}, false}})[0].release();
            } catch (...) {
                // A statement sent with the COMMIT failed: the COMMIT did
                // not run, and the transaction ends here.
                if (PQtransactionStatus(conn_) != PQTRANS_IDLE)
                    PQclear(PQexec(conn_, "ROLLBACK"));
                throw;
            }
        }
        if (PQresultStatus(r.r) != PGRES_COMMAND_OK)
            throw statementError(errorOf(conn_, r.r), QStringLiteral("COMMIT"));
        // A transaction the server has already rolled back after a failed
        // statement answers COMMIT with ROLLBACK.
        if (qstrcmp(PQcmdStatus(r.r), "ROLLBACK") == 0)
            throw statementError(QStringLiteral("事务中有语句失败，服务器已回滚该事务，没有提交。"), QStringLiteral("COMMIT"));
        retireStatements();
    }

    void rollback() override
    {
        later_.clear(); // nothing of them is wanted any more
        ResultHolder r{PQexec(conn_, "ROLLBACK")};
        if (PQresultStatus(r.r) != PGRES_COMMAND_OK)
            throw statementError(errorOf(conn_, r.r), QStringLiteral("ROLLBACK"));
        retireStatements();
    }

    void exportRows(const QString& table, const QVector<ColumnDef>& columns, RowSink& sink) override
    {
        sendLater();
        pg::copyRowsOut(conn_, table, columns, sink);
    }

    std::unique_ptr<RowLoader> loader(const QString& table, const QVector<ColumnDef>& columns) override
    {
        sendLater();
        return pg::copyRowsIn(conn_, table, columns);
    }

    bool reusable() override
    {
        if (!later_.empty() || PQstatus(conn_) != CONNECTION_OK || PQtransactionStatus(conn_) != PQTRANS_IDLE)
            return false;
        // An idle session hears nothing from the server unless it is being
        // ended (a restart, a terminated backend): anything waiting to be
        // read, or a closed socket, and it is not used again.
        pollfd p{PQsocket(conn_), POLLIN, 0};
        return p.fd >= 0 && ::poll(&p, 1, 0) == 0;
    }

    void release() override
    {
        later_.clear();
        cache_.clear();
        retired_.clear(); // they go with the connection
    }

private:
    // Runs one statement and answers its whole result; statements with
    // parameters run prepared, prepared once per text.
    PGresult* run(const QString& sql, const QVariantList& params)
    {
        if (!later_.empty())
            return pipeline({Step{sql, params, true}})[0].release();
        const Params p(params);
        if (params.isEmpty() || !isPreparable(sql)) {
            const QByteArray text = params.isEmpty() ? sql.toUtf8() : numberedPlaceholders(sql);
            return check(PQexecParams(conn_, text.constData(), p.count(), nullptr, p.data(), nullptr, nullptr, 0), sql,
                         params);
        }
        for (int attempt = 0;; ++attempt) {
            const QByteArray name = prepared(sql);
            PGresult* r = PQexecPrepared(conn_, name.constData(), p.count(), p.data(), nullptr, nullptr, 0);
            // A table changed under a kept statement: outside a transaction
            // it is prepared again once.
            if (attempt == 0 && !succeeded(r) && sqlState(r) == "0A000"
                && PQtransactionStatus(conn_) == PQTRANS_IDLE) {
                PQclear(r);
                cache_.remove(sql);
                continue;
            }
            return check(r, sql, params);
        }
    }

    // Sends the statements kept for later, if any, on their own.
    void sendLater()
    {
        if (!later_.empty())
            pipeline({});
    }

    // Sends the statements kept for later and then the steps as one
    // pipeline (one round trip), statements with parameters prepared once
    // per text as run() prepares them; answers the steps' results. The first
    // failure throws once every answer has been read: the server skips what
    // follows it.
    std::vector<OwnedResult> pipeline(const QVector<Step>& steps)
    {
        struct Sent {
            int step = -1;        // -1: a statement kept for later
            bool prepare = false; // the preparation of the step's statement
            QString sql;
        };
        std::vector<Sent> sent;
        auto sendFailed = [&](const QString& sql) {
            const QString text = errorOf(conn_, nullptr);
            PQexitPipelineMode(conn_);
            return statementError(text, sql);
        };
        if (PQenterPipelineMode(conn_) != 1)
            throw statementError(errorOf(conn_, nullptr), steps.isEmpty() ? QString() : steps[0].sql);
        const std::vector<QString> later = std::move(later_);
        later_.clear();
        for (const QString& t : later) {
            if (PQsendQueryParams(conn_, t.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) != 1)
                throw sendFailed(t);
            sent.push_back({-1, false, t});
        }
        for (int i = 0; i < steps.size(); ++i) {
            const Step& st = steps[i];
            const Params p(st.params);
            if (st.params.isEmpty() || !isPreparable(st.sql)) {
                const QByteArray text = st.params.isEmpty() ? st.sql.toUtf8() : numberedPlaceholders(st.sql);
                if (PQsendQueryParams(conn_, text.constData(), p.count(), nullptr, p.data(), nullptr, nullptr, 0) != 1)
                    throw sendFailed(st.sql);
                sent.push_back({i, false, st.sql});
                continue;
            }
            QByteArray name;
            if (QByteArray* known = cache_.find(st.sql)) {
                name = *known;
            } else {
                name = "qz_s" + QByteArray::number(++counter_);
                if (PQsendPrepare(conn_, name.constData(), numberedPlaceholders(st.sql).constData(), 0, nullptr) != 1)
                    throw sendFailed(st.sql);
                sent.push_back({i, true, st.sql});
                cache_.insert(st.sql, name);
            }
            if (PQsendQueryPrepared(conn_, name.constData(), p.count(), p.data(), nullptr, nullptr, 0) != 1)
                throw sendFailed(st.sql);
            sent.push_back({i, false, st.sql});
        }
        if (PQpipelineSync(conn_) != 1)
            throw sendFailed(steps.isEmpty() ? QString() : steps[0].sql);

        std::vector<OwnedResult> out(steps.size());
        QString error, errorSql;
        QByteArray errorState;
        int errorStep = -1;
        bool failed = false;
        for (const Sent& s : sent) {
            OwnedResult r(PQgetResult(conn_));
            if (!r) { // the connection broke
                failed = true;
                error = errorOf(conn_, nullptr);
                errorSql = s.sql;
                break;
            }
            while (PGresult* extra = PQgetResult(conn_))
                PQclear(extra);
            const bool ok = succeeded(r.get());
            if (s.prepare && !ok)
                forget(s.sql); // not prepared on the server
            if (!ok && !failed) {
                failed = true;
                error = errorOf(conn_, r.get());
                errorState = sqlState(r.get());
                errorStep = s.step;
                errorSql = s.sql;
            }
            if (ok && s.step >= 0 && !s.prepare)
                out[s.step] = std::move(r);
        }
        // The end of the pipeline.
        while (PGresult* r = PQgetResult(conn_)) {
            const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            PQclear(r);
            if (sync)
                break;
        }
        PQexitPipelineMode(conn_);
        if (failed)
            throw failure(error, errorState, errorSql, errorStep >= 0 ? steps[errorStep].params : QVariantList());
        return out;
    }

    // Drops a statement from the cache that the server does not hold.
    void forget(const QString& sql)
    {
        forgetting_ = true;
        cache_.remove(sql);
        forgetting_ = false;
    }

    // The error of a failed statement; a text too long for its column names
    // the column (textlimits.h).
    DbError failure(const QString& text, const QByteArray& state, const QString& sql, const QVariantList& params)
    {
        if (state == kTextTooLongState)
            return textTooLongError(text, sql, params, [this](const QString& table) { return textLengths(table); });
        return statementError(text, sql).withState(state);
    }

    // The declared lengths of a table's VARCHAR(n) and CHAR(n) columns, by
    // lower-case name: read on this connection when it is idle, else on one
    // of its own with the same login (the failure that asks has aborted this
    // one's transaction). Empty when they cannot be read.
    QHash<QString, int> textLengths(const QString& table)
    {
        QHash<QString, int> out;
        PGconn* conn = conn_;
        PGconn* own = nullptr;
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE || PQpipelineStatus(conn_) != PQ_PIPELINE_OFF) {
            PQconninfoOption* options = PQconninfo(conn_);
            std::vector<const char*> keys, values;
            for (PQconninfoOption* o = options; o && o->keyword; ++o)
                if (o->val && *o->val) {
                    keys.push_back(o->keyword);
                    values.push_back(o->val);
                }
            keys.push_back(nullptr);
            values.push_back(nullptr);
            own = PQconnectdbParams(keys.data(), values.data(), 0);
            PQconninfoFree(options);
            if (PQstatus(own) != CONNECTION_OK) {
                PQfinish(own);
                return out;
            }
            conn = own;
        }
        const QByteArray name = table.toUtf8();
        const char* param[] = {name.constData()};
        ResultHolder r{PQexecParams(conn,
                                    "SELECT lower(a.attname), a.atttypmod - 4 FROM pg_attribute a "
                                    "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                                    "WHERE n.nspname = current_schema() AND lower(c.relname) = lower($1) "
                                    "AND a.atttypid IN ('varchar'::regtype, 'bpchar'::regtype) AND a.atttypmod > 4 "
                                    "AND a.attnum > 0 AND NOT a.attisdropped",
                                    1, nullptr, param, nullptr, nullptr, 0)};
        if (PQresultStatus(r.r) == PGRES_TUPLES_OK)
            for (int i = 0; i < PQntuples(r.r); ++i)
                out.insert(QString::fromUtf8(PQgetvalue(r.r, i, 0)), std::atoi(PQgetvalue(r.r, i, 1)));
        if (own)
            PQfinish(own);
        return out;
    }

    PGresult* check(PGresult* r, const QString& sql, const QVariantList& params)
    {
        if (succeeded(r))
            return r;
        const QString text = errorOf(conn_, r);
        const QByteArray state = sqlState(r);
        PQclear(r);
        throw failure(text, state, sql, params);
    }

    QByteArray prepared(const QString& sql)
    {
        if (QByteArray* name = cache_.find(sql))
            return *name;
        const QByteArray name = "qz_s" + QByteArray::number(++counter_);
        ResultHolder r{PQprepare(conn_, name.constData(), numberedPlaceholders(sql).constData(), 0, nullptr)};
        if (PQresultStatus(r.r) != PGRES_COMMAND_OK)
            throw statementError(errorOf(conn_, r.r), sql);
        return *cache_.insert(sql, name);
    }

    // Statements that left the cache are closed on the server in batches,
    // between transactions (a failure there must not break a caller's
    // transaction).
    void retireStatements()
    {
        if (int(retired_.size()) < kDeallocateBatch || !later_.empty() || PQtransactionStatus(conn_) != PQTRANS_IDLE)
            return;
        QByteArray text;
        for (const QByteArray& n : retired_)
            text += "DEALLOCATE " + n + ";";
        retired_.clear();
        PQclear(PQexec(conn_, text.constData()));
    }

    PGconn* conn_;
    StatementCache<QByteArray> cache_;
    std::vector<QByteArray> retired_;
    std::vector<QString> later_; // statements sent with the next one (executeLater)
    bool forgetting_ = false;
    quint64 counter_ = 0;
};

} // namespace

std::unique_ptr<Session> makePgSession(PGconn* conn)
{
    return std::make_unique<PgSession>(conn);
}

} // namespace qz::db
