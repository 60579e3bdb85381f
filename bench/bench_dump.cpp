// The peak memory of `tarvel-cli dump` on the diagram of 32767 states and connections (8 MB),
// against the file's size: the JSON is written as it goes and the load reads the file a window
// at a time, so the peak is mostly the loaded diagram. Goal: within 4x. The peak
// resident size is the child's own, as the kernel accounts it when it is reaped (what GNU
// time -v prints).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/benchdiagram.h"
#include "bench/ratioreporter.h"
#include "model/ictmodel.h"

extern char** environ;

namespace {

struct Diagram {
    Diagram() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarvel-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data()) ? pattern : std::string(".");
        path = dir + "/big.gra";
        // Built in a child of its own: a spawned program's peak starts from this process's
        // (the spawn shares its memory until the exec), so this one must stay small.
        const pid_t builder = ::fork();
        if (builder == 0) {
            IctModel model;
            buildBenchDiagram(model, 32767);
            model.setFileName(path);
            ::_exit(model.saveToFile() == 1 ? 0 : 1);
        }
        int status = 0;
        if (builder < 0 || ::waitpid(builder, &status, 0) != builder || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            std::abort();
        }
        size = std::filesystem::file_size(path);
    }
    ~Diagram() { std::filesystem::remove_all(dir); }
    std::string dir, path;
    std::uintmax_t size = 0;
};

std::string cliPath;

void Dump_PeakMemory(benchmark::State& state) {
    static Diagram diagram;
    long peakKb = 0;
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        std::string dump = "dump";
        char* argv[] = {cliPath.data(), dump.data(), diagram.path.data(), nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, cliPath.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        rusage usage{};
        if (spawned != 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("tarvel-cli dump failed");
            return;
        }
        peakKb = usage.ru_maxrss > peakKb ? usage.ru_maxrss : peakKb;
    }
    const double peak = static_cast<double>(peakKb) * 1024;
    state.counters["peak_MB"] = peak / (1 << 20);
    state.counters["file_MB"] = static_cast<double>(diagram.size) / (1 << 20);
    state.counters["ratio"] = peak / static_cast<double>(diagram.size);
}
BENCHMARK(Dump_PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    // tarvel-cli lands beside this program.
    cliPath = (std::filesystem::absolute(argv[0]).parent_path() / "tarvel-cli").string();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    reporter.counter("dump peak memory / file size", "Dump_PeakMemory", "ratio", 4);
    reporter.run();
    benchmark::Shutdown();
    return 0;
}
