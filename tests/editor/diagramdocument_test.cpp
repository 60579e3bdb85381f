// The document as the one door to the diagram: what each operation changes, the change it
// reports, and a modified flag that is set only when something changed.
#include <gtest/gtest.h>

#include <vector>

#include "editor/diagramdocument.h"

namespace {

// Calls the document's operations directly, with no canvas, and checks each one three ways: the
// model's contents, the change it reported, and the modified flag. The fixture collects the
// reported changes in order, and forget separates the setup of a test from the step it examines.
class Document : public ::testing::Test {
protected:
    void SetUp() override {
        // Lends the fixture's own variable to the document, so the tests can read and clear the
        // flag directly.
        document.useModifiedFlag(flag);
        QObject::connect(&document, &DiagramDocument::changed,
                         [this](const DiagramChange& c) { changes.push_back(c); });
    }
    // The last change reported.
    DiagramChange last() {
        EXPECT_FALSE(changes.empty());
        // An expectation does not stop the test, so an empty list must give a default change here;
        // back() on an empty vector is undefined.
        return changes.empty() ? DiagramChange{} : changes.back();
    }
    // Forgets the changes so far and clears the flag, for the next step.
    void forget() {
        changes.clear();
        flag = 0;
    }

    int16_t flag = 0;
    DiagramDocument document;
    std::vector<DiagramChange> changes;
    // Bound to the document's model, so it must stay declared after document. It remains usable
    // after newDiagram and open, which change the contents of this same model.
    IctModel& model = document.model();
};

using What = DiagramChange::What;

TEST_F(Document, StatesAndConnectionsComeAndGoWithTheirAreas) {
    // The result is the position in the model, 0, not the id, 4.
    EXPECT_EQ(document.addState(4, {100, 50}), 0);
    EXPECT_EQ(document.addState(9, {200, 50}), 1);
    EXPECT_EQ(last().what, What::StateAdded);
    EXPECT_EQ(last().index, 1);
    // From the centre (200, 50): 200 - 15 = 185, 50 - 15 = 35, and the width is 2 * 15 + 1 = 31
    // because both edge pixels count.
    EXPECT_EQ(last().area, QRect(185, 35, 31, 31));  // the circle of radius 15
    EXPECT_EQ(flag, 1);

    forget();
    EXPECT_EQ(document.addConnection(0, 1, {{115, 50}, {150, 80}, {185, 50}}), 0);
    const Connection& c = *model.connections[0];
    EXPECT_EQ(c.fromState, model.states[0].get());
    EXPECT_EQ(c.toState, model.states[1].get());
    EXPECT_EQ(c.fromIndex, 0);
    EXPECT_EQ(c.toIndex, 1);
    // The first and last points become the ends of the connection; the middle one is only a turn.
    EXPECT_EQ((Point{c.fromX, c.fromY}), (Point{115, 50}));
    EXPECT_EQ((Point{c.toX, c.toY}), (Point{185, 50}));
    EXPECT_EQ(last().what, What::ConnectionAdded);
    // The points span 115 to 185 and 50 to 80; the markers add 2 on each side, giving 113 to 187
    // and 48 to 82.
    EXPECT_EQ(last().area, QRect(QPoint(113, 48), QPoint(187, 82)));  // markers included
    EXPECT_EQ(flag, 1);

    // Removing a state takes its connections; the area covers both.
    forget();
    document.removeState(0);
    EXPECT_EQ(model.states.size(), 1u);
    EXPECT_TRUE(model.connections.empty());
    EXPECT_EQ(last().what, What::StateRemoved);
    // The index the state had before it was removed; by now position 0 belongs to the other state.
    EXPECT_EQ(last().index, 0);
    // The left and top edges come from the state's circle, 100 - 15 = 85 and 50 - 15 = 35, the
    // right and bottom ones from the connection. A smaller area would leave part of the removed
    // drawing on the screen.
    EXPECT_EQ(last().area, QRect(QPoint(85, 35), QPoint(187, 82)));
    EXPECT_EQ(flag, 1);
}

TEST_F(Document, RemovingAConnectionKeepsTheOthersInOrder) {
    document.addState(1, {0, 0});
    document.addState(2, {100, 0});
    for (int16_t y : {0, 10, 20}) {
        document.addConnection(0, 1, {{15, y}, {85, y}});
    }
    Connection* first = model.connections[0].get();
    Connection* third = model.connections[2].get();
    forget();
    document.removeConnection(1);
    ASSERT_EQ(model.connections.size(), 2u);
    EXPECT_EQ(model.connections[0].get(), first);
    EXPECT_EQ(model.connections[1].get(), third);
    EXPECT_EQ(last().what, What::ConnectionRemoved);
    EXPECT_EQ(last().index, 1);
    // Indexes are positions, not lasting names: the third connection moves from 2 to 1, so an
    // index kept across a removal may point to another one.
    EXPECT_EQ(document.indexOf(third), 1);
    // A null pointer is answered with -1; the cast gives the bare nullptr a definite type.
    EXPECT_EQ(document.indexOf(static_cast<const Connection*>(nullptr)), -1);
    EXPECT_EQ(flag, 1);
}

TEST_F(Document, EditsThatChangeNothingLeaveTheFlagAndSayNothing) {
    document.addState(7, {10, 10});
    document.addState(8, {90, 10});
    document.addConnection(0, 1, {{25, 10}, {75, 10}});
    document.appendTransition(0);
    forget();

    EXPECT_FALSE(document.setStateId(0, 7));
    // A separate object with equal contents, so the refusal below rests on comparing values, not
    // addresses.
    OneTrans same(*model.connections[0]->transitions[0]);
    EXPECT_FALSE(document.replaceTransition(0, 0, same));
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(flag, 0);

    // Negative ids are accepted like others.
    EXPECT_TRUE(document.setStateId(0, -3));
    EXPECT_EQ(model.states[0]->stateId, -3);
    EXPECT_EQ(last().what, What::StateIdChanged);
    EXPECT_EQ(last().index, 0);
    EXPECT_EQ(flag, 1);
}

TEST_F(Document, TransitionsChangeInPlace) {
    document.addState(1, {0, 0});
    document.addState(2, {100, 0});
    document.addConnection(0, 1, {{15, 0}, {85, 0}});
    forget();
    EXPECT_EQ(document.appendTransition(0), 0);
    EXPECT_EQ(document.appendTransition(0), 1);
    EXPECT_EQ(last().what, What::TransitionsChanged);
    EXPECT_EQ(last().index, 0);
    EXPECT_TRUE(last().area.isEmpty());  // transitions are not drawn
    EXPECT_EQ(flag, 1);

    // The transition keeps its identity; it takes the lists.
    OneTrans* second = model.connections[0]->transitions[1].get();
    OneTrans lists;
    lists.appendInMessage(std::make_unique<ICObject>(0, "go", "0.50 p"));
    lists.appendPredicate("x");
    lists.appendOutMessage(std::make_unique<ICObject>(0, "out", "0 q", 1));
    lists.appendOutIC(std::make_unique<ICObject>(-1, "#null", ""));
    lists.appendAction(std::make_unique<ICObject>(0, "act", "a.c"));
    forget();
    EXPECT_TRUE(document.replaceTransition(0, 1, lists));
    // Pointers to a transition stay valid across a replace, as its contents change and not the
    // object.
    EXPECT_EQ(model.connections[0]->transitions[1].get(), second);
    EXPECT_TRUE(*second == lists);
    EXPECT_EQ(flag, 1);
    lists.inMessages[0]->name = "other";  // a copy: the diagram does not follow
    EXPECT_EQ(second->inMessages[0]->name, "go");

    forget();
    document.removeTransition(0, 0);
    ASSERT_EQ(model.connections[0]->transitions.size(), 1u);
    // Removing position 0 moves the second transition down without making a new object.
    EXPECT_EQ(model.connections[0]->transitions[0].get(), second);
    EXPECT_EQ(flag, 1);
}

TEST_F(Document, NewAndOpenReplaceTheDiagramAndClearTheFlag) {
    document.addState(1, {0, 0});
    ASSERT_EQ(flag, 1);
    document.newDiagram("fresh.gra");
    EXPECT_TRUE(model.states.empty());
    EXPECT_EQ(model.getFileName(), "fresh.gra");
    EXPECT_EQ(last().what, What::Replaced);
    // The added state had set the flag; a fresh diagram has nothing to save.
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(document.isModified());

    document.addState(1, {0, 0});
    EXPECT_TRUE(document.isModified());
    // A failed open returns 0 but still discards the old diagram: the state is gone, Replaced is
    // reported and the flag is cleared. Callers must deal with unsaved work before the call.
    EXPECT_EQ(document.open("no such directory/none.gra"), 0);
    EXPECT_TRUE(model.states.empty());
    EXPECT_EQ(last().what, What::Replaced);
    EXPECT_EQ(flag, 0);
}

TEST(DocumentFlag, WithoutTheApplicationsFlagTheDocumentKeepsItsOwn) {
    // No useModifiedFlag call here, so the document must track changes by itself, starting
    // unmodified.
    DiagramDocument document;
    EXPECT_FALSE(document.isModified());
    document.addState(1, {0, 0});
    EXPECT_TRUE(document.isModified());
    document.markSaved();
    EXPECT_FALSE(document.isModified());
}

}  // namespace
