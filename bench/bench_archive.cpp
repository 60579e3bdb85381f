// Loading and saving a diagram of 32767 states and 32767 connections (two points and one
// transition with one item in every list each), each against a baseline on the same bytes:
// load against reading the file and scanning its lines, save against writing the same bytes
// at once (plainly, and through the same replace-beside-and-rename with its flush to disk).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "model/filebytes.h"
#include "model/ictmodel.h"

namespace {

constexpr int16_t count = 32767;

void buildDiagram(IctModel& model) {
    for (int16_t i = 0; i < count; ++i) {
        model.addState(std::make_unique<State>(i, static_cast<int16_t>(i % 1000 * 40),
                                               static_cast<int16_t>(i / 1000 * 40)));
    }
    for (int16_t i = 0; i < count; ++i) {
        State* from = model.states[i].get();
        State* to = model.states[(i + 1) % count].get();
        auto c = std::make_unique<Connection>(from->x + 15, from->y, to->x - 15, to->y, i,
                                              static_cast<int16_t>((i + 1) % count), from, to);
        c->points = {{c->fromX, c->fromY}, {c->toX, c->toY}};
        auto t = std::make_unique<OneTrans>();
        t->appendInMessage(std::make_unique<ICObject>(i, "message_in", "0.50 param"));
        t->appendPredicate("x > 0");
        t->appendOutMessage(std::make_unique<ICObject>(i, "message_out", "0 param", 1));
        t->appendOutIC(std::make_unique<ICObject>(-1, "#null", ""));
        t->appendAction(std::make_unique<ICObject>(i, "action", "file.c a b"));
        c->transitions.push_back(std::move(t));
        model.addConnection(std::move(c));
    }
}

// One directory for the run, with the diagram saved once.
struct Files {
    Files() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarvel-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data()) ? pattern : std::string(".");
        diagram = dir + "/big.gra";
        IctModel model;
        buildDiagram(model);
        model.setFileName(diagram);
        if (model.saveToFile() != 1) {
            std::abort();
        }
        std::string error;
        tarvel::readFileBytes(diagram, bytes, error);
    }
    ~Files() { std::filesystem::remove_all(dir); }
    std::string dir, diagram, bytes;
};

Files& files() {
    static Files f;
    return f;
}

void BM_Load(benchmark::State& state) {
    IctModel model;
    model.setFileName(files().diagram);
    for (auto _ : state) {
        if (model.loadFromFile() != 1) {
            state.SkipWithError("load failed");
        }
        benchmark::DoNotOptimize(model.connections.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(files().bytes.size()));
}

// Baseline: read the whole file and visit every line.
void BM_ReadAndScanLines(benchmark::State& state) {
    std::string buffer;
    for (auto _ : state) {
        int fd = ::open(files().diagram.c_str(), O_RDONLY);
        off_t size = ::lseek(fd, 0, SEEK_END);
        ::lseek(fd, 0, SEEK_SET);
        buffer.resize(static_cast<std::size_t>(size));
        ssize_t got = ::read(fd, buffer.data(), buffer.size());
        ::close(fd);
        const char* p = buffer.data();
        const char* end = p + (got > 0 ? got : 0);
        std::size_t lines = 0;
        std::size_t firstBytes = 0;
        while (p < end) {
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
            firstBytes += static_cast<unsigned char>(*p);
            ++lines;
            p = lf ? lf + 1 : end;
        }
        benchmark::DoNotOptimize(lines);
        benchmark::DoNotOptimize(firstBytes);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(files().bytes.size()));
}

void BM_Save(benchmark::State& state) {
    IctModel model;
    buildDiagram(model);
    model.setFileName(files().dir + "/saved.gra");
    for (auto _ : state) {
        if (model.saveToFile() != 1) {
            state.SkipWithError("save failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(files().bytes.size()));
}

// Baselines: the same bytes written in one call, plainly and through the safe replacement.
void BM_WriteAtOnce(benchmark::State& state) {
    const std::string path = files().dir + "/plain.gra";
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ssize_t n = ::write(fd, files().bytes.data(), files().bytes.size());
        ::close(fd);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(files().bytes.size()));
}

void BM_WriteAtOnceReplacing(benchmark::State& state) {
    const std::string path = files().dir + "/replaced.gra";
    std::string error;
    for (auto _ : state) {
        if (!tarvel::replaceFileBytes(path, files().bytes, error)) {
            state.SkipWithError("write failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(files().bytes.size()));
}

BENCHMARK(BM_ReadAndScanLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAtOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAtOnceReplacing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

// Prints the console table, then each measurement as a multiple of its baseline.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median stands for the benchmark.
        for (const Run& run : runs) {
            std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median"
                                                  : !times.count(name)) {
                times[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        ratio("load", "BM_Load", "read and scan lines", "BM_ReadAndScanLines", 5);
        ratio("save", "BM_Save", "plain write at once", "BM_WriteAtOnce", 3);
        ratio("save", "BM_Save", "write at once, replacing", "BM_WriteAtOnceReplacing", 3);
    }

private:
    void ratio(const char* what, const std::string& name, const char* baseline,
               const std::string& baseName, double goal) {
        if (times.count(name) && times.count(baseName) && times[baseName] > 0) {
            double r = times[name] / times[baseName];
            std::printf("%s / %s: %.2fx (goal <= %.0fx)\n", what, baseline, r, goal);
        }
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(::isatty(::fileno(stdout)) ? benchmark::ConsoleReporter::OO_Defaults
                                                      : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
