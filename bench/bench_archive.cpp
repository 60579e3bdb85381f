// Loading and saving a diagram of 32767 states and 32767 connections (two points and one
// transition with one item in every list each), each against a baseline on the same bytes:
// load against reading the file and scanning its lines, save against writing the same bytes
// at once (plainly, and through the same replace-beside-and-rename with its flush to disk).
// The load is also measured mixed with other work, as in the editor: right after a save, and
// right after loading and freeing another diagram of the same size. Freeing a diagram must
// cost the same per element at 8192 and at 32767 connections (four of the smaller against one
// of the larger, so both free the same amount of memory).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchdiagram.h"
#include "bench/ratioreporter.h"
#include "model/filebytes.h"
#include "model/ictmodel.h"

namespace {

constexpr int16_t count = 32767;

void buildDiagram(IctModel& model, int16_t n = count) {
    buildBenchDiagram(model, n);
}

// One directory for the run, with the diagram saved once.
struct Files {
    Files() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarvel-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data()) ? pattern : std::string(".");
        diagram = dir + "/big.gra";
        other = dir + "/other.gra";
        for (const std::string& path : {diagram, other}) {
            IctModel model;
            buildDiagram(model);
            model.setFileName(path);
            if (model.saveToFile() != 1) {
                std::abort();
            }
        }
        std::string error;
        tarvel::readFileBytes(diagram, bytes, error);
    }
    ~Files() { std::filesystem::remove_all(dir); }
    std::string dir, diagram, other, bytes;
};

Files& files() {
    static Files f;
    return f;
}

// Each load starts from an empty model: freeing the previous diagram (which a load does first)
// is not the load, and BM_Free measures it on its own; the baseline frees nothing either.
void BM_Load(benchmark::State& state) {
    IctModel model;
    model.setFileName(files().diagram);
    for (auto _ : state) {
        state.PauseTiming();
        model.removeAll();
        state.ResumeTiming();
        if (model.loadFromFile() != 1) {
            state.SkipWithError("load failed");
        }
        benchmark::DoNotOptimize(model.connections.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(files().bytes.size()));
}

// The load right after saving a diagram of the same size (whose buffers come and go).
void BM_LoadAfterSave(benchmark::State& state) {
    IctModel model;
    model.setFileName(files().diagram);
    IctModel saved;
    buildDiagram(saved);
    saved.setFileName(files().dir + "/saved-mixed.gra");
    for (auto _ : state) {
        state.PauseTiming();
        model.removeAll();
        saved.saveToFile();
        state.ResumeTiming();
        if (model.loadFromFile() != 1) {
            state.SkipWithError("load failed");
        }
        benchmark::DoNotOptimize(model.connections.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(files().bytes.size()));
}

// The load right after another diagram of the same size was loaded and freed.
void BM_LoadAfterAnotherLoad(benchmark::State& state) {
    IctModel model;
    model.setFileName(files().diagram);
    for (auto _ : state) {
        state.PauseTiming();
        model.removeAll();
        {
            IctModel other;
            other.setFileName(files().other);
            other.loadFromFile();
        }
        state.ResumeTiming();
        if (model.loadFromFile() != 1) {
            state.SkipWithError("load failed");
        }
        benchmark::DoNotOptimize(model.connections.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(files().bytes.size()));
}

// Freeing loaded diagrams: one of 32767 elements against four of 8192, which free the same
// memory, each loaded just before and freed newest first, so the cost per element compares the
// sizes alone. (One diagram of 8192 elements alone, 5 MB, stays in the processor's cache from
// its load while one of 32767, 21 MB, does not: that measured the cache's size rather than how
// the free grows.) The two take turns, so a change in the machine's speed falls on both alike.
void BM_Free(benchmark::State& state) {
    struct Size {
        int16_t n;
        std::vector<std::unique_ptr<IctModel>> models;
        std::string bytes;
        double seconds = 0;
    };
    Size sizes[] = {{count, {}, {}}, {8192, {}, {}}};
    for (Size& size : sizes) {
        IctModel built;
        buildDiagram(built, size.n);
        built.saveToBytes(size.bytes);
        for (int i = 0; i < 32768 / size.n; ++i) {
            size.models.push_back(std::make_unique<IctModel>());
        }
    }
    for (auto _ : state) {
        double iteration = 0;
        for (Size& size : sizes) {
            for (auto& model : size.models) {
                model->loadFromBytes(size.bytes);
            }
            const auto start = std::chrono::steady_clock::now();
            for (auto it = size.models.rbegin(); it != size.models.rend(); ++it) {
                (*it)->removeAll();
            }
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            size.seconds += took.count();
            iteration += took.count();
        }
        state.SetIterationTime(iteration);
    }
    const double iterations = static_cast<double>(state.iterations());
    const double large = sizes[0].seconds / iterations / count;
    const double small = sizes[1].seconds / iterations / 32768;
    state.counters["ns_per_element_32767"] = large * 1e9;
    state.counters["ns_per_element_8192"] = small * 1e9;
    state.counters["ratio"] = small > 0 ? large / small : -1;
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
BENCHMARK(BM_LoadAfterSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAfterAnotherLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Free)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAtOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAtOnceReplacing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    reporter.compare("load / read and scan lines", "BM_Load", "BM_ReadAndScanLines", 3);
    reporter.compare("load after a save / read and scan lines", "BM_LoadAfterSave",
                     "BM_ReadAndScanLines", 3);
    reporter.compare("load after another load / read and scan lines", "BM_LoadAfterAnotherLoad",
                     "BM_ReadAndScanLines", 3);
    reporter.counter("free per element: 32767 / 8192", "BM_Free", "ratio", 1.2);
    reporter.compare("save / plain write at once", "BM_Save", "BM_WriteAtOnce", 3);
    reporter.compare("save / write at once, replacing", "BM_Save", "BM_WriteAtOnceReplacing", 3);
    reporter.run();
    benchmark::Shutdown();
    return 0;
}
