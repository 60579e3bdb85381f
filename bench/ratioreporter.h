#pragma once
// The console report of a benchmark program, followed by its ratios: each measurement as a
// multiple of its baseline (or a ratio counter a benchmark computed itself) beside its goal,
// as the last lines the program prints. With repetitions the median stands for a benchmark.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter();

    // measured's time per iteration against baseline's, divided by scale (the ratio of their
    // sizes, when the goal is "linear").
    void compare(std::string what, std::string measured, std::string baseline, double goal,
                 double scale = 1);
    // The same with a counter of both instead of their times.
    void compareCounter(std::string what, std::string measured, std::string baseline,
                        std::string counterName, double goal);
    // A time per iteration against a goal in seconds, where no baseline fits.
    void limit(std::string what, std::string benchmark, double goalSeconds);
    // A counter that a benchmark reports as a ratio already, or (seconds) as a time in seconds.
    void counter(std::string what, std::string benchmark, std::string counterName, double goal,
                 bool seconds = false);

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

    // Runs the benchmarks the command line selects through this reporter.
    void run();

private:
    struct Line {
        std::string what, measured, baseline;  // baseline empty: the counter of measured alone
        std::string counterName;               // empty: times per iteration
        double goal;
        double scale;
        bool seconds;  // an absolute time, not a ratio
    };
    // A benchmark's time per iteration, or one of its counters; negative when not measured.
    double value(const std::string& benchmark, const std::string& counterName) const;

    std::vector<Line> lines;
    std::map<std::string, double> seconds;                          // per iteration
    std::map<std::string, std::map<std::string, double>> counters;  // by benchmark
};
