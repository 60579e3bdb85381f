/*
 * Collects times per iteration and counters as benchmarks finish, then prints one line per
 * registered goal after the usual console report. Goals have to be registered before run(), which
 * hands this object to the library; the library calls ReportRuns with results and Finalize at the
 * end. Names join the two sides: a goal finds its result only if its name equals the recorded
 * function name plus any arguments.
 */
#include "bench/ratioreporter.h"

#include <unistd.h>

#include <cstdio>

// Colour codes are used only when stdout is a terminal; redirected output keeps the tabular layout
// without them.
RatioReporter::RatioReporter()
    : ConsoleReporter(::isatty(::fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

void RatioReporter::compare(std::string what, std::string measured, std::string baseline,
                            double goal, double scale) {
    lines.push_back(
        {std::move(what), std::move(measured), std::move(baseline), {}, goal, scale, false});
}

void RatioReporter::compareCounter(std::string what, std::string measured, std::string baseline,
                                   std::string counterName, double goal) {
    lines.push_back({std::move(what), std::move(measured), std::move(baseline),
                     std::move(counterName), goal, 1, false});
}

void RatioReporter::counter(std::string what, std::string benchmark, std::string counterName,
                            double goal, bool seconds) {
    lines.push_back(
        {std::move(what), std::move(benchmark), {}, std::move(counterName), goal, 1, seconds});
}

void RatioReporter::limit(std::string what, std::string benchmark, double goalSeconds) {
    // With baseline and counter name both empty, value() returns the time itself and Finalize
    // prints it in seconds.
    lines.push_back({std::move(what), std::move(benchmark), {}, {}, goalSeconds, 1, true});
}

double RatioReporter::value(const std::string& benchmark, const std::string& counterName) const {
    if (counterName.empty()) {
        auto it = seconds.find(benchmark);
        return it == seconds.end() ? -1 : it->second;
    }
    auto it = counters.find(benchmark);
    if (it == counters.end() || !it->second.count(counterName)) {
        return -1;
    }
    return it->second.at(counterName);
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // Such a run leaves no entry, so its goal prints as not measured; zero iterations would
        // also divide by zero below.
        if (run.error_occurred || run.iterations == 0) {
            continue;
        }
        // The function and its arguments, without iteration or repetition settings or the
        // aggregate's suffix, so a median stands for its benchmark.
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty()) {
            name += "/" + run.run_name.args;
        }
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        // The first plain repetition fills the entry and later ones leave it alone; a median then
        // overwrites it. Other aggregates are skipped.
        if (median || (run.run_type == Run::RT_Iteration && !seconds.count(name))) {
            seconds[name] = run.real_accumulated_time / static_cast<double>(run.iterations);
            for (const auto& [key, value] : run.counters) {
                counters[name][key] = value.value;
            }
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    std::fflush(stdout);
    for (const Line& line : lines) {
        double ratio = value(line.measured, line.counterName);
        if (!line.baseline.empty()) {
            const double base = value(line.baseline, line.counterName);
            // A missing side or a zero baseline gives -1. For example, 0.6 s against 0.2 s at
            // scale 1 gives 3, printed as 3.00x.
            ratio = ratio >= 0 && base > 0 ? ratio / base / line.scale : -1;
        }
        const char* unit = line.seconds ? " s" : "x";
        if (ratio < 0) {
            std::printf("%s: not measured (goal <= %.2g%s)\n", line.what.c_str(), line.goal, unit);
        } else if (line.seconds) {
            std::printf("%s: %.3f s (goal <= %.2g s)\n", line.what.c_str(), ratio, line.goal);
        } else {
            // Two decimals, or two significant digits for a ratio far below 1, which two
            // decimals would show as 0.00x.
            std::printf(
                ratio >= 0.1 ? "%s: %.2fx (goal <= %.2gx)\n" : "%s: %.2gx (goal <= %.2gx)\n",
                line.what.c_str(), ratio, line.goal);
        }
    }
    std::fflush(stdout);
}

void RatioReporter::run() {
    benchmark::RunSpecifiedBenchmarks(this);
}
