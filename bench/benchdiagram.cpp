/*
 * Builds a ring of states on a grid, 1,000 to a row, in a model the caller owns, in two passes:
 * first the states, then the connections that point at them.
 */
#include "bench/benchdiagram.h"

#include <memory>

#include "model/ictmodel.h"

void buildBenchDiagram(IctModel& model, int16_t count) {
    for (int16_t i = 0; i < count; ++i) {
        model.addState(std::make_unique<State>(i, static_cast<int16_t>(i % 1000 * 40),
                                               static_cast<int16_t>(i / 1000 * 40)));
    }
    // Runs once all the states exist, because each connection needs a pointer to its successor,
    // and the last one wraps round to state 0. States are looked up by index, so the model must be
    // empty on entry.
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
