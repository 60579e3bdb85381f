// The spatial index over a diagram's drawing: a query answers every element whose drawing
// meets the rectangle, in list order, and an update names every rectangle drawn differently.
#include <gtest/gtest.h>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <random>

#include "model/icobject.h"
#include "model/ictmodel.h"
#include "model/onetrans.h"
#include "render/diagramindex.h"
#include "render/diagrampainter.h"

namespace {

// Builds diagrams in an IctModel from a fixed random seed and checks a DiagramIndex against what a
// DiagramPainter measures. The tests that use the index call rebuild first; after that they either
// compare query with a plain walk over the painter's boxes, or edit the model and ask update for
// the changed rectangles. The last test leaves the index out and paints elements one at a time to
// check the boxes themselves. The fixture shares one generator and one model, so the order of
// calls to pick decides which diagrams and rectangles come up.
class Index : public ::testing::Test {
protected:
    // n must be above zero, as it is the divisor; the result lies in 0 to n - 1.
    int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    // Gives -spread to spread - 1, so 300 yields -300 to 299. The largest spread used here, 32000,
    // still fits an int16_t.
    int16_t coordinate(int spread) { return static_cast<int16_t>(pick(2 * spread) - spread); }

    // Needs at least one state when connections are asked for, since both ends are picked from the
    // states. The two picks may agree, which gives a connection from a state to itself.
    void fill(int states, int connections, int spread) {
        model.removeAll();
        for (int i = 0; i < states; ++i) {
            model.addState(std::make_unique<State>(static_cast<int16_t>(i), coordinate(spread),
                                                   coordinate(spread)));
        }
        for (int i = 0; i < connections; ++i) {
            State* a = model.states[static_cast<std::size_t>(pick(states))].get();
            State* b = model.states[static_cast<std::size_t>(pick(states))].get();
            auto c = std::make_unique<Connection>(a->x, a->y, b->x, b->y, 0, 0, a, b);
            // The coordinates are copied, so moving a state later leaves these points where they
            // were. The corner comes in about half the cases and the end in four of five, so about
            // one connection in ten keeps a single point.
            c->points = {{a->x, a->y}};
            if (pick(2)) {
                c->points.push_back({b->x, a->y});
            }
            if (pick(5)) {  // now and then a connection of one point
                c->points.push_back({b->x, b->y});
            }
            model.addConnection(std::move(c));
        }
    }

    // The seed is constant and gtest builds a new fixture for each test, so a failure comes back
    // with the same diagram on the next run.
    std::mt19937 rng{7};
    IctModel model;
};

// What a brute-force walk finds: every element whose drawn box meets r.
void bruteForce(const IctModel& model, const DiagramPainter& painter, const QRect& r,
                std::vector<int>& states, std::vector<int>& connections) {
    // Cleared first because the caller reuses both lists from one query to the next. Walking by
    // index then leaves them in ascending order, which lets the state list be compared directly
    // with the query's.
    states.clear();
    connections.clear();
    for (std::size_t i = 0; i < model.states.size(); ++i) {
        if (painter.stateBounds(*model.states[i]).intersects(r)) {
            states.push_back(static_cast<int>(i));
        }
    }
    for (std::size_t i = 0; i < model.connections.size(); ++i) {
        if (painter.connectionBounds(*model.connections[i]).intersects(r)) {
            connections.push_back(static_cast<int>(i));
        }
    }
}

TEST_F(Index, AQueryFindsEveryStateAndAtLeastEveryConnectionSegmentThere) {
    struct Case {
        const char* name;
        int states, connections, spread;
        DrawOptions options;
    };
    const Case cases[] = {
        {"dense", 400, 400, 300, {}},
        {"spread over the whole range", 300, 300, 32000, {}},
        {"with arrowheads", 200, 200, 1000, {true, false, false, false}},
        {"one state", 1, 1, 10, {}},
    };
    const QFont font;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(c.states, c.connections, c.spread);
        const DiagramPainter painter(model, c.options, DrawColours{}, font);
        DiagramIndex index;
        // The same painter measures for the index and for the brute-force walk, so both sides work
        // with the same options and font.
        index.rebuild(model, painter);
        std::vector<int> s, k, bs, bk;
        for (int q = 0; q < 300; ++q) {
            // The size grows with the spread: a spread of 10 gives sides of 1 to 42, one of 32000
            // sides of 1 to 8040. A side is at least 1, so no rectangle is empty.
            const QRect r(coordinate(c.spread), coordinate(c.spread), 1 + pick(c.spread / 4 + 40),
                          1 + pick(c.spread / 4 + 40));
            // s and k still hold the previous answer here, so query has to replace their contents,
            // not add to them.
            index.query(r, s, k);
            bruteForce(model, painter, r, bs, bk);
            ASSERT_TRUE(std::is_sorted(s.begin(), s.end()));
            ASSERT_TRUE(std::is_sorted(k.begin(), k.end()));
            // adjacent_find compares neighbours only, so it rules out duplicates just because the
            // order was checked before it.
            ASSERT_EQ(std::adjacent_find(k.begin(), k.end()), k.end()) << "no connection twice";
            EXPECT_EQ(s, bs) << "states are found by their boxes exactly";
            // Connections come by the cells they cross (the painter tests their boxes again);
            // one with a point in r is always among them.
            for (std::size_t i = 0; i < model.connections.size(); ++i) {
                for (const Point& p : model.connections[i]->points) {
                    if (r.contains(p.x, p.y)) {
                        EXPECT_TRUE(std::binary_search(k.begin(), k.end(), static_cast<int>(i)))
                            << "connection " << i;
                    }
                }
            }
        }
    }
}

TEST_F(Index, AnUpdateNamesWhatWasDrawnDifferently) {
    fill(50, 50, 500);
    const QFont font;
    const DiagramPainter painter(model, {}, DrawColours{}, font);
    DiagramIndex index;
    index.rebuild(model, painter);
    EXPECT_TRUE(index.update(model, painter).empty()) << "nothing changed";

    auto covers = [](const std::vector<QRect>& rects, const QRect& r) {
        for (const QRect& c : rects) {
            // One rectangle has to hold r whole; several that cover it only together do not count.
            if (c.contains(r)) {
                return true;
            }
        }
        return false;
    };
    // A removed state and the connections removed with it.
    State* doomed = model.states[10].get();
    // Measured before the removal, because the model owns the state and doomed must not be used
    // once it is gone.
    const QRect doomedBox = painter.stateBounds(*doomed);
    std::vector<QRect> goneConnections;
    for (const auto& c : model.connections) {
        // A connection from the state to itself meets both conditions but is noted once, which the
        // count of rectangles below relies on.
        if (c->fromState == doomed || c->toState == doomed) {
            goneConnections.push_back(painter.connectionBounds(*c));
        }
    }
    model.removeConnectionsOf(doomed);
    model.removeState(doomed);
    std::vector<QRect> changed = index.update(model, painter);
    EXPECT_TRUE(covers(changed, doomedBox));
    for (const QRect& r : goneConnections) {
        EXPECT_TRUE(covers(changed, r));
    }
    // Elements behind the removed ones now have a lower index but the same drawing. If three
    // connections went with the state, exactly 4 rectangles are expected.
    EXPECT_EQ(changed.size(), 1 + goneConnections.size()) << "the others only moved up a place";

    // A moved state: where it was and where it is.
    State& s = *model.states[3];
    const QRect before = painter.stateBounds(s);
    s.x = static_cast<int16_t>(s.x + 40);
    changed = index.update(model, painter);
    EXPECT_TRUE(covers(changed, before));
    EXPECT_TRUE(covers(changed, painter.stateBounds(s)));

    // A new number in the same place.
    model.states[4]->stateId = 999;
    changed = index.update(model, painter);
    // The position is the same as before, so a comparison of positions alone would miss this
    // change. One rectangle is expected, not an old and a new one.
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], painter.stateBounds(*model.states[4]));
}

// What the index and the kept picture rely on: every pixel an element draws lies in its drawn
// box (with a pixel for antialiasing), whatever the options, with numbers and labels in a large
// font.
TEST_F(Index, TheDrawnBoxesHoldEveryPixelDrawn) {
    model.removeAll();
    model.addState(std::make_unique<State>(-32768, 100, 100));
    model.addState(std::make_unique<State>(7, 300, 220));
    State* a = model.states[0].get();
    State* b = model.states[1].get();
    // The ends lie 15 units from the centres, at 100 + 15 and 220 - 15, and the route turns once
    // at (300, 100).
    auto c = std::make_unique<Connection>(115, 100, 300, 205, 0, 1, a, b);
    c->points = {{115, 100}, {300, 100}, {300, 205}};
    auto t = std::make_unique<OneTrans>();
    t->appendInMessage(std::make_unique<ICObject>(0, "a rather long message name", "0.50 p"));
    c->transitions.push_back(std::move(t));
    model.addConnection(std::move(c));
    const struct {
        const char* name;
        DrawOptions options;
    } cases[] = {{"plain", {}},
                 {"smooth", {false, false, true, false}},
                 {"arrowheads", {true, false, false, false}},
                 {"labels", {false, true, false, false}},
                 {"all", DrawOptions::readable()}};
    QFont font;
    font.setPixelSize(20);  // "-32768" wider than a circle
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DiagramPainter painter(model, c.options, DrawColours{}, font);
        // Elements 0 and 1 are the states and 2 is the connection. Each is painted alone on a
        // white image, so a stray pixel can be put down to it.
        for (int element = 0; element < 3; ++element) {
            QImage image(600, 400, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            // Reaches well past the image on all sides, so the rectangle passed to paint does not
            // hide a pixel that falls outside the box.
            const QRect all(-1000, -1000, 3000, 3000);
            QRect box;
            if (element < 2) {
                painter.paint(p, all, {element}, {});
                box = painter.stateBounds(*model.states[static_cast<std::size_t>(element)]);
            } else {
                painter.paint(p, all, {}, {0});
                box = painter.connectionBounds(*model.connections[0]);
            }
            p.end();
            box.adjust(-1, -1, 1, 1);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (image.pixel(x, y) != QColor(Qt::white).rgb() && !box.contains(x, y)) {
                        ADD_FAILURE() << "element " << element << " draws (" << x << ", " << y
                                      << ") outside its box";
                        // Ends the outer loop as well, so an element reports its first stray pixel
                        // and not hundreds of them.
                        y = image.height();
                        break;
                    }
                }
            }
        }
    }
}

}  // namespace
