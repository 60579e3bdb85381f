// Reading a run's text output back (the Run dock's reader) and laying it over a diagram.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/ictmodel.h"
#include "model/modeltestsupport.h"
#include "project/runcoverage.h"
#include "project/runtrace.h"

using tarvel::sim::RunCoverage;
using tarvel::sim::RunLineKind;
using tarvel::sim::RunTrace;

namespace {

// One row of the grammar table: a line of run output and what the reader must make of it. The name
// becomes the last part of the test's name, so it has to be unique in the table and made of
// letters, digits or underscores.
struct TraceLine {
    const char* name;
    std::string text;
    RunLineKind kind;
    // The IC and its id are expected for lines kept as text too: "4  DOOR(3)  explodes" still
    // gives DOOR and 3, because its head can be read although its event cannot. A row without a
    // readable NAME(id) head expects an empty name and 0.
    std::string ic;
    long long id;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in its
// messages; without it a failing row would show as a dump of the struct's bytes.
void PrintTo(const TraceLine& t, std::ostream* out) {
    *out << t.name;
}

class RunTraceLine : public ::testing::TestWithParam<TraceLine> {};

TEST_P(RunTraceLine, IsReadByTheGrammarOrKeptAsText) {
    const TraceLine& t = GetParam();
    RunTrace trace;
    // The added line end makes the row with an empty text a complete line as well, so that it too
    // must give exactly one entry.
    trace.parse(t.text + "\n");
    // Fatal, because the checks below index lines[0].
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_EQ(trace.lines[0].kind, t.kind);
    EXPECT_EQ(trace.lines[0].text, t.text);
    EXPECT_EQ(trace.lines[0].ic, t.ic);
    EXPECT_EQ(trace.lines[0].id, t.id);
    // With a single line in the trace, anyParsed() has to agree with that line's kind: a line kept
    // as text does not count as parsed, even when its IC was read.
    EXPECT_EQ(trace.anyParsed(), t.kind != RunLineKind::Text);
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, RunTraceLine,
    ::testing::Values(
        TraceLine{"Fire", "4  DOOR(3)  0 -> 1  on OPEN 1.00  transition 1", RunLineKind::Fire,
                  "DOOR", 3},
        TraceLine{"NameWithParentheses", "7  A(B)(12)  2 -> -3  on X 0.80  transition 3",
                  RunLineKind::Fire, "A(B)", 12},
        TraceLine{"Action", "4  DOOR(3)  action BEEP snd.c 3", RunLineKind::Event, "DOOR", 3},
        TraceLine{"Send", "4  DOOR(3)  sends LIGHT on 1.00 to LAMP(2)", RunLineKind::Event, "DOOR",
                  3},
        TraceLine{"Below", "6  DOOR(3)  on CLOSE 0.50 below 0.60", RunLineKind::Event, "DOOR", 3},
        TraceLine{"Final", "0  LAMP(2)  final state 0 of LAMP", RunLineKind::Final, "LAMP", 2},
        TraceLine{"Never", "never  DOOR  transition 5: 3 -> 1 on OPEN", RunLineKind::Never, "", 0},
        TraceLine{"Error", "3  error: msg.in, line 3: unknown message \"stop\"", RunLineKind::Error,
                  "", 0},
        TraceLine{"SendWithParameterCodeAndReceivers",
                  "4  A(1)  sends PING x  to y 0.80 to B(2), B#7(7) by -1", RunLineKind::Event, "A",
                  1},
        TraceLine{"SendToNobody", "4  A(1)  sends PING 1.00 to nobody by none", RunLineKind::Event,
                  "A", 1},
        TraceLine{"ActionWithoutFileOrParameters", "4  A(1)  action HUM -", RunLineKind::Event, "A",
                  1},
        TraceLine{"CannotDeliver", "4  A(1)  cannot deliver PING", RunLineKind::Event, "A", 1},
        TraceLine{"Ignores", "4  A(1)  ignores PING in state -2", RunLineKind::Event, "A", 1},
        TraceLine{"Waits", "4  A(1)  waits with GO in state 0", RunLineKind::Event, "A", 1},
        TraceLine{"PredicateWithBlanks", "4  A(1)  on GO false: door is free", RunLineKind::Event,
                  "A", 1},
        TraceLine{"NeverState", "never  B  state 4", RunLineKind::Never, "", 0},
        TraceLine{"NeverOfSeveralMessages", "never  A  transition 3: 3 -> 0 on GO + STOP",
                  RunLineKind::Never, "", 0},
        TraceLine{"NeverWithoutInputs", "never  A  transition 4: 3 -> 3", RunLineKind::Never, "",
                  0},
        // Lines of an IC manager of another make.
        TraceLine{"OnWithoutDegreeOrPredicate", "12  MOTOR(1)  on fire", RunLineKind::Text, "MOTOR",
                  1},
        TraceLine{"SendsWithoutReceivers", "4  DOOR(3)  sends a letter home", RunLineKind::Text,
                  "DOOR", 3},
        TraceLine{"SendsToSomethingElse", "4  DOOR(3)  sends LIGHT 1.00 to the lamp",
                  RunLineKind::Text, "DOOR", 3},
        TraceLine{"ActionWithoutFile", "4  DOOR(3)  action BEEP", RunLineKind::Text, "DOOR", 3},
        TraceLine{"IgnoresWithoutState", "4  DOOR(3)  ignores everyone", RunLineKind::Text, "DOOR",
                  3},
        TraceLine{"BelowWithoutThreshold", "4  DOOR(3)  on CLOSE 0.50 below par", RunLineKind::Text,
                  "DOOR", 3},
        TraceLine{"DegreeNotInTwoDecimals", "4  DOOR(3)  0 -> 1  on OPEN 1.0  transition 1",
                  RunLineKind::Text, "DOOR", 3},
        TraceLine{"FinalOfTwoWords", "0  A(1)  final state 0 of A B", RunLineKind::Text, "A", 1},
        // aic's own JSON form is no line of the text grammar either.
        TraceLine{
            "JsonEvent",
            R"({"step":4,"event":"fire","ic":"DOOR","id":3,"from":0,"to":1,"message":"OPEN","degree":1})",
            RunLineKind::Text, "", 0},
        TraceLine{"NeverOfAnotherForm", "never  mind  the rest", RunLineKind::Text, "", 0},
        TraceLine{"NameWithABlank", "4  MY DOOR(3)  ignores OPEN in state 0", RunLineKind::Text, "",
                  0},
        TraceLine{"Banner", "IC manager 2.1 started", RunLineKind::Text, "", 0},
        TraceLine{"SingleBlanks", "4 DOOR(3) 0 -> 1 on OPEN", RunLineKind::Text, "", 0},
        TraceLine{"StepNotANumber", "x  DOOR(3)  0 -> 1  on OPEN 1.00  transition 1",
                  RunLineKind::Text, "", 0},
        TraceLine{"NoIdInParentheses", "4  DOOR  ignores OPEN in state 0", RunLineKind::Text, "",
                  0},
        TraceLine{"UnknownEvent", "4  DOOR(3)  explodes", RunLineKind::Text, "DOOR", 3},
        TraceLine{"FireWithoutTransition", "4  DOOR(3)  0 -> 1  on OPEN 1.00", RunLineKind::Text,
                  "DOOR", 3},
        TraceLine{"Empty", "", RunLineKind::Text, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The example's run over door.gra (connections 0->1, 1->2, 2->3, 3->0, 3->1 in listing order).
const char* const story =
    "4  DOOR(3)  0 -> 1  on OPEN 1.00  transition 1\n"
    "4  LAMP(2)  0 -> 1  on LIGHT 1.00  transition 1\n"
    "5  DOOR(3)  1 -> 2  on OPENED 1.00  transition 2\n"
    "7  DOOR(3)  2 -> 3  on CLOSE 0.80  transition 3\n"
    "garbage of another make\n"
    "0  LAMP(2)  final state 0 of LAMP\n"
    "0  DOOR(3)  final state 2 of DOOR\n";

std::unique_ptr<IctModel> door() {
    auto model = std::make_unique<IctModel>();
    model->setFileName(std::string(TARVEL_SOURCE_DIR) + "/examples/door.gra");
    // A return of 0 counts as failure. This is an EXPECT because the bare return inside ASSERT
    // does not compile in a function that returns a value; after a failure the model is still
    // handed out.
    EXPECT_NE(model->loadFromFile(), 0);
    return model;
}

TEST(RunCoverage, CountsTheDiagramsFiredTransitionsAndFadesTheRest) {
    RunTrace trace;
    trace.parse(story);
    EXPECT_EQ(trace.lines[0].type, "DOOR");  // from the final line that comes later
    EXPECT_EQ(trace.lines[1].type, "LAMP");
    const auto loaded = door();
    const IctModel& model = *loaded;
    const RunCoverage c = RunCoverage::of(model, trace);
    EXPECT_TRUE(c.inRun);
    EXPECT_EQ(c.type, "DOOR");
    EXPECT_EQ(c.transitions, 5);
    EXPECT_EQ(c.firedTransitions, 3);
    // One entry per connection in listing order, so transition n of the run is entry n - 1: the
    // story fires 1, 2 and 3, and leaves 3 -> 0 and 3 -> 1 at 0.
    EXPECT_EQ(c.firedConnections, (std::vector<char>{1, 1, 1, 0, 0}));
    std::vector<int> firedIds;
    // firedStates runs parallel to model.states, so the index leads to the state id. State 3
    // counts although the story does not leave it: being the target of a firing is enough.
    for (std::size_t i = 0; i < model.states.size(); ++i) {
        if (c.firedStates[i]) {
            firedIds.push_back(model.states[i]->stateId);
        }
    }
    EXPECT_EQ(firedIds.size(), 4u);  // 0, 1, 2 and 3
    // The lamp's firing is not the door's.
    EXPECT_TRUE(c.concerns(trace.lines[0]));
    EXPECT_FALSE(c.concerns(trace.lines[1]));
}

TEST(RunCoverage, FindsTheConnectionByPlaceOrElseByStatesAndMessage) {
    const auto loaded = door();
    const IctModel& model = *loaded;
    RunTrace trace;
    trace.parse(
        "1  DOOR(3)  3 -> 1  on OPEN 1.00  transition 5\n"    // by its place
        "1  DOOR(3)  3 -> 1  on open 1.00  transition 2\n"    // place taken by 1 -> 2: by states
        "1  DOOR(3)  3 -> 1  on CLOSE 1.00  transition 99\n"  // no such input between them
        "1  DOOR(3)  7 -> 8  on OPEN 1.00  transition 1\n");  // no such states
    // Transition 5 is index 4. In the second line place 2 holds 1 -> 2, so the search goes by
    // states and message, in any case, and ends at 4 again. In the third, place 99 does not exist
    // and 3 -> 1 takes OPEN, not CLOSE. In the last, place 1 exists but does not join 7 and 8, so
    // the place alone is not believed.
    EXPECT_EQ(RunCoverage::connectionOf(model, trace.lines[0]), 4);
    EXPECT_EQ(RunCoverage::connectionOf(model, trace.lines[1]), 4);
    EXPECT_EQ(RunCoverage::connectionOf(model, trace.lines[2]), -1);
    EXPECT_EQ(RunCoverage::connectionOf(model, trace.lines[3]), -1);
    // The result holds indexes into model.states, not state ids, with the state left first and the
    // state entered second; hence the lookups before the comparison with 3 and 1.
    const std::vector<int> states = RunCoverage::statesOf(model, trace.lines[0]);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(model.states[static_cast<std::size_t>(states[0])]->stateId, 3);
    EXPECT_EQ(model.states[static_cast<std::size_t>(states[1])]->stateId, 1);
    EXPECT_TRUE(RunCoverage::statesOf(model, trace.lines[3]).empty());
}

TEST(RunCoverage, ADiagramOfAnotherTypeIsNotInTheRun) {
    RunTrace trace;
    trace.parse(story);
    IctModel model;
    // Only the name is set; no diagram is loaded. The type comes from it by dropping the
    // directory, cutting at the first dot and raising the case: LAMP, which the story has.
    model.setFileName("sub\\lamp.old.gra");
    const RunCoverage c = RunCoverage::of(model, trace);
    EXPECT_EQ(c.type, "LAMP");
    EXPECT_TRUE(c.inRun);
    model.setFileName("window.gra");
    EXPECT_FALSE(RunCoverage::of(model, trace).inRun);
}

}  // namespace
