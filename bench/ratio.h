#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Runs a program's benchmarks through Google Benchmark and prints one line comparing a case with its
// baseline, both measured in this process: "ratio <name>: X.XX (limit Y)". The limit is reported, not
// enforced: a ratio past it only adds a marker to the line.
namespace benchratio {

// Every case and baseline runs this many times; the ratio uses the medians.
inline constexpr int kRepetitions = 5;

enum class Compare {
    TimeRatio,        // case time / baseline time; at most the limit
    ThroughputRatio,  // case items per second / baseline items per second; at least the limit
};

struct RatioCheck {
    std::string name;
    std::string caseBenchmark;  // function names as registered with BENCHMARK
    std::string baselineBenchmark;
    double limit;
    Compare compare;
};

// Applies the repetitions whose medians the ratio reads: BENCHMARK(f)->Apply(benchratio::repeated).
inline void repeated(benchmark::internal::Benchmark* bench) {
    bench->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}

// The console table, plus each benchmark's median real time per iteration in seconds.
class MedianReporter final : public benchmark::ConsoleReporter {
  public:
    MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) keep(run);
    }

    std::optional<double> seconds(const std::string& benchmark) const {
        const auto found = seconds_.find(benchmark);
        return found == seconds_.end() ? std::nullopt : std::optional(found->second);
    }
    bool anyError() const { return anyError_; }

  private:
    void keep(const Run& run) {
        if (run.error_occurred) {
            anyError_ = true;
            return;
        }
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
        if (median || single) {
            const auto& name = run.run_name;
            seconds_[name.args.empty() ? name.function_name : name.function_name + "/" + name.args] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    std::map<std::string, double> seconds_;
    bool anyError_ = false;
};

inline std::string formatLimit(double limit) {
    std::ostringstream out;
    out << limit;
    return out.str();
}

// Prints the ratio line; false when either side was not measured.
inline bool printRatio(const MedianReporter& reporter, const RatioCheck& check) {
    const auto caseSeconds = reporter.seconds(check.caseBenchmark);
    const auto baselineSeconds = reporter.seconds(check.baselineBenchmark);
    const std::string limit = formatLimit(check.limit);
    if (!caseSeconds || !baselineSeconds || *caseSeconds <= 0 || *baselineSeconds <= 0) {
        std::cout << "ratio " << check.name << ": not measured (limit " << limit << ")\n";
        return false;
    }
    const bool byTime = check.compare == Compare::TimeRatio;
    const double ratio = byTime ? *caseSeconds / *baselineSeconds : *baselineSeconds / *caseSeconds;
    std::ostringstream line;
    line << "ratio " << check.name << ": " << std::fixed << std::setprecision(2) << ratio << " (limit "
         << limit << ")";
    if (byTime && ratio > check.limit) line << " ABOVE LIMIT";
    if (!byTime && ratio < check.limit) line << " BELOW LIMIT";
    std::cout << line.str() << '\n';
    return true;
}

// The body of a benchmark program's main(). Exits non-zero only when a benchmark failed or a
// command-line flag is unknown; a ratio past its limit still exits 0.
inline int runWithRatios(int argc, char** argv, const std::vector<RatioCheck>& checks) {
    // Repetitions of the case and its baseline alternate in random order, so a stretch of load from
    // elsewhere on the machine falls on both; the flag given on the command line still wins.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args{argv[0], interleave};
    args.insert(args.end(), argv + 1, argv + argc);
    args.push_back(nullptr);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const RatioCheck& check : checks) printRatio(reporter, check);
    return reporter.anyError() ? 1 : 0;
}

inline int runWithRatio(int argc, char** argv, const RatioCheck& check) {
    return runWithRatios(argc, argv, {check});
}

}  // namespace benchratio
