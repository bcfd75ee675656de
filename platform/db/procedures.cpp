/*
 * Keeps procedures in a map under their lower-case names and reads and writes their output values
 * without regard to case. Each entry holds a plain function, and a streaming procedure also keeps
 * its own form beside a wrapper that gathers its rows. Callers can therefore run any registered
 * procedure through function() and use streamFunction() when they have a sink.
 */
#include "platform/db/procedures.h"

namespace qz::db {

QVariant ProcResult::output(const QString& name) const
{
    for (const auto& [n, v] : outputs)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

void ProcResult::setOutput(const QString& name, const QVariant& v)
{
    for (auto& [n, old] : outputs)
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            // A known name keeps its place and its first spelling; only the value changes.
            old = v;
            return;
        }
    outputs.append({name, v});
}

int ProcSignature::inputCount() const
{
    int n = 0;
    for (const auto& p : params)
        n += p.output ? 0 : 1;
    return n;
}

ProcedureRegistry& ProcedureRegistry::global()
{
    static ProcedureRegistry r;
    return r;
}

RecordSink::~RecordSink() = default;

namespace {

// Gathers streamed rows into a record set.
class GatherRows final : public RecordSink {
public:
    void columns(const QStringList& names, const QVector<ColumnKind>& kinds) override { rs = Recordset(names, kinds); }
    void row(QVector<QVariant>&& values) override { rs.appendRow(std::move(values)); }
    Recordset rs;
};

} // namespace

void ProcedureRegistry::add(ProcSignature sig, ProcFunction fn)
{
    // Taken before sig is moved from, which may leave its name empty. A name registered again
    // replaces the earlier entry.
    const QString key = sig.name.toLower();
    entries_.insert(key, Entry{std::move(sig), std::move(fn), {}});
}

void ProcedureRegistry::addStreaming(ProcSignature sig, ProcStreamFunction fn)
{
    ProcFunction gathered = [fn](Connection& c, const QVariantList& inputs) {
        GatherRows sink;
        ProcResult r = fn(c, inputs, sink);
        // Put in front, so the streamed rows come first even if the procedure answered sets of its
        // own.
        r.resultSets.prepend(std::move(sink.rs));
        return r;
    };
    const QString key = sig.name.toLower();
    entries_.insert(key, Entry{std::move(sig), std::move(gathered), std::move(fn)});
}

// The pointer leads into the registry's own entry, so the caller must not free it.
const ProcSignature* ProcedureRegistry::find(const QString& name) const
{
    auto it = entries_.constFind(name.trimmed().toLower());
    return it == entries_.constEnd() ? nullptr : &it->sig;
}

ProcFunction ProcedureRegistry::function(const QString& name) const
{
    auto it = entries_.constFind(name.trimmed().toLower());
    return it == entries_.constEnd() ? ProcFunction() : it->fn;
}

ProcStreamFunction ProcedureRegistry::streamFunction(const QString& name) const
{
    auto it = entries_.constFind(name.trimmed().toLower());
    return it == entries_.constEnd() ? ProcStreamFunction() : it->stream;
}

QStringList ProcedureRegistry::names() const
{
    // Names keep their registered spelling but come in the order of the lower-case keys.
    QStringList out;
    for (const auto& e : entries_)
        out << e.sig.name;
    return out;
}

} // namespace qz::db
