#pragma once
// How the benchmarks measure, alike in every program under bench/:
//
// - Runs: a case and its reference are each run the same number of times
//   (QZ_BENCH_RUNS, or the case's own default), in turn, ours first. The
//   first run is the cold one (what a user meets first after opening a set);
//   the best is the least of all runs. Both are reported: "<name>_cold_ms"
//   and "<name>_best_ms".
// - Ratios and goals: a ratio counter names the run it is taken on
//   ("x_ref_cold", "x_ref_best"); a goal names the counter it holds on and
//   its bound ("goal_x_ref_best_max" = 5: x_ref_best must be at most 5;
//   "_min" for a least value). "met" is 1 when every goal of the case holds.
//   A goal missed is a figure, not a failure.
// - Agreement: each case's result is checked against its reference's
//   (counter "agree"). A case whose result disagrees fails, and so does the
//   program (runBenchmarks answers 1), as does a case that fails for any
//   other reason than a missing server. QZ_BENCH_SPOIL=1 makes the cases
//   that support it spoil their own result before the check: the suite's
//   test that a disagreement does fail.
// - Memory: in a process of its own. The program is started again for one
//   case ("--qz-bench-child=NAME", see registerChild) through qz-bench-peak,
//   which reads the child's peak resident memory with wait4 when it ends; the
//   same child started for the set-up alone gives the base. Counters:
//   "peak_mib" (the child that did the set-up and the case), "base_mib"
//   (the set-up alone) and "case_mib" (their difference). Outside programs
//   (an engine's dump and restore tools) are measured the same way, so that
//   their figure is their own.
// - "load_avg": the machine's one-minute load average at the end of the case.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <sys/wait.h>

namespace qz::bench {

// ---- runs ----

// The number of runs of each case and of its reference: QZ_BENCH_RUNS, or
// the case's default.
inline int runCount(int byDefault)
{
    const int n = qEnvironmentVariableIntValue("QZ_BENCH_RUNS");
    return n > 0 ? n : byDefault;
}

struct Runs {
    int count = 0;
    double cold = 0; // seconds of the first run
    double best = 0; // seconds of the fastest run

    void add(double seconds)
    {
        best = count == 0 ? seconds : std::min(best, seconds);
        if (count == 0)
            cold = seconds;
        ++count;
    }
};

// Seconds one call of f takes.
template <class F>
double timeOnce(F&& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e9;
}

// f run n times, each timed.
template <class F>
Runs timeRuns(int n, F&& f)
{
    Runs r;
    for (int i = 0; i < n; ++i)
        r.add(timeOnce(f));
    return r;
}

// Ours and the reference, n runs each, in turn (ours first, so that its
// first run is the cold one and the reference never runs colder than ours).
struct RunPair {
    Runs ours;
    Runs ref;
};

template <class F, class G>
RunPair timePair(int n, F&& ours, G&& ref)
{
    RunPair p;
    for (int i = 0; i < n; ++i) {
        p.ours.add(timeOnce(ours));
        p.ref.add(timeOnce(ref));
    }
    return p;
}

// ---- counters ----

inline void putCounter(benchmark::State& state, const std::string& name, double value)
{
    state.counters[name] = value;
}

// "<name>_cold_ms" and "<name>_best_ms".
inline void putRuns(benchmark::State& state, const std::string& name, const Runs& r)
{
    putCounter(state, name + "_cold_ms", r.cold * 1000);
    putCounter(state, name + "_best_ms", r.best * 1000);
}

// "<name>_cold" and "<name>_best": ours ÷ the reference, run for run.
inline void putRatios(benchmark::State& state, const std::string& name, const Runs& ours, const Runs& ref)
{
    putCounter(state, name + "_cold", ref.cold > 0 ? ours.cold / ref.cold : 0);
    putCounter(state, name + "_best", ref.best > 0 ? ours.best / ref.best : 0);
}

// "<name>_cold_per_s" and "<name>_best_per_s": items ÷ seconds of the run.
inline void putRates(benchmark::State& state, const std::string& name, double items, const Runs& r)
{
    putCounter(state, name + "_cold_per_s", r.cold > 0 ? items / r.cold : 0);
    putCounter(state, name + "_best_per_s", r.best > 0 ? items / r.best : 0);
}

enum class Bound { Max, Min };

// The goal that counter `on` (already written) is at most (Max) or at least
// (Min) `limit`: writes "goal_<on>_max" or "goal_<on>_min" and folds the
// outcome into "met". Answers whether it holds.
inline bool putGoal(benchmark::State& state, const std::string& on, Bound bound, double limit)
{
    const auto found = state.counters.find(on);
    const double value = found == state.counters.end() ? std::numeric_limits<double>::quiet_NaN()
                                                        : double(found->second.value);
    const bool holds = bound == Bound::Max ? value <= limit : value >= limit;
    putCounter(state, "goal_" + on + (bound == Bound::Max ? "_max" : "_min"), limit);
    const auto met = state.counters.find("met");
    const bool before = met == state.counters.end() || met->second.value != 0;
    putCounter(state, "met", before && holds ? 1 : 0);
    return holds;
}

// The machine's one-minute load average.
inline double loadAverage()
{
    double load = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = 0;
        std::fclose(f);
    }
    return load;
}

inline void putLoad(benchmark::State& state)
{
    putCounter(state, "load_avg", loadAverage());
}

// ---- failures and agreement ----

inline int& failureCount()
{
    static int n = 0;
    return n;
}

// The case failed: reported as its error, and the program ends with 1.
inline void fail(benchmark::State& state, const QString& why)
{
    ++failureCount();
    std::fprintf(stderr, "FAILED: %s\n", why.toUtf8().constData());
    if (!state.error_occurred())
        state.SkipWithError(why.toStdString().c_str());
}

// The case cannot run here (no server named): reported, not a failure.
inline void skip(benchmark::State& state, const QString& why)
{
    if (!state.error_occurred())
        state.SkipWithError(why.toStdString().c_str());
}

// The check of the case's result against its reference's: "agree" 1, or 0
// and the case failed with why.
inline bool checkAgree(benchmark::State& state, bool same, const QString& why = {})
{
    putCounter(state, "agree", same ? 1 : 0);
    if (!same)
        fail(state, QStringLiteral("the result disagrees with its reference: ") + why);
    return same;
}

// QZ_BENCH_SPOIL=1: the case spoils its result before the check.
inline bool spoilRequested()
{
    return qEnvironmentVariableIntValue("QZ_BENCH_SPOIL") == 1;
}

// Runs the benchmarks named on the command line; answers the program's exit
// code: 1 when a case failed.
inline int runBenchmarks(int* argc, char** argv)
{
    benchmark::Initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (failureCount() > 0) {
        std::fprintf(stderr, "%d benchmark case(s) failed\n", failureCount());
        return 1;
    }
    return 0;
}

// ---- peak memory of a process of its own ----

struct Peak {
    qint64 kb = -1;  // peak resident memory, kB; -1 when it could not be read
    int exitCode = -1;
    bool ok() const { return kb >= 0 && exitCode == 0; }
    double mib() const { return double(kb) / 1024.0; }
};

// qz-bench-peak: beside this program, or in QZ_PROGRAM_DIR (the tests).
inline QString peakLauncher()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/qz-bench-peak");
    if (QFile::exists(beside))
        return beside;
    return qEnvironmentVariable("QZ_PROGRAM_DIR") + QStringLiteral("/qz-bench-peak");
}

// Runs program through qz-bench-peak, with this process's environment plus
// env, its output going to ours. Answers its own peak and exit code.
inline Peak peakOf(const QString& program, const QStringList& args, const QMap<QString, QString>& env = {})
{
    Peak out;
    QTemporaryDir dir;
    if (!dir.isValid())
        return out;
    const QString result = dir.filePath(QStringLiteral("peak"));
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        e.insert(it.key(), it.value());
    p.setProcessEnvironment(e);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(peakLauncher(), QStringList{result, program} + args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit)
        return out;
    QFile f(result);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QList<QByteArray> fields = f.read(64).trimmed().split(' ');
    bool kbOk = false, statusOk = false;
    const qint64 kb = fields.value(0).toLongLong(&kbOk);
    const int status = fields.value(1).toInt(&statusOk);
    if (!kbOk || !statusOk)
        return out;
    out.kb = kb;
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return out;
}

// A case run in a child process: args as the parent gave them; base true
// when the child is to do the set-up alone (open what the case opens, read
// what it reads before it starts) and not the case. Answers the child's exit
// code: 0 when its work was done.
struct ChildRun {
    QStringList args;
    bool base = false;
};
using ChildCase = std::function<int(const ChildRun&)>;

inline QMap<QString, ChildCase>& childCases()
{
    static QMap<QString, ChildCase> cases;
    return cases;
}

// Registers the child case NAME (at start-up, before runChildIfAsked).
inline bool registerChild(const QString& name, ChildCase run)
{
    childCases().insert(name, std::move(run));
    return true;
}

// In main, once the application object exists: when this process was
// started for a child case, runs it and answers its exit code.
inline std::optional<int> runChildIfAsked(int argc, char** argv)
{
    static const char kFlag[] = "--qz-bench-child=";
    if (argc < 2 || std::strncmp(argv[1], kFlag, sizeof kFlag - 1) != 0)
        return std::nullopt;
    const QString name = QString::fromUtf8(argv[1] + sizeof kFlag - 1);
    ChildRun run;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--qz-bench-base") == 0)
            run.base = true;
        else
            run.args << QString::fromUtf8(argv[i]);
    }
    const auto found = childCases().constFind(name);
    if (found == childCases().constEnd()) {
        std::fprintf(stderr, "no child case %s\n", qPrintable(name));
        return 2;
    }
    try {
        return (*found)(run);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "child case %s: %s\n", qPrintable(name), e.what());
    } catch (...) {
        std::fprintf(stderr, "child case %s failed\n", qPrintable(name));
    }
    return 1;
}

// The peak of this program started for the child case NAME (base: for its
// set-up alone), with this process's environment plus env. A secret the
// child needs (a connection string with a password) goes in env, never in
// args, which every user of the machine can read.
inline Peak childPeak(const QString& name, const QStringList& args, const QMap<QString, QString>& env = {},
                      bool base = false)
{
    QStringList all{QStringLiteral("--qz-bench-child=") + name};
    all += args;
    if (base)
        all << QStringLiteral("--qz-bench-base");
    return peakOf(QCoreApplication::applicationFilePath(), all, env);
}

struct ChildMemory {
    Peak peak; // set-up and the case
    Peak base; // set-up alone
    bool ok() const { return peak.ok() && base.ok(); }
};

// Child case NAME run twice, for its set-up and the case and for its set-up
// alone.
inline ChildMemory childMemory(const QString& name, const QStringList& args, const QMap<QString, QString>& env = {})
{
    ChildMemory m;
    m.base = childPeak(name, args, env, true);
    m.peak = childPeak(name, args, env, false);
    return m;
}

// "peak_mib", "base_mib", "case_mib"; a child that failed fails the case.
inline bool putChildMemory(benchmark::State& state, const ChildMemory& m, const std::string& prefix = {})
{
    if (!m.ok()) {
        fail(state, QStringLiteral("the memory child failed (exit %1, %2)").arg(m.peak.exitCode).arg(m.base.exitCode));
        return false;
    }
    putCounter(state, prefix + "peak_mib", m.peak.mib());
    putCounter(state, prefix + "base_mib", m.base.mib());
    putCounter(state, prefix + "case_mib", m.peak.mib() - m.base.mib());
    return true;
}

} // namespace qz::bench
