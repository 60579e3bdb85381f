// The diagram model: hit tests, unlinking and deleting, and the internal check.
#include <gtest/gtest.h>

#include "model/ictmodel.h"

namespace {

// One row of a hit test table: the point to probe and whether it must hit. The name goes to
// SCOPED_TRACE, so a failure tells which row broke.
struct HitCase {
    const char* name;
    int x, y;
    bool hit;
};

// The rim is a ring with both limits included. (112, 50) is 12 units from the centre, 12 * 12 =
// 144, and hits; (119, 50) gives 19 * 19 = 361 and still hits; (119, 51) gives 361 + 1 = 362 and
// misses.
TEST(HitTests, RimIsBetweenSquaredDistance144And361) {
    // 143 is not a sum of two squares; 137 (11, 4) is the largest squared distance below 144
    // that a point can have.
    const HitCase cases[] = {
        {"centre", 100, 50, false},      {"d2 137", 111, 54, false}, {"d2 144", 112, 50, true},
        {"d2 144 above", 100, 38, true}, {"d2 361", 119, 50, true},  {"d2 361 left", 81, 50, true},
        {"d2 362", 119, 51, false},      {"d2 365", 119, 52, false},
    };
    IctModel model;
    // This state lies far from each probe and takes position 0, so a hit has to report 1. With the
    // other state's id being 7, that also shows that index is a position in the list and not a
    // stateId.
    model.addState(std::make_unique<State>(0, -200, -200));
    model.addState(std::make_unique<State>(7, 100, 50));
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        int16_t index = -5;
        State* s = model.stateAtRim(c.x, c.y, index);
        EXPECT_EQ(s, c.hit ? model.states[1].get() : nullptr);
        EXPECT_EQ(index, c.hit ? 1 : -5);  // a miss leaves the index alone
    }
}

// Unlike the rim, the disc has no inner limit, so the centre hits. 15 * 15 = 225 is still inside,
// and one unit more on the other axis gives 226, which is outside.
TEST(HitTests, DiscIsUpToSquaredDistance225) {
    const HitCase cases[] = {
        {"centre", 100, 50, true},  {"d2 225", 115, 50, true},      {"d2 225 below", 100, 65, true},
        {"d2 226", 115, 51, false}, {"d2 226 left", 85, 49, false},
    };
    IctModel model;
    model.addState(std::make_unique<State>(7, 100, 50));
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        int16_t index = -5;
        EXPECT_EQ(model.stateAtDisc(c.x, c.y, index) != nullptr, c.hit);
        EXPECT_EQ(index, c.hit ? 0 : -5);
    }
}

TEST(HitTests, FarPointsNeverWrapIntoAHit) {
    // dx = 65536: its square is 2^32, which 32-bit arithmetic would turn into 0.
    IctModel model;
    model.addState(std::make_unique<State>(0, -32768, 0));
    int16_t index = -1;
    // If the square wrapped to 0, this probe would count as lying on the centre of the state.
    EXPECT_EQ(model.stateAtDisc(32768, 0, index), nullptr);
    // The 12 makes the rim test sensitive to wrapping too: 0 + 12 * 12 = 144 would be exactly on
    // the rim.
    EXPECT_EQ(model.stateAtRim(32768, 12, index), nullptr);
    auto c = std::make_unique<Connection>();
    c->points = {{-32768, -32768}};
    model.addConnection(std::move(c));
    // The distance on each axis is 2147483647 + 32768, which does not fit in a 32-bit int.
    EXPECT_EQ(model.connectionAtStart(2147483647, 2147483647, 0), nullptr);
    // Here y is only one unit off and within tolerance, so the miss rests on x alone.
    EXPECT_EQ(model.connectionAtEnds(-2147483647 - 1, -32769), nullptr);
}

// List order decides, not distance. x = 5 is 5 units from all three states and gives the first; x
// = 20 is 20 units from the first, outside its disc, so the second wins over its twin. For the
// rim, x = -2 is only 2 units from the first state, inside its ring's hole, and 12 from the other
// two.
TEST(HitTests, OverlappingStatesGiveTheEarlierOne) {
    IctModel model;
    model.addState(std::make_unique<State>(0, 0, 0));
    model.addState(std::make_unique<State>(1, 10, 0));
    model.addState(std::make_unique<State>(2, 10, 0));
    int16_t index = -1;
    EXPECT_EQ(model.stateAtDisc(5, 0, index), model.states[0].get());
    EXPECT_EQ(index, 0);
    EXPECT_EQ(model.stateAtDisc(20, 0, index), model.states[1].get());
    EXPECT_EQ(index, 1);
    EXPECT_EQ(model.stateAtRim(-2, 0, index), model.states[1].get());
}

// The tolerance applies to each axis separately, a square and not a circle: +2 on both axes hits,
// while +3 on one axis misses even with the other exact.
TEST(HitTests, ConnectionPointsMatchWithinTwoUnits) {
    const HitCase cases[] = {
        {"on the point", 10, 20, true}, {"+2 +2", 12, 22, true}, {"-2 -2", 8, 18, true},
        {"+2 -2", 12, 18, true},        {"+3 x", 13, 20, false}, {"-3 x", 7, 20, false},
        {"+3 y", 10, 23, false},        {"-3 y", 10, 17, false},
    };
    IctModel model;
    auto c = std::make_unique<Connection>();
    c->points = {{10, 20}, {50, 50}, {90, 20}};
    model.addConnection(std::move(c));
    auto end = std::make_unique<Connection>();
    end->points = {{-100, -100}, {10, 20}};  // its end lies on the first one's start
    model.addConnection(std::move(end));
    for (const HitCase& hc : cases) {
        SCOPED_TRACE(hc.name);
        Connection* expected = hc.hit ? model.connections[0].get() : nullptr;
        EXPECT_EQ(model.connectionAtStart(hc.x, hc.y, 0), expected);
        EXPECT_EQ(model.connectionAtEnds(hc.x, hc.y), expected);
    }
    // Turning points never match; end points only in connectionAtEnds.
    EXPECT_EQ(model.connectionAtEnds(50, 50), nullptr);
    EXPECT_EQ(model.connectionAtStart(90, 20, 0), nullptr);
    // One unit off on both axes from the first connection's end point (90, 20), so the tolerance
    // holds for end points as well.
    EXPECT_EQ(model.connectionAtEnds(91, 21), model.connections[0].get());
}

// The third argument is the position where the search starts, so a caller can go on behind an
// earlier match. Starting at or beyond the size of the list finds nothing.
TEST(HitTests, ConnectionAtStartBeginsAtTheFirstPosition) {
    IctModel model;
    model.addConnection(std::make_unique<Connection>());  // no points: never matches
    for (int i = 0; i < 2; ++i) {
        auto c = std::make_unique<Connection>();
        c->points = {{0, 0}, {5, 5}};
        model.addConnection(std::move(c));
    }
    EXPECT_EQ(model.connectionAtStart(0, 0, 0), model.connections[1].get());
    EXPECT_EQ(model.connectionAtStart(0, 0, 2), model.connections[2].get());
    EXPECT_EQ(model.connectionAtStart(0, 0, 3), nullptr);
    EXPECT_EQ(model.connectionAtStart(0, 0, 100), nullptr);
    EXPECT_EQ(model.connectionAtEnds(5, 5), model.connections[1].get());
}

// Three states 100 units apart, so their discs of radius 15 never overlap. The model owns them; a,
// b and c are plain pointers that stay usable only while the model, or whoever took a state out of
// it, keeps that state alive.
class ThreeStates : public ::testing::Test {
protected:
    void SetUp() override {
        for (int16_t i = 0; i < 3; ++i) {
            model.addState(std::make_unique<State>(i, static_cast<int16_t>(i * 100), 0));
        }
        a = model.states[0].get();
        b = model.states[1].get();
        c = model.states[2].get();
    }
    // Stores the tag in fromX, where connectionTags reads it back, so a test can name the
    // surviving connections. The raw pointer is taken before the move, which hands ownership to
    // the model.
    Connection* connect(State* from, State* to, int16_t tag) {
        auto conn = std::make_unique<Connection>(tag, 0, 0, 0, 0, 0, from, to);
        Connection* raw = conn.get();
        model.addConnection(std::move(conn));
        return raw;
    }
    // Tags come in list order, so comparing them also checks that the survivors keep their order.
    std::vector<int> connectionTags() const {
        std::vector<int> tags;
        for (const auto& conn : model.connections) {
            tags.push_back(conn->fromX);
        }
        return tags;
    }
    IctModel model;
    State* a = nullptr;
    State* b = nullptr;
    State* c = nullptr;
};

// Tags 2, 3, 5 and 6 touch a, while 1 and 4 join only b and c. The doomed ones stand in pairs on
// purpose of the check: a loop that erased an element and then stepped over its successor would
// leave 3 and 6 behind.
TEST_F(ThreeStates, RemoveConnectionsOfDeletesSelfLoopIncomingAndOutgoingOnly) {
    connect(b, c, 1);
    connect(a, a, 2);
    connect(b, a, 3);
    connect(c, b, 4);
    connect(a, c, 5);
    connect(a, b, 6);
    EXPECT_EQ(model.removeConnectionsOf(a), 1);
    EXPECT_EQ(connectionTags(), (std::vector<int>{1, 4}));
    EXPECT_EQ(model.states.size(), 3u);
    EXPECT_EQ(model.removeConnectionsOf(a), 1);  // nothing left to delete
    EXPECT_EQ(connectionTags(), (std::vector<int>{1, 4}));
}

TEST_F(ThreeStates, RemoveStateAndConnectionOnlyUnlink) {
    Connection* ab = connect(a, b, 1);
    // Removing hands ownership to the caller. The connection still points to a, so taken has to
    // live until the last look at it.
    std::unique_ptr<State> taken = model.removeState(a);
    ASSERT_EQ(taken.get(), a);
    EXPECT_EQ(model.states.size(), 2u);
    EXPECT_EQ(model.states[0].get(), b);  // later states move down
    int16_t index = -1;
    EXPECT_EQ(model.stateAtDisc(100, 0, index), b);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(model.removeState(a), nullptr);  // absent now
    EXPECT_EQ(model.removeState(nullptr), nullptr);

    std::unique_ptr<Connection> conn = model.removeConnection(ab);
    EXPECT_EQ(conn.get(), ab);
    EXPECT_EQ(conn->fromState, a);
    EXPECT_TRUE(model.connections.empty());
    EXPECT_EQ(model.removeConnection(ab), nullptr);
    EXPECT_EQ(model.removeConnection(nullptr), nullptr);
}

TEST_F(ThreeStates, RemoveAllKeepsTheFileName) {
    connect(a, b, 1);
    model.setFileName("x.gra");
    model.removeAll();
    EXPECT_TRUE(model.states.empty());
    EXPECT_TRUE(model.connections.empty());
    EXPECT_EQ(model.getFileName(), "x.gra");
}

TEST(InternalCheck, RemoveConnectionsOfNullStopsNamingTheCondition) {
    // In this style the child process runs the test binary afresh instead of going on from a plain
    // fork. The death happens in that child, so this process carries on.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    IctModel model;
    EXPECT_DEATH(model.removeConnectionsOf(nullptr),
                 "ASSERTION FAILED: Expression state!=NULL, File [^ ]*ictmodel\\.cpp, Line [0-9]+");
}

// Only the name counts: the first comparison differs in id, other info and flag and still matches.
// Case and a trailing blank do make a difference.
TEST(ICObject, SameAsComparesNamesByteForByte) {
    ICObject m1(0, "m1", "0.50 p");
    EXPECT_TRUE(m1.sameAs(ICObject(5, "m1", "0.75 q", 1)));
    EXPECT_FALSE(m1.sameAs(ICObject(0, "M1", "0.50 p")));
    EXPECT_FALSE(m1.sameAs(ICObject(0, "m1 ", "0.50 p")));
    // Without a flag argument the flag is -1, while a default-constructed object has 0.
    EXPECT_EQ(ICObject(1, "a", "b").flag, -1);
    EXPECT_EQ(ICObject().flag, 0);
}

}  // namespace
