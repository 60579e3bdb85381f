/*
 * Lays a parsed run over a diagram and works out what fired. The of method walks the trace once:
 * lines of the diagram's type mark it as present in the run, and their Fire lines feed two sets,
 * from which the state flags and the transition count are filled. It shares connectionOf with
 * statesOf; both turn a fire line into positions in the model's vectors, which hold only while
 * those vectors keep their order.
 */
#include "project/runcoverage.h"

#include <set>

#include "model/ictmodel.h"
#include "project/paths.h"
#include "project/simtext.h"

namespace tarvel::sim {
namespace {

bool between(const Connection& c, int from, int to) {
    return c.fromState && c.toState && c.fromState->stateId == from && c.toState->stateId == to;
}

}  // namespace

bool RunCoverage::concerns(const RunLine& line) const {
    return !line.type.empty() && sameName(line.type, type);
}

int RunCoverage::connectionOf(const IctModel& model, const RunLine& fire) {
    // The running total of transitions up to and including connection i. With connections of 2 and
    // 3 transitions, a firing at place 4 passes the total 2 and stops at 5, which gives connection
    // 1.
    int place = 0;
    for (std::size_t i = 0; i < model.connections.size(); ++i) {
        const Connection& c = *model.connections[i];
        place += static_cast<int>(c.transitions.size());
        if (fire.transition <= place) {
            if (between(c, fire.from, fire.to)) {
                return static_cast<int>(i);
            }
            // The place lies in a connection between other states, so the diagram differs from the
            // listing and the search below goes by states and message.
            break;
        }
    }
    for (std::size_t i = 0; i < model.connections.size(); ++i) {
        const Connection& c = *model.connections[i];
        if (!between(c, fire.from, fire.to)) {
            continue;
        }
        for (const auto& t : c.transitions) {
            for (const auto& in : t->inMessages) {
                if (sameName(in->name, fire.message)) {
                    return static_cast<int>(i);
                }
            }
        }
    }
    return -1;
}

std::vector<int> RunCoverage::statesOf(const IctModel& model, const RunLine& fire) {
    std::vector<int> states;
    const int c = connectionOf(model, fire);
    for (int id : {fire.from, fire.to}) {
        // With a connection found, its own state object is looked for, so that another state with
        // the same id is not taken for it.
        const State* wanted = nullptr;
        if (c >= 0) {
            const Connection& connection = *model.connections[static_cast<std::size_t>(c)];
            wanted = id == fire.from ? connection.fromState : connection.toState;
        }
        for (std::size_t i = 0; i < model.states.size(); ++i) {
            const State& s = *model.states[i];
            if (wanted ? &s == wanted : s.stateId == id) {
                states.push_back(static_cast<int>(i));
                break;
            }
        }
    }
    return states;
}

RunCoverage RunCoverage::of(const IctModel& model, const RunTrace& trace) {
    RunCoverage coverage;
    coverage.type = diagramName(model.getFileName());
    coverage.firedStates.assign(model.states.size(), 0);
    coverage.firedConnections.assign(model.connections.size(), 0);
    for (const auto& c : model.connections) {
        coverage.transitions += static_cast<int>(c->transitions.size());
    }
    // Sets, so that a transition or state counts once however often it fired.
    std::set<int> places;
    std::set<int> stateIds;
    for (const RunLine& line : trace.lines) {
        if (!coverage.concerns(line)) {
            continue;
        }
        coverage.inRun = true;
        if (line.kind != RunLineKind::Fire) {
            continue;
        }
        stateIds.insert(line.from);
        stateIds.insert(line.to);
        const int c = connectionOf(model, line);
        if (c >= 0) {
            coverage.firedConnections[static_cast<std::size_t>(c)] = 1;
            places.insert(line.transition);
        }
    }
    for (std::size_t i = 0; i < model.states.size(); ++i) {
        coverage.firedStates[i] = stateIds.contains(model.states[i]->stateId) ? 1 : 0;
    }
    coverage.firedTransitions = static_cast<int>(places.size());
    return coverage;
}

}  // namespace tarvel::sim
