// The project export against its baseline: loading the same diagrams alone. A project of 200
// diagrams, each with 500 transitions over 2,000 distinct message names. Goal: the whole export
// (loads, merged sets, numbering, ic.dat, 200 listings) costs at most 1.2 times the loads
// (the counter "ratio"), on the temporary directory's disk (TMPDIR) and on tmpfs alike: the
// loads read from the page cache, and the export rewrites its 201 files in place, unflushed,
// so a disk costs no more than memory (renaming replaced files made ext4 write them back).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratioreporter.h"
#include "model/ictmodel.h"
#include "project/paths.h"
#include "project/projectexport.h"
#include "project/projectsettings.h"
#include "project/prompts.h"

namespace {

constexpr int diagrams = 200;
constexpr int transitionsPerDiagram = 500;
constexpr int messageNames = 2000;
constexpr int actionNames = 100;
constexpr int icIds = 40;

std::string name(const char* prefix, int n) {
    return prefix + std::to_string(n);
}

// Writes the project into dir: the diagrams, proj.ini. Names are spread so that every diagram
// meets many of the 2,000 message names and the sets stay consistent (no reports).
std::vector<std::string> buildProject(const std::string& dir) {
    std::vector<std::string> files;
    std::vector<std::string> words;
    for (int d = 0; d < diagrams; ++d) {
        IctModel model;
        model.addState(std::make_unique<State>(1, 100, 100));
        model.addState(std::make_unique<State>(2, 300, 100));
        auto c = std::make_unique<Connection>(115, 100, 285, 100, 0, 1, model.states[0].get(),
                                              model.states[1].get());
        c->points = {{115, 100}, {285, 100}};
        for (int t = 0; t < transitionsPerDiagram; ++t) {
            const int k = d * 7919 + t * 13;
            auto tr = std::make_unique<OneTrans>();
            tr->appendInMessage(
                std::make_unique<ICObject>(0, name("msg", k % messageNames), "0.50 p"));
            tr->appendInMessage(
                std::make_unique<ICObject>(0, name("msg", (k + 977) % messageNames), "0.75 q"));
            tr->appendPredicate("x > " + std::to_string(t));
            tr->appendOutMessage(
                std::make_unique<ICObject>(0, name("msg", (k + 1543) % messageNames), "0 r", 1));
            const int ic = 1 + k % icIds;
            tr->appendOutIC(std::make_unique<ICObject>(ic, name("ic", ic), ""));
            const int a = k % actionNames;
            tr->appendAction(
                std::make_unique<ICObject>(0, name("act", a), name("file", a) + ".c p1 p2"));
            c->transitions.push_back(std::move(tr));
        }
        model.addConnection(std::move(c));
        const std::string word = name("d", d) + ".gra";
        model.setFileName(tarvel::joinPath(dir, word));
        if (model.saveToFile() == 0) {
            std::fprintf(stderr, "bench_export: %s\n", model.saveError().c_str());
            std::exit(1);
        }
        files.push_back(model.getFileName());
        words.push_back(word);
    }
    std::string error;
    if (!writeFileList(projectFilePath(dir), words, error)) {
        std::fprintf(stderr, "bench_export: %s\n", error.c_str());
        std::exit(1);
    }
    return files;
}

struct Project {
    explicit Project(const std::filesystem::path& base) {
        std::string pattern = (base / "tarvel-bench-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!::mkdtemp(buffer.data())) {
            std::perror("bench_export: mkdtemp");
            std::exit(1);
        }
        dir = buffer.data();
        files = buildProject(dir);
    }
    ~Project() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string dir;
    std::vector<std::string> files;
};

// The project on the disk of the temporary directory, and in memory (tmpfs) where there is one:
// the difference is what replacing 201 files costs on that disk.
Project& projectOnDisk() {
    static Project p(std::filesystem::temp_directory_path());
    return p;
}
Project& projectInMemory() {
    static Project p("/dev/shm");
    return p;
}

// The baseline: every diagram loaded into a model of its own, as the export does first.
void loadAll(const Project& p) {
    std::vector<std::unique_ptr<IctModel>> loaded;
    loaded.reserve(p.files.size());
    for (const std::string& file : p.files) {
        auto m = std::make_unique<IctModel>();
        m->setFileName(file);
        benchmark::DoNotOptimize(m->loadFromFile());
        loaded.push_back(std::move(m));
    }
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void exportAgainstLoads(benchmark::State& state, const Project& p) {
    double loads = 0;
    double exports = 0;
    std::size_t reports = 0;
    for (auto _ : state) {
        // The export writes megabytes of listings and leaves the caches cold for whatever
        // follows; the timed loads come after untimed ones, as they would when run alone.
        loadAll(p);
        auto t0 = std::chrono::steady_clock::now();
        loadAll(p);
        auto t1 = std::chrono::steady_clock::now();
        ExportSummary summary = exportProjectIn(p.dir);
        auto t2 = std::chrono::steady_clock::now();
        reports += summary.reports + summary.notLoaded.size();
        loads += seconds(t0, t1);
        exports += seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["loads_ms"] = 1000 * loads / n;
    state.counters["export_ms"] = 1000 * exports / n;
    state.counters["ratio"] = exports / loads;  // goal: at most 1.2
    if (reports != 0) {
        state.SkipWithError("the benchmark project reported disagreements");
    }
}
void BM_ExportAgainstLoads_Disk(benchmark::State& state) {
    exportAgainstLoads(state, projectOnDisk());
}
BENCHMARK(BM_ExportAgainstLoads_Disk)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_ExportAgainstLoads_Memory(benchmark::State& state) {
    std::error_code ec;
    if (!std::filesystem::is_directory("/dev/shm", ec)) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    exportAgainstLoads(state, projectInMemory());
}
BENCHMARK(BM_ExportAgainstLoads_Memory)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    reporter.counter("export / loads, on the temporary directory's disk",
                     "BM_ExportAgainstLoads_Disk", "ratio", 1.2);
    reporter.counter("export / loads, on tmpfs", "BM_ExportAgainstLoads_Memory", "ratio", 1.2);
    reporter.run();
    benchmark::Shutdown();
    return 0;
}
