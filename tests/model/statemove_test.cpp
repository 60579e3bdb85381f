// Where a moved state takes the ends of its connections: straight, routed (legs stay horizontal
// and vertical), from the state to itself, and the 16-bit range.
#include <gtest/gtest.h>

#include "model/connection.h"
#include "model/ictmodel.h"
#include "model/state.h"
#include "model/statemove.h"

// Readable points in failure messages (found by argument lookup, so beside Point).
inline void PrintTo(const Point& p, std::ostream* out) {
    *out << "(" << p.x << ", " << p.y << ")";
}

namespace {

// Gives each test a model with state a at (100, 100) and state b at (300, 200). The model owns the
// states and connections, so the pointers and references handed out are good only as long as the
// fixture lives.
struct Fixture {
    Fixture() {
        a = add(100, 100);
        b = add(300, 200);
    }
    State* add(int16_t x, int16_t y) {
        // The id is the number of states so far, so a gets 0, b gets 1 and a state added by a test
        // gets 2.
        auto s = std::make_unique<State>(static_cast<int16_t>(model.states.size()), x, y);
        // Taken before the move, which leaves s empty.
        State* raw = s.get();
        model.addState(std::move(s));
        return raw;
    }
    Connection& connect(State* from, State* to, PointList points) {
        // The connection's own ends come from the first and last point, so points must not be
        // empty and must be read before they are moved away below.
        auto c = std::make_unique<Connection>(points.front().x, points.front().y, points.back().x,
                                              points.back().y, 0, 1, from, to);
        c->points = std::move(points);
        Connection& raw = *c;
        model.addConnection(std::move(c));
        return raw;
    }
    IctModel model;
    State* a = nullptr;
    State* b = nullptr;
};

// A leg is slanted only when both coordinates change, so a leg without length passes, as does a
// list of fewer than two points.
bool orthogonal(const PointList& points) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i].x != points[i - 1].x && points[i].y != points[i - 1].y) {
            return false;
        }
    }
    return true;
}

TEST(StateMove, EndsAndTurningPointsFollowTheMovedState) {
    const struct {
        const char* label;
        bool moveFrom;  // else the target state moves
        PointList before;
        PointList after;
    } cases[] = {
        {"straight, start", true, {{115, 100}, {285, 200}}, {{125, 93}, {285, 200}}},
        {"straight, end", false, {{115, 100}, {285, 200}}, {{115, 100}, {295, 193}}},
        {"routed, first leg horizontal",
         true,
         {{115, 100}, {300, 100}, {300, 185}},
         {{125, 93}, {300, 93}, {300, 185}}},
        {"routed, first leg vertical",
         true,
         {{100, 115}, {100, 200}, {285, 200}},
         {{110, 108}, {110, 200}, {285, 200}}},
        {"routed, last leg vertical",
         false,
         {{115, 100}, {300, 100}, {300, 185}},
         {{115, 100}, {310, 100}, {310, 178}}},
        {"routed, last leg horizontal, more turns",
         false,
         {{115, 100}, {200, 100}, {200, 200}, {285, 200}},
         {{115, 100}, {200, 100}, {200, 193}, {295, 193}}},
        {"routed, a leg without length takes the direction from the next",
         true,
         {{115, 100}, {115, 100}, {115, 200}, {285, 200}},
         {{125, 93}, {115, 93}, {115, 200}, {285, 200}}},
        {"routed, a slanted leg of a foreign file keeps its turning point",
         true,
         {{115, 100}, {150, 150}, {150, 200}, {285, 200}},
         {{125, 93}, {150, 150}, {150, 200}, {285, 200}}},
    };
    // The two axes differ in amount and sign, so a swapped or forgotten axis shows. In the first
    // routed row the start (115, 100) becomes (125, 93), and the turning point (300, 100) takes
    // only the new y, which gives (300, 93) and keeps the leg horizontal.
    const Offset offset{10, -7};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Fixture f;
        Connection& conn = f.connect(f.a, f.b, c.before);
        const State& moved = c.moveFrom ? *f.a : *f.b;
        const ConnectionGeometry g = movedGeometry(conn, moved, offset);
        EXPECT_EQ(g.points, c.after);
        // The row with the slanted leg is not orthogonal to begin with and is left out of this
        // check.
        if (orthogonal(c.before)) {
            EXPECT_TRUE(orthogonal(g.points));
        }
        // The ends are stored apart from the points, so both copies have to agree after a move.
        const Point from{g.fromX, g.fromY};
        const Point to{g.toX, g.toY};
        EXPECT_EQ(from, c.after.front());
        EXPECT_EQ(to, c.after.back());
        EXPECT_EQ(geometryOf(conn).points, c.before);  // the connection itself is not touched
    }
}

TEST(StateMove, SelfLoopMovesWholeAndOthersStay) {
    Fixture f;
    Connection& loop =
        f.connect(f.a, f.a, {{115, 100}, {140, 100}, {140, 60}, {100, 60}, {100, 85}});
    Connection& other = f.connect(f.b, f.b, {{315, 200}, {315, 250}});
    // Both ends belong to the moved state, so every point shifts by the full offset: (140, 60)
    // becomes (135, 80).
    const ConnectionGeometry g = movedGeometry(loop, *f.a, {-5, 20});
    EXPECT_EQ(g.points, PointList({{110, 120}, {135, 120}, {135, 80}, {95, 80}, {95, 105}}));
    EXPECT_EQ(g.fromX, 110);
    EXPECT_EQ(g.toY, 105);
    // The loop at b does not touch a, so its geometry comes back unchanged.
    EXPECT_EQ(movedGeometry(other, *f.a, {-5, 20}), geometryOf(other));
    EXPECT_TRUE(touches(loop, *f.a));
    EXPECT_FALSE(touches(other, *f.a));
}

TEST(StateMove, OffsetKeepsEverythingWithinSixteenBitsAndOnTheCanvas) {
    Fixture f;
    State* edge = f.add(32700, 40);
    // The route reaches further right than its state: x 32760 against 32700.
    f.connect(edge, f.a, {{32715, 40}, {32760, 40}, {32760, 100}, {115, 100}});
    // The turning points set the limit here: 32767 - 32760 leaves 7 of the 100 asked for, although
    // the state alone could go 67.
    EXPECT_EQ(limitOffset(f.model, *edge, {100, 0}), (Offset{7, 0}));
    // Upwards the limit is 0, so from y 40 only 40 of the 100 are left.
    EXPECT_EQ(limitOffset(f.model, *edge, {0, -100}), (Offset{0, -40}));
    // An offset that fits on both axes passes unchanged.
    EXPECT_EQ(limitOffset(f.model, *edge, {-100, 100}), (Offset{-100, 100}));
    EXPECT_EQ(limitOffset(f.model, *f.a, {0, 40000}), (Offset{0, 32767 - 100}));
    EXPECT_EQ(limitOffset(f.model, *f.a, {-200, 0}), (Offset{-100, 0}));  // its centre at 100
    // A position a foreign file put below 0 goes no lower, and may come back up.
    State* below = f.add(-30, 10);
    // x is already below 0, so a move further left becomes 0, while y may still go from 10 down to
    // 0. Each axis is limited on its own.
    EXPECT_EQ(limitOffset(f.model, *below, {-5, -50}), (Offset{0, -10}));
    EXPECT_EQ(limitOffset(f.model, *below, {50, 0}), (Offset{50, 0}));
}

}  // namespace
