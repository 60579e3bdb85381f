// The design checks: one small diagram or project per check, each with the findings expected
// (all of them, so a check that fires where it should not fails too), the export's own reports
// against the checks' errors, and the clean examples/ project.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "project/designchecks.h"
#include "project/paths.h"
#include "project/projectexport.h"
#include "project/projectsettings.h"
#include "project/prompts.h"
#include "tests/model/modeltestsupport.h"

namespace {

using tarvel::Finding;

// Builds a diagram in a few words: connections between state ids (a state is made when first
// named), transitions with input messages.
class Sketch {
public:
    // Looks the id up from the front and appends a state only if none has it, so naming an id
    // twice gives the same object. When the model holds two states with one id, the first is
    // returned. The cast means ids have to fit in 16 bits. The model owns the state and the caller
    // only borrows the pointer.
    State* state(int id) {
        for (const auto& s : model.states) {
            if (s->stateId == id) {
                return s.get();
            }
        }
        model.addState(std::make_unique<State>(static_cast<int16_t>(id), 100 * id, 0));
        return model.states.back().get();
    }
    // Adds a new connection on every call, even if the same pair is already joined. The cases use
    // this to put two separate connections between the same states.
    Connection& connect(int from, int to) {
        State* a = state(from);  // in this order, so the states' order is the ids' first use
        return add(a, state(to));
    }
    // A connection whose end state is missing, as a damaged file reads.
    Connection& broken(int from) { return add(state(from), nullptr); }
    // A new transition on the connection, waiting for the messages (name and "1.00 " each).
    static OneTrans& on(Connection& c, std::initializer_list<const char*> messages) {
        // Each message gets the same text after its name, so two transitions built here on the
        // same names are equal in their parameters too. A case that needs them to differ changes
        // otherInfo afterwards. An empty list gives a transition that waits for nothing.
        auto t = std::make_unique<OneTrans>();
        for (const char* m : messages) {
            t->appendInMessage(std::make_unique<ICObject>(0, m, "1.00 "));
        }
        c.transitions.push_back(std::move(t));
        return *c.transitions.back();
    }
    // Either way in, the connection goes to the end of model.connections, so its position is the
    // number of connections added before it. The end state may be null, which is how broken()
    // makes its damaged connection.
    Connection& add(State* a, State* b) {
        auto c = std::make_unique<Connection>(0, 0, 0, 0, 0, 0, a, b);
        c->points = {{0, 0}, {10, 0}};
        model.addConnection(std::move(c));
        return *model.connections.back();
    }
    // from -> to with one transition on the message.
    OneTrans& step(int from, int to, const char* message) {
        return on(connect(from, to), {message});
    }

    // Owns every state and connection, so the pointers and references handed out above are good
    // only while the sketch lives. Cases also reach into it directly where the helpers would not
    // allow the shape they need, such as a second state with the same id.
    IctModel model;
};

// Adds one output message and one output IC together, which keeps the two lists the same length.
// The message at a position belongs to the IC at that position, and unequal lengths are what D103
// reports.
void send(OneTrans& t, const std::string& message, int icId, const std::string& icName) {
    t.appendOutMessage(std::make_unique<ICObject>(0, message, "0 ", 1));
    t.appendOutIC(std::make_unique<ICObject>(static_cast<int16_t>(icId), icName, ""));
}

// "what: severity code" of every finding, in the checks' order.
std::vector<std::string> summary(std::vector<Finding> findings) {
    // The findings are taken by value, so sorting them here leaves the caller's vector in its own
    // order.
    tarvel::sortFindings(findings);
    std::vector<std::string> out;
    for (const Finding& f : findings) {
        out.push_back(f.what + ": " + tarvel::severityName(f.severity) + " " + f.code);
    }
    return out;
}

// Gives the full text of the findings, one per line. The table tests print it when a comparison
// fails, because the short summaries leave out the message that explains a finding.
std::string lines(const std::vector<Finding>& findings) {
    std::string out;
    for (const Finding& f : findings) {
        out += tarvel::findingLine(f) + "\n";
    }
    return out;
}

// build receives an empty sketch, and expected lists the complete result. A finding that is not
// listed fails the case just as a lost one does, so a new check that fires on an existing case
// needs its line added there.
struct DiagramCase {
    const char* name;
    std::function<void(Sketch&)> build;
    std::vector<std::string> expected;
};

// A ring 0 -> 1 -> 0 on open and close: nothing to find.
void ring(Sketch& s) {
    // Position 0 is the connection 0 -> 1 and position 1 is 1 -> 0, and the cases rely on this
    // when they index model.connections. Both states can be reached and both have a way out, so a
    // case that starts from the ring gets only the findings of what it adds.
    s.step(0, 1, "open");
    s.step(1, 0, "close");
}

TEST(DesignChecks, EachCheckOfOneDiagram) {
    // Names on either side of the limit. The case lambdas capture them by reference, which works
    // because the cases are built and run inside this function.
    const std::string long99(99, 'n');
    const std::string long100(100, 'n');
    const DiagramCase cases[] = {
        {"clean ring", ring, {}},
        {"an empty diagram", [](Sketch&) {}, {}},
        {"two states with the same id",
         [](Sketch& s) {
             ring(s);
             // Added directly, since state(1) would return the existing one. The second state 1
             // has no connections, yet D101 is all that is expected: the shared id is reported
             // without further findings about reaching or leaving it.
             s.model.addState(std::make_unique<State>(1, 500, 0));
         },
         {"state 1: error D101"}},
        {"a connection whose end state is missing (damaged file)",
         [](Sketch& s) {
             ring(s);
             // This repeats the ring's transition from state 0 on open, but no D302 is expected
             // beside D102.
             Sketch::on(s.broken(0), {"open"});
         },
         {"connection 0 -> ?: error D102"}},
        {"two output messages and one output IC",
         [](Sketch& s) {
             ring(s);
             OneTrans& t = *s.model.connections[0]->transitions[0];
             send(t, "light", -1, "#null");
             // The send above added one message and one IC. This message comes without an IC,
             // which makes two against one.
             t.appendOutMessage(std::make_unique<ICObject>(0, "dark", "0 ", 1));
         },
         {"connection 0 -> 1, transition 1: error D103"}},
        {"names with white space, and an empty name",
         [](Sketch& s) {
             // The three names cover a space, a tab and no characters at all, in an input message,
             // an output message and an action. The action has a file name, so that D205 does not
             // join the expected D104.
             s.step(0, 1, "open door");
             OneTrans& back = s.step(1, 0, "close");
             send(back, "a\tb", -1, "#null");
             back.appendAction(std::make_unique<ICObject>(0, "", "f.c"));
         },
         {"connection 0 -> 1, transition 1, input message 1: error D104",
          "connection 1 -> 0, transition 1, output message 1: error D104",
          "connection 1 -> 0, transition 1, action 1: error D104"}},
        {"a name of 100 characters; 99 pass",
         [&](Sketch& s) {
             s.step(0, 1, long99.c_str());
             s.step(1, 0, long100.c_str());
         },
         {"connection 1 -> 0, transition 1, input message 1: error D105"}},
        {"a parameter the listing would cut; 99 characters pass",
         [&](Sketch& s) {
             ring(s);
             OneTrans& t = *s.model.connections[0]->transitions[0];
             // The limit applies to the text after the value and its space: 99 characters pass
             // here although the whole string has 104. The action below has 100 characters after
             // its file name and is reported.
             t.inMessages[0]->otherInfo = "1.00 " + long99;
             t.appendAction(std::make_unique<ICObject>(0, "beep", "snd.c " + long100));
         },
         {"connection 0 -> 1, transition 1, action 1: error D105"}},
        {"a state nothing leads to",
         [](Sketch& s) {
             ring(s);
             // State 2 has a way out, so only D201 is expected and not the end state note. Its
             // transition on open does not clash with the ring's, because that one starts from
             // state 0.
             s.step(2, 0, "open");
         },
         {"state 2: warning D201"}},
        {"the initial state is the lowest id joined by a connection with transitions",
         [](Sketch& s) {
             s.model.addState(std::make_unique<State>(3, 0, 200));  // joined by nothing
             // The connections with transitions join 5 and 7, so 5 is the initial state although 3
             // and 1 are lower. State 3 has no connections at all, and for it D201 is expected
             // without D301.
             s.step(5, 7, "open");
             s.step(7, 5, "close");
             s.model.addState(std::make_unique<State>(1, 0, 300));
             s.connect(1, 5);  // no transitions: state 1 is not the initial state
         },
         {"state 3: warning D201", "state 1: warning D201", "connection 1 -> 5: warning D202"}},
        {"a connection without transitions leads nowhere",
         [](Sketch& s) {
             ring(s);
             // State 2 gets both findings: a connection without transitions does not count as a
             // way in, and the state has no connection going out. The connection itself gets D202.
             s.connect(0, 2);
         },
         {"state 2: warning D201", "state 2: note D301", "connection 0 -> 2: warning D202"}},
        {"a transition without input messages",
         [](Sketch& s) {
             ring(s);
             // The ring's own transition on this connection is number 1, so the empty one is
             // reported as transition 2.
             Sketch::on(*s.model.connections[0], {});
         },
         {"connection 0 -> 1, transition 2: warning D203"}},
        {"empty predicates; a predicate of text passes",
         [](Sketch& s) {
             ring(s);
             OneTrans& t = *s.model.connections[0]->transitions[0];
             // Numbers in the findings count from 1 and include the entries that pass, so the
             // blank and the empty predicate are 2 and 3.
             t.appendPredicate("door_shut");
             t.appendPredicate("  ");
             t.appendPredicate("");
         },
         {"connection 0 -> 1, transition 1, predicate 2: warning D204",
          "connection 0 -> 1, transition 1, predicate 3: warning D204"}},
        {"actions without a file name",
         [](Sketch& s) {
             ring(s);
             OneTrans& t = *s.model.connections[0]->transitions[0];
             t.appendAction(std::make_unique<ICObject>(0, "beep", ""));
             // The file name is the text before the first space. The leading space therefore
             // leaves it empty, and snd.c counts as a parameter.
             t.appendAction(std::make_unique<ICObject>(0, "buzz", " snd.c"));
             t.appendAction(std::make_unique<ICObject>(0, "ring", "snd.c"));
         },
         {"connection 0 -> 1, transition 1, action 1: warning D205",
          "connection 0 -> 1, transition 1, action 2: warning D205"}},
        {"messages to ICs of a type the project lacks",
         [](Sketch& s) {
             ring(s);
             OneTrans& t = *s.model.connections[0]->transitions[0];
             // The five sends become output ICs 1 to 5 in this order. Only the first and the third
             // are expected, so the other three show which targets D206 has to leave alone.
             send(t, "spawn", 0, "ghost");     // a new IC of no type
             send(t, "spawn", 0, "lamp");      // LAMP is a type, in any letter case
             send(t, "tell", -3, "#null");     // the ICs of no type
             send(t, "shout", -1, "#null");    // broadcast names no type
             send(t, "ping", 5, "elsewhere");  // an id: the project's concern
         },
         {"connection 0 -> 1, transition 1, output IC 1: warning D206",
          "connection 0 -> 1, transition 1, output IC 3: warning D206"}},
        {"an end state", [](Sketch& s) { s.step(0, 1, "open"); }, {"state 1: note D301"}},
        {"a later transition on the same state and messages never fires",
         [](Sketch& s) {
             // Made first, so the states stand in the order 2, 0, 1 and position and id differ.
             // The findings have to name the ids.
             s.model.addState(std::make_unique<State>(2, 0, 0));
             s.step(0, 1, "open");
             Connection& c = s.connect(0, 2);
             Sketch::on(c, {"open"}).appendPredicate("p");  // the first has none: still shadowed
             s.step(1, 0, "close");
             s.step(2, 0, "close");
             // The connections are 0 -> 1, 0 -> 2, 1 -> 0 and 2 -> 0, so position 2 is 1 -> 0. Its
             // second transition on close is shadowed by its first, just as the open on 0 -> 2 is
             // shadowed by the one on 0 -> 1.
             Sketch::on(*s.model.connections[2], {"close"});  // twice on one connection
         },
         {"connection 0 -> 2, transition 1: note D302",
          "connection 1 -> 0, transition 2: note D302"}},
        {"transitions that can both fire",
         [](Sketch& s) {
             s.model.addState(std::make_unique<State>(2, 0, 0));
             // The earlier transition fires only when p holds. When it does not, the later one
             // still can, so it is not shadowed. In the case above the predicate is on the later
             // transition, which changes nothing for the earlier one.
             s.step(0, 1, "open").appendPredicate("p");  // the later one has no predicate p
             s.step(0, 2, "open");
             OneTrans& weak = s.step(1, 0, "close");  // a lower fuzzy value may not fire
             weak.inMessages[0]->otherInfo = "0.50 ";
             // This one waits with 1.00 where the earlier one has 0.50, so the two differ in their
             // values although state and message are the same.
             s.step(1, 0, "close");
             s.step(2, 0, "close").inMessages[0]->otherInfo = "1.00 a";  // other parameters
             s.step(2, 0, "close").inMessages[0]->otherInfo = "1.00 b";
             // Starts from state 2 like the two before it and shares close with them, but also
             // needs stop. A different set of messages is not a repeat.
             Sketch::on(s.connect(2, 1), {"close", "stop"});  // more messages
         },
         {}},
    };
    // The type names are given in upper case, while the diagrams may write them in any case.
    const tarvel::TypeNames types = {"DOOR", "LAMP"};
    for (const DiagramCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sketch s;
        c.build(s);
        std::vector<Finding> findings = tarvel::checkDiagram(s.model, "door.gra", types);
        std::vector<std::string> expected = c.expected;
        std::vector<std::string> found = summary(findings);
        // Both sides are sorted, so the table can list findings in any order. Duplicates survive
        // the sort, which means that a finding given twice still fails the case.
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected) << lines(findings);
    }
}

TEST(DesignChecks, FindingsSayWhereAndWhatToDo) {
    Sketch s;
    ring(s);
    s.connect(1, 2);
    // No type names are passed. That adds no D206 here, because the ring sends nothing to an IC.
    std::vector<Finding> findings = tarvel::checkDiagram(s.model, "door.gra", {});
    tarvel::sortFindings(findings);
    EXPECT_EQ(lines(findings),
              "door.gra:state 2: warning D201: No connection with transitions leads to state 2 "
              "from the initial state 0, so no IC ever gets there. Connect it or delete it.\n"
              "door.gra:state 2: note D301: State 2 has no outgoing connection: an IC that gets "
              "there stays there. Connect it onward unless it is meant as an end state.\n"
              "door.gra:connection 1 -> 2: warning D202: The connection has no transitions, so "
              "no IC ever moves along it. Add a transition or delete the connection.\n");
    // Stops the test before the indexing below if the count is wrong.
    ASSERT_EQ(findings.size(), 3u);
    EXPECT_EQ(findings[0].state, 2);
    // A finding about a state has -1 as its connection, and one about a connection has -1 as its
    // state. The values that are set are positions in the model's vectors: the connection 1 -> 2
    // is at 2, after the two of the ring.
    EXPECT_EQ(findings[0].connection, -1);
    EXPECT_EQ(findings[2].state, -1);
    EXPECT_EQ(findings[2].connection, 2);
}

TEST(DesignChecks, FindingsSortByFileThenPlace) {
    // Builds what from the sort keys themselves, so the expected order below can be read directly
    // and a failure shows which key was compared wrongly.
    auto at = [](std::string file, int state, int connection, int transition, std::string code) {
        Finding f;
        f.file = std::move(file);
        f.state = state;
        f.connection = connection;
        f.transition = transition;
        f.code = std::move(code);
        f.what = f.file + "/" + std::to_string(state) + "/" + std::to_string(connection) + "/" +
                 std::to_string(transition) + "/" + f.code;
        return f;
    };
    std::vector<Finding> findings = {at("b.gra", -1, 0, 1, "D203"), at("b.gra", 3, -1, 0, "D201"),
                                     at("a.gra", -1, 2, 0, "D202"), at("b.gra", -1, -1, 0, "P104"),
                                     at("b.gra", -1, 0, 0, "D202"), at("b.gra", 3, -1, 0, "D101")};
    // The keys are the file, then the diagram as a whole, then states, then connections, then the
    // transition, and last the code. The two findings at state 3 differ only in the code, so D101
    // moves ahead of D201 although it was given after it.
    tarvel::sortFindings(findings);
    std::vector<std::string> order;
    for (const Finding& f : findings) {
        order.push_back(f.what);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"a.gra/-1/2/0/D202", "b.gra/-1/-1/0/P104",
                                               "b.gra/3/-1/0/D101", "b.gra/3/-1/0/D201",
                                               "b.gra/-1/0/0/D202", "b.gra/-1/0/1/D203"}));
}

// A finding names its place by position and by ids; after edits it points at its place only
// while that position still holds the same ids.
TEST(DesignChecks, AFindingPointsAtItsPlaceOnlyWhileThatHoldsTheSameIds) {
    Sketch s;
    ring(s);
    // State 31 stands at position 2, so its id cannot be confused with its position.
    s.connect(1, 31);
    std::vector<Finding> findings = tarvel::checkDiagram(s.model, "door.gra", {});
    tarvel::sortFindings(findings);
    ASSERT_EQ(summary(findings),
              (std::vector<std::string>{"state 31: warning D201", "state 31: note D301",
                                        "connection 1 -> 31: warning D202"}));
    const Finding endState = findings[1];
    const Finding noTransitions = findings[2];
    EXPECT_TRUE(tarvel::stillPointsAt(endState, s.model));
    EXPECT_TRUE(tarvel::stillPointsAt(noTransitions, s.model));

    // Changes the id at the position both findings refer to: one names the state itself, the other
    // the connection that ends in it. A comparison that accepts the beginning of a text would take
    // "state 3" for "state 31".
    s.model.states[2]->stateId = 3;  // "state 3" must not pass for "state 31"
    EXPECT_FALSE(tarvel::stillPointsAt(endState, s.model));
    EXPECT_FALSE(tarvel::stillPointsAt(noTransitions, s.model));
    // The id is put back first, so that the next check fails because of the erased connection
    // alone.
    s.model.states[2]->stateId = 31;
    s.model.connections.erase(s.model.connections.begin() + 2);  // the position is gone
    EXPECT_FALSE(tarvel::stillPointsAt(noTransitions, s.model));
    Finding whole = endState;
    // The copied finding already has no connection, so with the state cleared too it refers to the
    // whole diagram.
    whole.state = -1;  // the diagram as a whole has no place to point at
    EXPECT_FALSE(tarvel::stillPointsAt(whole, s.model));
}

// A project in a temporary directory: diagrams saved under their words, proj.ini listing them.
class ProjectChecks : public ::testing::Test {
public:
    // An ASSERT in a helper returns from the helper and not from the test. After a failed save the
    // test is marked as failed but goes on. The file name has to be set before saving, as it
    // decides where the diagram goes.
    void save(const std::string& word, Sketch& s) {
        s.model.setFileName(tarvel::joinPath(dir(), word));
        ASSERT_EQ(s.model.saveToFile(), 1) << s.model.saveError();
    }
    // Replaces the whole list. A case can call doorAndLamp first and then list its own words over
    // the two that it wrote.
    void list(const std::vector<std::string>& words) {
        std::string error;
        ASSERT_TRUE(writeFileList(projectFilePath(dir()), words, error)) << error;
    }
    std::vector<Finding> check(const IctModel* edited = nullptr) {
        return tarvel::checkProject(dir(), edited);
    }
    // A directory inside the temporary one, so that the table test can delete and recreate it
    // between cases while the temporary directory itself stays.
    std::string dir() const { return temp.path("p"); }

protected:
    void SetUp() override { std::filesystem::create_directory(dir()); }

    modeltest::TempDir temp;
};

struct ProjectCase {
    const char* name;
    std::function<void(ProjectChecks&)> build;
    std::vector<std::string> expected;  // "file what: severity code", the file without the dir
};

// door sends light to lamp (id 2); lamp takes it; the outside sends open and close.
void doorAndLamp(ProjectChecks& p, const std::function<void(Sketch&, Sketch&)>& change = {}) {
    // Nothing sends open or close, so door has two P301 notes from the start. They appear in the
    // expected lists of the cases below whatever else is changed.
    Sketch door;
    send(door.step(0, 1, "open"), "light", 2, "lamp");
    door.step(1, 0, "close");
    Sketch lamp;
    lamp.step(0, 1, "light");
    lamp.step(1, 0, "light");
    if (change) {
        // Runs after both diagrams are built and before they are saved, so the changes reach the
        // files the checks read. In both sketches position 0 is 0 -> 1 and position 1 is 1 -> 0.
        change(door, lamp);
    }
    p.save("door.gra", door);
    p.save("lamp.gra", lamp);
    p.list({"door.gra", "lamp.gra"});
}

class ProjectTable : public ProjectChecks {};

TEST_F(ProjectTable, EachCheckAcrossTheProject) {
    const ProjectCase cases[] = {
        {"door and lamp",
         [](ProjectChecks& p) { doorAndLamp(p); },
         {"door.gra connection 0 -> 1, transition 1, input message 1: note P301",
          "door.gra connection 1 -> 0, transition 1, input message 1: note P301"}},
        {"an action with two file names",
         [](ProjectChecks& p) {
             doorAndLamp(p, [](Sketch& door, Sketch& lamp) {
                 // door.gra is listed first, so its a.c is the name that stands, and the
                 // disagreement is reported in lamp.gra.
                 door.model.connections[0]->transitions[0]->appendAction(
                     std::make_unique<ICObject>(0, "beep", "a.c 1"));
                 lamp.model.connections[1]->transitions[0]->appendAction(
                     std::make_unique<ICObject>(0, "beep", "b.c 1"));
             });
         },
         {"door.gra connection 0 -> 1, transition 1, input message 1: note P301",
          "door.gra connection 1 -> 0, transition 1, input message 1: note P301",
          "lamp.gra connection 1 -> 0, transition 1, action 1: error P101"}},
        {"one IC id with two names",
         [](ProjectChecks& p) {
             doorAndLamp(p, [](Sketch& door, Sketch&) {
                 // The name door is a type of the project and lamp takes light, so neither P202
                 // nor P201 applies. What is left is id 2 having been called lamp on the
                 // connection before.
                 send(*door.model.connections[1]->transitions[0], "light", 2, "door");
             });
         },
         {"door.gra connection 0 -> 1, transition 1, input message 1: note P301",
          "door.gra connection 1 -> 0, transition 1, input message 1: note P301",
          "door.gra connection 1 -> 0, transition 1, output IC 1: error P102"}},
        {"a listed file that cannot be loaded",
         [](ProjectChecks& p) {
             doorAndLamp(p);
             // gone.gra is listed but not saved. The other two diagrams are still checked as
             // usual.
             p.list({"door.gra", "lamp.gra", "gone.gra"});
         },
         {"door.gra connection 0 -> 1, transition 1, input message 1: note P301",
          "door.gra connection 1 -> 0, transition 1, input message 1: note P301",
          "gone.gra diagram: error P103"}},
        {"two diagrams with one listing, and a diagram listed twice",
         [](ProjectChecks& p) {
             doorAndLamp(p);
             std::filesystem::copy_file(p.dir() + "/lamp.gra", p.dir() + "/lamp.txt");
             // lamp.txt and lamp.gra would both be listed into lamp.in. The last word is door.gra
             // in another spelling: it gets P104, but door's two notes are still expected only
             // once.
             p.list({"door.gra", "lamp.gra", "lamp.txt", "./door.gra"});
         },
         {"door.gra connection 0 -> 1, transition 1, input message 1: note P301",
          "door.gra connection 1 -> 0, transition 1, input message 1: note P301",
          "lamp.txt diagram: error P104", "door.gra diagram: error P104"}},
        {"two diagrams of one type name in two folders",
         [](ProjectChecks& p) {
             doorAndLamp(p);
             std::filesystem::create_directory(p.dir() + "/sub");
             // Type names ignore case, so door and Door are one type. The listings go to different
             // folders and therefore do not clash. The copy gets notes of its own, and its capital
             // letter tells them apart from the first file's.
             std::filesystem::copy_file(p.dir() + "/door.gra", p.dir() + "/sub/Door.gra");
             p.list({"door.gra", "lamp.gra", "sub/Door.gra"});
         },
         {"door.gra connection 0 -> 1, transition 1, input message 1: note P301",
          "door.gra connection 1 -> 0, transition 1, input message 1: note P301",
          "Door.gra connection 0 -> 1, transition 1, input message 1: note P301",
          "Door.gra connection 1 -> 0, transition 1, input message 1: note P301",
          "Door.gra diagram: warning P203"}},
        {"a diagram whose listing would be itself",
         [](ProjectChecks& p) {
             doorAndLamp(p);
             // Replacing the ending of lamp.in gives lamp.in again. lamp.gra is not listed, yet no
             // P201 or P202 is expected: the copy still counts as the diagram that takes light and
             // as the type lamp.
             std::filesystem::copy_file(p.dir() + "/lamp.gra", p.dir() + "/lamp.in");
             p.list({"door.gra", "lamp.in"});
         },
         {"door.gra connection 0 -> 1, transition 1, input message 1: note P301",
          "door.gra connection 1 -> 0, transition 1, input message 1: note P301",
          "lamp.in diagram: error P106"}},
        {"a message sent that no diagram takes, one that differs in case",
         [](ProjectChecks& p) {
             doorAndLamp(p, [](Sketch& door, Sketch&) {
                 OneTrans& t = *door.model.connections[1]->transitions[0];
                 // Message names are compared with their case, so Light is as unknown as ring
                 // although lamp takes light.
                 send(t, "Light", 2, "lamp");
                 send(t, "ring", 2, "lamp");
             });
         },
         {"door.gra connection 0 -> 1, transition 1, input message 1: note P301",
          "door.gra connection 1 -> 0, transition 1, input message 1: note P301",
          "door.gra connection 1 -> 0, transition 1, output message 1: warning P201",
          "door.gra connection 1 -> 0, transition 1, output message 2: warning P201"}},
        {"an output IC whose name names no type",
         [](ProjectChecks& p) {
             doorAndLamp(p, [](Sketch& door, Sketch&) {
                 // Id 9 is used only here, so there is no disagreement over its name. light is
                 // taken by lamp, which leaves the unknown type as the only new finding.
                 send(*door.model.connections[1]->transitions[0], "light", 9, "bulb");
             });
         },
         {"door.gra connection 0 -> 1, transition 1, input message 1: note P301",
          "door.gra connection 1 -> 0, transition 1, input message 1: note P301",
          "door.gra connection 1 -> 0, transition 1, output IC 1: warning P202"}},
        {"a project that lists nothing",
         [](ProjectChecks& p) { p.list({}); },
         {"proj.ini project: note P302"}},
        {"no project file", [](ProjectChecks&) {}, {"proj.ini project: note P302"}},
        {"the per-diagram checks of every listed diagram",
         [](ProjectChecks& p) {
             // A connection from a state to itself without a transition. It disturbs nothing else,
             // so D202 shows that the checks of a single diagram run on listed files as well.
             doorAndLamp(p, [](Sketch&, Sketch& lamp) { lamp.connect(0, 0); });
         },
         {"door.gra connection 0 -> 1, transition 1, input message 1: note P301",
          "door.gra connection 1 -> 0, transition 1, input message 1: note P301",
          "lamp.gra connection 0 -> 0: warning D202"}},
    };
    for (const ProjectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture. Without a fresh directory the case with no project file,
        // for example, would find the proj.ini of the case before it.
        std::filesystem::remove_all(dir());
        std::filesystem::create_directory(dir());
        c.build(*this);
        std::vector<Finding> findings = check();
        std::vector<std::string> found;
        for (const Finding& f : findings) {
            // Keeps only the last part of the path, because the temporary directory is not known
            // when the table is written.
            found.push_back(std::string(tarvel::fileNamePart(f.file)) + " " + f.what + ": " +
                            tarvel::severityName(f.severity) + " " + f.code);
        }
        std::vector<std::string> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected) << lines(findings);
    }
}

// The export's "Error!" boxes and the checks' errors of its disagreements are the same
// findings: one per box, at the place the box names, naming the first place too.
TEST_F(ProjectChecks, DisagreementsAreTheExportsOwnReportsWithBothPlaces) {
    doorAndLamp(*this, [](Sketch& door, Sketch& lamp) {
        door.model.connections[0]->transitions[0]->appendAction(
            std::make_unique<ICObject>(0, "beep", "a.c 1"));
        lamp.model.connections[0]->transitions[0]->appendAction(
            std::make_unique<ICObject>(0, "beep", "b.c"));
        // The file names are compared without what follows them, so "a.c" agrees with the "a.c 1"
        // in door.
        lamp.model.connections[1]->transitions[0]->appendAction(
            std::make_unique<ICObject>(0, "beep", "a.c"));  // the same file: no report
        send(*lamp.model.connections[1]->transitions[0], "light", 2, "lamp2");
    });
    std::vector<Finding> findings = check();
    std::vector<std::string> errors;
    for (const Finding& f : findings) {
        // Leaves out the notes and warnings, such as the two P301 of door, because the export has
        // no box for them.
        if (f.severity == tarvel::Severity::Error) {
            errors.push_back(tarvel::findingLine(f));
        }
    }
    const std::string door = dir() + "/door.gra";
    const std::string lamp = dir() + "/lamp.gra";
    // Nothing is sorted here, so this also fixes the order in which checkProject returns the two
    // errors. It is the same order as the boxes below.
    EXPECT_EQ(errors,
              (std::vector<std::string>{
                  lamp +
                      ":connection 0 -> 1, transition 1, action 1: error P101: Action "
                      "\"beep\" has the file name \"b.c\" here but \"a.c\" in " +
                      door +
                      " (connection 0 -> 1, transition 1, action 1), which the export keeps; "
                      "the export reports this one. Give the action one file name.",
                  lamp +
                      ":connection 1 -> 0, transition 1, output IC 1: error P102: IC id 2 is "
                      "named \"lamp2\" here but \"lamp\" in " +
                      door +
                      " (connection 0 -> 1, transition 1, output IC 1), which the export "
                      "keeps; the export reports this one. Give the id one name."}));

    // The export's boxes name the diagram as it formed the name.
    const std::string formedLamp = dir() + "\\lamp.gra";
    // Has to exist before the export starts, as it collects the boxes that the export shows.
    tarvel::ScopedScriptedPrompts prompts;
    ExportSummary summary = exportProjectIn(dir());
    EXPECT_EQ(prompts.shown(),
              (std::vector<std::string>{
                  "Error!|Different file name of action:beep in:\n  " + formedLamp + "\n",
                  "Error!|Inconsistent IC_ID:2 in:\n  " + formedLamp + "\n"}));
}

TEST_F(ProjectChecks, TooManyMessagesToNumber) {
    // 32768 distinct names over two diagrams: one more than 16-bit positions can number.
    for (int d = 0; d < 2; ++d) {
        Sketch s;
        OneTrans& t = s.step(0, 1, "m");
        for (int i = 0; i < 16383; ++i) {
            t.appendInMessage(std::make_unique<ICObject>(
                0, "m" + std::to_string(d) + "_" + std::to_string(i), "1.00 "));
        }
        // A different last message in each diagram, while both share the first one, m.
        s.step(1, 0, d == 0 ? "x" : "y");
        save("d" + std::to_string(d) + ".gra", s);
    }
    list({"d0.gra", "d1.gra"});
    std::vector<Finding> findings = check();
    // Counts only P105, because the messages in these diagrams cause other findings as well. The
    // limit concerns the project as a whole, so one finding is expected and not one for each
    // diagram.
    auto p105 = std::count_if(findings.begin(), findings.end(),
                              [](const Finding& f) { return f.code == "P105"; });
    EXPECT_EQ(p105, 1);
}

TEST_F(ProjectChecks, TheEditedDiagramStandsInForItsFile) {
    doorAndLamp(*this);
    // On disk lamp takes light; in the editor it takes glow instead, unsaved.
    IctModel edited;
    edited.setFileName(dir() + "/./lamp.gra");  // another spelling of the listed path
    ASSERT_EQ(edited.loadFromFile(), 1);
    for (const auto& c : edited.connections) {
        // Renames the input of both transitions. Nothing in the project sends glow, and nothing
        // takes door's light any more.
        c->transitions[0]->inMessages[0]->name = "glow";
    }
    // A connection without transitions, present only in memory. The D202 expected for it shows
    // that the edited model was checked and not the file.
    auto c = std::make_unique<Connection>(0, 0, 0, 0, 0, 0, edited.states[0].get(),
                                          edited.states[0].get());
    edited.addConnection(std::move(c));
    // A description of the model before the checks, compared again at the end.
    const std::string before = modeltest::describe(edited);

    std::vector<std::string> found;
    // The findings carry the edited model's spelling of the path, which is why lamp below contains
    // the extra "/./".
    for (const Finding& f : tarvel::checkProject(dir(), &edited)) {
        found.push_back(f.file + " " + f.what + ": " + f.code);
    }
    std::sort(found.begin(), found.end());
    const std::string door = dir() + "/door.gra";
    const std::string lamp = dir() + "/./lamp.gra";
    // glow is an input on both of lamp's connections but is noted once, at the first. door's light
    // now gets P201, which it would not if the file on disk had been used.
    std::vector<std::string> expected = {
        door + " connection 0 -> 1, transition 1, input message 1: P301",
        door + " connection 0 -> 1, transition 1, output message 1: P201",
        door + " connection 1 -> 0, transition 1, input message 1: P301",
        lamp + " connection 0 -> 1, transition 1, input message 1: P301",
        lamp + " connection 0 -> 0: D202",
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    // The editor has the edited diagram's own checks live.
    std::vector<Finding> withoutOwn = tarvel::checkProject(dir(), &edited, false);
    // With false as the last argument the edited diagram's D202 is left out, so an editor that
    // already shows it does not show it twice.
    EXPECT_TRUE(std::none_of(withoutOwn.begin(), withoutOwn.end(),
                             [](const Finding& f) { return f.code == "D202"; }));
    EXPECT_EQ(modeltest::describe(edited), before);  // checks only read
}

TEST_F(ProjectChecks, AnEditedDiagramNotYetSavedCountsAsLoaded) {
    doorAndLamp(*this);
    // new.gra is listed but has no file, which would give P103 if the model passed in did not take
    // its place.
    list({"door.gra", "lamp.gra", "new.gra"});
    Sketch fresh;
    fresh.step(0, 1, "light");
    fresh.step(1, 0, "open");
    // Sending close to everyone gives door's close a sender, so its usual note disappears.
    send(*fresh.model.connections[1]->transitions[0], "close", -1, "#null");
    fresh.model.setFileName(dir() + "/new.gra");
    std::vector<std::string> found;
    for (const Finding& f : tarvel::checkProject(dir(), &fresh.model)) {
        found.push_back(std::string(tarvel::fileNamePart(f.file)) + " " + f.what + ": " + f.code);
    }
    std::sort(found.begin(), found.end());
    // open is an input in both diagrams and is noted in each of them, while a repeat within one
    // diagram would not be noted again.
    EXPECT_EQ(found, (std::vector<std::string>{
                         "door.gra connection 0 -> 1, transition 1, input message 1: P301",
                         "new.gra connection 1 -> 0, transition 1, input message 1: P301",
                     }));
}

TEST(DesignChecksExamples, TheExampleProjectHasNoErrorAndNoWarning) {
    // The settings below are read without a path being passed, so the change of directory has to
    // come first.
    tarvel::ScopedWorkingDirectory cd(std::string(TARVEL_SOURCE_DIR) + "/examples");
    ASSERT_TRUE(cd.changed());
    std::vector<Finding> findings =
        tarvel::checkProject(icManagerDirectory(readSimulationSettings()), nullptr);
    const tarvel::FindingCounts counts = tarvel::countFindings(findings);
    EXPECT_EQ(counts.errors, 0) << lines(findings);
    EXPECT_EQ(counts.warnings, 0) << lines(findings);
    // Both diagrams were read: the door's messages from the outside are noted.
    EXPECT_GT(counts.notes, 0);
}

// docs/checks.md is the codes' reference: every code the checks' source can give has its row
// there, with the severity its first digit says, and no row names a code the checks lost.
TEST(DesignChecksDocs, EveryCodeHasItsRowWithItsSeverity) {
    // A file that cannot be opened gives an empty text instead of an error, and the two assertions
    // below catch that.
    auto read = [](const std::string& path) {
        std::ifstream in(std::string(TARVEL_SOURCE_DIR) + "/" + path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string source = read("project/designchecks.cpp");
    const std::string docs = read("docs/checks.md");
    ASSERT_FALSE(source.empty());
    ASSERT_FALSE(docs.empty());
    // The iterator refers to the pattern without copying it. The callers pass a temporary, which
    // works because the search ends before this returns. The map puts the codes in order and keeps
    // each one once.
    auto codesIn = [](const std::string& text, const std::regex& pattern) {
        std::map<std::string, std::string> codes;  // code -> the severity written beside it
        for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
            // The size counts the whole match too: 2 for the source's pattern with one group, 3
            // for the table's with two. Only the second has a severity to store.
            codes[(*it)[1]] = it->size() > 2 ? (*it)[2].str() : "";
        }
        return codes;
    };
    // Finds only codes written in quotes, so one that is merely mentioned in a comment does not
    // count as given.
    const auto emitted = codesIn(source, std::regex("\"([DP][0-9]{3})\""));
    const auto documented =
        codesIn(docs, std::regex("\\| ([DP][0-9]{3}) \\| (error|warning|note) \\|"));
    std::vector<std::string> fromSource;
    for (const auto& [code, unused] : emitted) {
        fromSource.push_back(code);
    }
    std::vector<std::string> fromDocs;
    for (const auto& [code, severity] : documented) {
        fromDocs.push_back(code);
        const char* bySeverity[] = {"", "error", "warning", "note"};
        // The first digit picks the word: D101 has 1 and must be an error, P201 has 2 and must be
        // a warning. A code with a first digit above 3 needs a new entry in the array.
        EXPECT_EQ(severity, bySeverity[code[1] - '0']) << code;
    }
    // Both lists come from ordered maps, so they can be compared directly. A code found on one
    // side only fails the test, whichever side it is.
    EXPECT_EQ(fromDocs, fromSource);
    EXPECT_GE(fromSource.size(), 20u);  // the pattern found the codes at all
}

}  // namespace
