// The document's undo stack: every edit kind undone and redone to the same bytes, the step
// names the Edit menu shows, the modified flag following the stack, a transition session as one
// step, and the arrow-key moves of one state merged.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/diagramdocument.h"

namespace {

class Undo : public ::testing::Test {
protected:
    // States 1, 2, 3 and 5; connections 1 -> 2 (straight, with a transition), 3 -> 1 (routed),
    // 2 -> 3 and 3 -> 3 (a loop), so that the state 3 has connections before and after others.
    void SetUp() override {
        document.useModifiedFlag(flag);
        document.addState(1, {100, 100});
        document.addState(2, {300, 100});
        document.addState(3, {200, 250});
        document.addState(5, {400, 300});
        document.addConnection(0, 1, {{115, 100}, {285, 100}});
        document.addConnection(2, 0, {{185, 250}, {100, 250}, {100, 115}});
        document.addConnection(1, 2, {{300, 115}, {300, 250}, {215, 250}});
        document.addConnection(2, 2, {{200, 265}, {200, 290}, {230, 290}, {230, 255}});
        const int16_t t = document.appendTransition(0);
        OneTrans lists;
        lists.appendInMessage(std::make_unique<ICObject>(0, "go", "0.50 p"));
        lists.appendPredicate("x > 1");
        lists.appendOutIC(std::make_unique<ICObject>(-1, "#null", ""));
        lists.appendOutMessage(std::make_unique<ICObject>(0, "done", "0 q", 1));
        lists.appendAction(std::make_unique<ICObject>(0, "beep", "snd.c 3"));
        document.replaceTransition(0, t, lists);
        stack.clear();  // the fixture is where the steps start
        document.markSaved();
    }
    std::string bytes() {
        std::string out;
        EXPECT_EQ(document.model().saveToBytes(out), 1);
        return out;
    }
    QStringList names() const {
        QStringList texts;
        const QUndoStack& stack = const_cast<DiagramDocument&>(document).undoStack();
        for (int i = 0; i < stack.count(); ++i) {
            texts << stack.text(i);
        }
        return texts;
    }

    int16_t flag = 0;
    DiagramDocument document;
    QUndoStack& stack = document.undoStack();
};

TEST_F(Undo, EveryEditKindUndoesAndRedoesToTheSameBytes) {
    OneTrans other;
    other.appendPredicate("y");
    const struct {
        const char* name;
        std::function<void(DiagramDocument&)> edit;
    } cases[] = {
        {"Add State",
         [](DiagramDocument& d) {
             d.addState(6, {50, 400});
         }},
        {"Delete State 3", [](DiagramDocument& d) { d.removeState(2); }},
        {"Delete State 1", [](DiagramDocument& d) { d.removeState(0); }},
        {"Connect 5 -> 1",
         [](DiagramDocument& d) {
             d.addConnection(3, 0, {{385, 300}, {115, 100}});
         }},
        {"Delete Link 3 -> 1", [](DiagramDocument& d) { d.removeConnection(1); }},
        {"Delete Link 1 -> 2", [](DiagramDocument& d) { d.removeConnection(0); }},
        {"State Id 5 -> 7", [](DiagramDocument& d) { d.setStateId(3, 7); }},
        {"Transitions of 1 -> 2", [&](DiagramDocument& d) { d.replaceTransition(0, 0, other); }},
        {"Transitions of 1 -> 2", [](DiagramDocument& d) { d.removeTransition(0, 0); }},
        {"Transitions of 2 -> 3", [](DiagramDocument& d) { d.appendTransition(2); }},
        {"Move State 3",
         [](DiagramDocument& d) {
             d.moveState(2, {17, -9});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = bytes();
        const int index = stack.index();
        const State* firstState = document.model().states[0].get();
        c.edit(document);
        ASSERT_EQ(stack.index(), index + 1);
        EXPECT_EQ(stack.undoText(), c.name);
        EXPECT_EQ(flag, 1);
        const std::string after = bytes();
        EXPECT_NE(after, before);
        for (int round = 0; round < 2; ++round) {
            stack.undo();
            EXPECT_EQ(bytes(), before);
            EXPECT_EQ(flag, 0);  // back at the step last saved
            stack.redo();
            EXPECT_EQ(bytes(), after);
            EXPECT_EQ(flag, 1);
        }
        stack.undo();
        // The same objects come back, so what points at them still does.
        if (!document.model().states.empty()) {
            EXPECT_EQ(document.model().states[0].get(), firstState);
        }
        for (const auto& conn : document.model().connections) {
            EXPECT_GE(document.indexOf(conn->fromState), 0);
            EXPECT_GE(document.indexOf(conn->toState), 0);
        }
    }
    // Undone all the way: the diagram as it was saved, every step still there to redo.
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(stack.index(), 0);
}

TEST_F(Undo, ALongMixOfEditsUndoesToEachStepsBytes) {
    std::vector<std::string> at{bytes()};  // the bytes at each index of the stack
    auto record = [&] {
        at.resize(static_cast<std::size_t>(stack.index()));
        at.push_back(bytes());
    };
    document.removeState(2);  // state 3 with three connections
    record();
    document.moveState(0, {-40, 30});
    record();
    document.addState(9, {20, 20});
    record();
    document.addConnection(3, 0, {{20, 35}, {20, 100}, {85, 100}});
    record();
    document.moveState(3, {5, 5});  // both ends of a routed connection's first leg
    record();
    for (int i = stack.index(); i > 0; --i) {
        stack.undo();
        EXPECT_EQ(bytes(), at[static_cast<std::size_t>(stack.index())]) << i;
    }
    stack.redo();
    stack.redo();
    EXPECT_EQ(bytes(), at[2]);
    // A new edit after undoing drops what could be redone; the bytes are those of doing it
    // directly on the diagram reached.
    document.setStateId(0, 11);
    record();
    EXPECT_FALSE(stack.canRedo());
    stack.undo();
    EXPECT_EQ(bytes(), at[2]);
    stack.redo();
    EXPECT_EQ(bytes(), at[3]);
}

TEST_F(Undo, FlagFollowsTheStack) {
    EXPECT_EQ(flag, 0);
    document.addState(8, {10, 10});
    document.addState(9, {40, 10});
    document.markSaved();
    EXPECT_EQ(flag, 0);
    document.removeState(4);
    EXPECT_EQ(flag, 1);
    stack.undo();
    EXPECT_EQ(flag, 0);  // back as saved: nothing to ask about
    stack.undo();
    EXPECT_EQ(flag, 1);  // before the saved step is unsaved too
    stack.redo();
    EXPECT_EQ(flag, 0);

    // Saved while the flag must stay set (Exit's Yes): no step counts as saved any more.
    document.removeState(4);
    document.markSavedKeepingFlag();
    EXPECT_EQ(flag, 1);
    stack.undo();
    EXPECT_EQ(flag, 1);
    stack.redo();
    EXPECT_EQ(flag, 1);

    // New and Open empty the stack.
    document.newDiagram("other.gra");
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(stack.canUndo());
    EXPECT_FALSE(stack.canRedo());
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(Undo, ATransitionSessionIsOneStep) {
    const std::string before = bytes();
    const int count = stack.count();
    document.beginTransitions(0);
    const int16_t t = document.appendTransition(0);
    EXPECT_EQ(flag, 1);  // set at once, as the dialog acts on the diagram at once
    OneTrans lists;
    lists.appendPredicate("ready");
    document.replaceTransition(0, t, lists);
    document.appendTransition(0);
    document.removeTransition(0, 0);
    EXPECT_EQ(stack.count(), count);
    document.endTransitions();
    ASSERT_EQ(stack.count(), count + 1);
    EXPECT_EQ(stack.undoText(), "Transitions of 1 -> 2");
    const std::string after = bytes();
    ASSERT_EQ(document.model().connections[0]->transitions.size(), 2u);
    EXPECT_EQ(document.model().connections[0]->transitions[0]->predicates,
              PredicateList({"ready"}));
    stack.undo();
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(flag, 0);
    stack.redo();
    EXPECT_EQ(bytes(), after);

    // A session that ends where it began is no step, and the flag says what the stack says.
    document.markSaved();
    document.beginTransitions(1);
    document.appendTransition(1);
    EXPECT_EQ(flag, 1);
    document.removeTransition(1, 0);
    document.endTransitions();
    EXPECT_EQ(stack.count(), count + 1);
    EXPECT_EQ(flag, 0);
}

TEST_F(Undo, ArrowKeyMovesOfOneStateMerge) {
    const std::string before = bytes();
    const int count = stack.count();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(document.moveState(1, {1, 0}, true));
    }
    EXPECT_TRUE(document.moveState(1, {0, 10}, true));
    ASSERT_EQ(stack.count(), count + 1);
    EXPECT_EQ(stack.undoText(), "Move State 2");
    EXPECT_EQ(document.model().states[1]->x, 303);
    EXPECT_EQ(document.model().states[1]->y, 110);
    document.moveState(0, {1, 0}, true);  // another state: a step of its own
    document.moveState(0, {1, 0});        // a drag: never merged
    EXPECT_EQ(stack.count(), count + 3);
    stack.undo();
    stack.undo();
    stack.undo();
    EXPECT_EQ(bytes(), before);

    // Nothing that moves is no step.
    EXPECT_FALSE(document.moveState(1, {0, 0}));
    EXPECT_EQ(stack.index(), count);
}

TEST_F(Undo, KeyMovesBackWhereTheyBeganLeaveNoStep) {
    // The state 3 has a routed connection on each side and a loop: every one of them must be
    // back as it was, not only the state.
    const std::string before = bytes();
    document.addState(7, {500, 500});  // a step of its own, before the key moves
    const int count = stack.count();
    document.markSaved();
    EXPECT_TRUE(document.moveState(2, {1, 0}, true));
    EXPECT_TRUE(document.moveState(2, {0, -10}, true));
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(document.moveState(2, {-1, 10}, true));
    EXPECT_EQ(stack.count(), count);
    EXPECT_EQ(stack.index(), count);
    EXPECT_EQ(stack.undoText(), "Add State");
    EXPECT_FALSE(stack.canRedo());
    EXPECT_EQ(flag, 0);  // back at the step last saved
    stack.undo();
    EXPECT_EQ(bytes(), before);

    // Out and back and out again: one step, from the start to the end.
    stack.redo();
    document.moveState(2, {5, 0}, true);
    document.moveState(2, {-5, 0}, true);
    document.moveState(2, {0, 3}, true);
    EXPECT_EQ(stack.count(), count + 1);
    EXPECT_EQ(document.model().states[2]->y, 253);
    stack.undo();
    EXPECT_EQ(document.model().states[2]->y, 250);
    EXPECT_EQ(flag, 0);
}

TEST_F(Undo, NamesOfTheSteps) {
    document.addState(4, {500, 500});
    document.setStateId(4, 12);
    document.moveState(4, {3, 3});
    document.addConnection(4, 1, {{515, 500}, {300, 115}});
    document.removeConnection(4);
    document.removeState(4);
    EXPECT_EQ(names(), QStringList({"Add State", "State Id 4 -> 12", "Move State 12",
                                    "Connect 12 -> 2", "Delete Link 12 -> 2", "Delete State 12"}));
}

}  // namespace
