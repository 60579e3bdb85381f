// The per-diagram design checks against their baseline: one pass over the same lists that only
// counts their elements. The diagram has 32,767 states in a ring and 32,767 connections, each
// with one transition (an input message, a predicate, an output message with its IC, an
// action), the most a diagram holds. Goal: the checks cost at most 5 times the counting pass
// (the counter "ratio"), so that the editor can run them after every edit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/ratioreporter.h"
#include "model/ictmodel.h"
#include "project/designchecks.h"

namespace {

constexpr int size = 32767;

IctModel& diagram() {
    static IctModel model;
    if (model.states.empty()) {
        for (int i = 0; i < size; ++i) {
            model.addState(std::make_unique<State>(static_cast<int16_t>(i),
                                                   static_cast<int16_t>(i % 180 * 40),
                                                   static_cast<int16_t>(i / 180 * 40)));
        }
        for (int i = 0; i < size; ++i) {
            State* from = model.states[i].get();
            State* to = model.states[(i + 1) % size].get();
            auto c = std::make_unique<Connection>(from->x, from->y, to->x, to->y, 0, 0, from, to);
            c->points = {{from->x, from->y}, {to->x, to->y}};
            auto t = std::make_unique<OneTrans>();
            t->appendInMessage(
                std::make_unique<ICObject>(0, "msg" + std::to_string(i % 2000), "0.80 p"));
            t->appendPredicate("ready");
            t->appendOutMessage(
                std::make_unique<ICObject>(0, "msg" + std::to_string((i + 7) % 2000), "0 q", 1));
            t->appendOutIC(std::make_unique<ICObject>(2, "lamp", ""));
            t->appendAction(std::make_unique<ICObject>(0, "act" + std::to_string(i % 100),
                                                       "file" + std::to_string(i % 100) + ".c x"));
            c->transitions.push_back(std::move(t));
            model.addConnection(std::move(c));
        }
    }
    return model;
}

// The baseline: every element of every list visited once and counted.
std::size_t countAll(const IctModel& model) {
    std::size_t n = 0;
    for (const auto& s : model.states) {
        benchmark::DoNotOptimize(s->stateId);
        ++n;
    }
    for (const auto& c : model.connections) {
        benchmark::DoNotOptimize(c->fromState);
        ++n;
        for (const auto& t : c->transitions) {
            ++n;
            for (const auto* list : {&t->inMessages, &t->outMessages, &t->outICs, &t->actions}) {
                for (const auto& item : *list) {
                    benchmark::DoNotOptimize(item->name.size());
                    ++n;
                }
            }
            for (const auto& p : t->predicates) {
                benchmark::DoNotOptimize(p.size());
                ++n;
            }
        }
    }
    return n;
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void BM_ChecksAgainstCounting(benchmark::State& state) {
    const IctModel& model = diagram();
    const tarvel::TypeNames types = {"DOOR", "LAMP"};
    double counting = 0;
    double checks = 0;
    std::size_t findings = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(countAll(model));
        auto t1 = std::chrono::steady_clock::now();
        findings += tarvel::checkDiagram(model, "bench.gra", types).size();
        auto t2 = std::chrono::steady_clock::now();
        counting += seconds(t0, t1);
        checks += seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["count_ms"] = 1000 * counting / n;
    state.counters["checks_ms"] = 1000 * checks / n;
    state.counters["ratio"] = checks / counting;  // goal: at most 5
    if (findings != 0) {
        state.SkipWithError("the benchmark diagram has findings");
    }
}
BENCHMARK(BM_ChecksAgainstCounting)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    reporter.counter("design checks / counting pass", "BM_ChecksAgainstCounting", "ratio", 5);
    reporter.run();
    benchmark::Shutdown();
    return 0;
}
