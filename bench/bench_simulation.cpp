// The reference IC manager's engine against its baseline: 1,000,000 deliveries among 100
// instances. A ring of 100 IC types, each passing the token to the next (the last keeps it);
// 10,000 send lines each start the token at the first, so every line makes 100 deliveries,
// each a firing, half of them toggling the state back. The baseline is a bare loop over the
// same deliveries that looks each transition up in a prepared array (instance, state) and
// moves a first-in first-out queue the same way. Goal: the engine's run (the message file's
// lines read, candidates, arrivals, thresholds, receivers and an event per step to a sink)
// costs at most 3 times the baseline (the counter "ratio").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ratioreporter.h"
#include "model/filebytes.h"
#include "project/paths.h"
#include "project/simengine.h"
#include "project/simproject.h"

namespace {

constexpr int instanceCount = 100;
constexpr int lineCount = 10000;

std::string block(int from, int to, int receiver) {
    std::string text = std::to_string(from) + "\t// current state\r\n" + std::to_string(to) +
                       "\t// next state\r\n1\t// 1 input message(s)\r\n0:1.00 // token\r\n"
                       "0        //\tno. predicate\r\n";
    if (receiver > 0) {
        text += "1\t// 1 output ic(s)\r\n" + std::to_string(receiver) +
                "\r\n1\t// 1 output message(s)\r\n0:0 // token\r\n";
    } else {
        text += "0\t// 0 output ic(s)\r\n0\t// 0 output message(s)\r\n";
    }
    return text + "0\t// 0 action(s)\r\n";
}

void write(const std::string& path, const std::string& bytes) {
    std::string error;
    if (!tarvel::replaceFileBytes(path, bytes, error, tarvel::Durability::Regenerated)) {
        std::fprintf(stderr, "bench_simulation: %s\n", error.c_str());
        std::exit(1);
    }
}

// The exported ring: types T0..T99 get the default ids 1..100 in project order, so Ti sends
// to the id i + 2.
struct Ring {
    Ring() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarvel-bench-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!::mkdtemp(buffer.data())) {
            std::perror("bench_simulation: mkdtemp");
            std::exit(1);
        }
        dir = buffer.data();
        std::string words;
        for (int i = 0; i < instanceCount; ++i) {
            const int receiver = i + 1 < instanceCount ? i + 2 : 0;
            write(tarvel::joinPath(dir, "t" + std::to_string(i) + ".in"),
                  block(0, 1, receiver) + block(1, 0, receiver));
            words += " t" + std::to_string(i) + ".gra";
        }
        write(tarvel::joinPath(dir, "proj.ini"), "[Files]\r\nFile_List=" + words + "\r\n");
        write(tarvel::joinPath(dir, "ic.dat"),
              "$MESSAGE\r\nTOKEN/0\r\n%\r\n$THRESHOLD\r\nDEFAULT/0.6\r\n%\r\n");
        std::string error;
        if (!project.load(dir, error)) {
            std::fprintf(stderr, "bench_simulation: %s\n", error.c_str());
            std::exit(1);
        }
        for (int i = 0; i < lineCount; ++i) {
            messages += "send t0 token\n";
        }
    }
    ~Ring() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string dir;
    tarvel::sim::SimProject project;
    std::string messages;
};

class CountingSink : public tarvel::sim::SimEventSink {
public:
    void event(const tarvel::sim::SimEvent& e) override {
        fires += e.kind == tarvel::sim::SimEventKind::Fire;
        ++events;
    }
    long long fires = 0;
    long long events = 0;
};

// The baseline: the same deliveries through a prepared array of (next state, receiver).
long long bareLoop() {
    struct Step {
        int next;
        int receiver;  // instance index, or -1
    };
    std::vector<Step> table(instanceCount * 2);
    for (int i = 0; i < instanceCount; ++i) {
        const int receiver = i + 1 < instanceCount ? i + 1 : -1;
        table[static_cast<std::size_t>(i * 2)] = {1, receiver};
        table[static_cast<std::size_t>(i * 2 + 1)] = {0, receiver};
    }
    std::vector<int> state(instanceCount, 0);
    struct Delivery {
        int instance;
        double degree;
    };
    std::vector<Delivery> queue;
    long long fires = 0;
    const double threshold = 0.6;
    for (int line = 0; line < lineCount; ++line) {
        queue.clear();
        std::size_t head = 0;
        queue.push_back({0, 1.0});
        while (head < queue.size()) {
            const Delivery d = queue[head++];
            const Step& s = table[static_cast<std::size_t>(
                d.instance * 2 + state[static_cast<std::size_t>(d.instance)])];
            if (d.degree >= threshold) {
                state[static_cast<std::size_t>(d.instance)] = s.next;
                ++fires;
                if (s.receiver >= 0) {
                    queue.push_back({s.receiver, d.degree});
                }
            }
        }
        benchmark::ClobberMemory();
    }
    return fires;
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void BM_EngineAgainstBareLoop(benchmark::State& state) {
    static Ring ring;
    double bare = 0;
    double engine = 0;
    bool wrong = false;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const long long bareFires = bareLoop();
        auto t1 = std::chrono::steady_clock::now();
        CountingSink sink;
        tarvel::sim::SimEngine run(ring.project, sink);
        const bool ok = run.run(ring.messages, "msg.in");
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bareFires);
        wrong = wrong || !ok || sink.fires != 1000000 || bareFires != 1000000;
        bare += seconds(t0, t1);
        engine += seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = 1000 * bare / n;
    state.counters["engine_ms"] = 1000 * engine / n;
    state.counters["ratio"] = engine / bare;  // goal: at most 3
    if (wrong) {
        state.SkipWithError("the ring did not make 1,000,000 firings");
    }
}
BENCHMARK(BM_EngineAgainstBareLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    reporter.counter("simulation engine / bare loop", "BM_EngineAgainstBareLoop", "ratio", 3);
    reporter.run();
    benchmark::Shutdown();
    return 0;
}
