// The editing modes driven through the real canvas: presses, moves, releases and double-clicks
// at pixel positions, checked on the model, the status text and what gets repainted.
#include <QDialog>
#include <QScrollBar>
#include <functional>

#include "canvasfixture.h"
#include "platform/modal.h"

namespace {

// Plays mouse input on the canvas in each editing mode and checks what it leaves in the model, the
// status text, the modified flag and the message boxes. A test picks a mode with select, then
// sends presses, moves and releases through helpers that take diagram units. States and
// connections that a test only needs as a setting are put straight into the model, which leaves
// the modified flag alone. Where repaints matter, settle runs before a PaintRecorder is made, so
// that earlier paints are not counted, and again before its regions are read.
std::vector<int16_t> ids(const IctModel& model) {
    std::vector<int16_t> out;
    for (const auto& s : model.states) {
        out.push_back(s->stateId);
    }
    return out;
}

using EditModes = CanvasTest;

// The new number comes from the largest one in use, not from the first gap. With 0, 1 and 2
// present, deleting 1 leaves 0 and 2, and the next state gets 3.
TEST_F(EditModes, AddStateTakesTheLargestIdPlusOne) {
    select("State");
    click(50, 50);
    click(100, 50);
    click(150, 50);
    EXPECT_EQ(ids(*model), (std::vector<int16_t>{0, 1, 2}));
    // A flag and not a counter: three added states still leave it at 1.
    EXPECT_EQ(modifiedFlag, 1);
    EXPECT_EQ(model->states[1]->x, 100);
    EXPECT_EQ(model->states[1]->y, 50);

    select("DeleteS");
    click(100, 50);
    EXPECT_EQ(status(), "Delete State: at <100 50 100 50>");
    select("State");
    click(200, 50);
    EXPECT_EQ(ids(*model), (std::vector<int16_t>{0, 2, 3}));

    // Deleting the largest id makes it free again.
    select("DeleteS");
    click(205, 53);
    // The first pair is the centre of the deleted state, the second the place of the press, here 5
    // right and 3 below.
    EXPECT_EQ(status(), "Delete State: at <200 50 205 53>");
    select("State");
    click(250, 50);
    EXPECT_EQ(ids(*model), (std::vector<int16_t>{0, 2, 3}));
}

// Two limits are tested apart: first the highest number is taken while only one state exists, then
// the list is full while a number is still free.
TEST_F(EditModes, AddStateRefusesWhatSixteenBitsCannotHold) {
    select("State");
    addState(32767, 100, 100);
    click(200, 200);
    EXPECT_EQ(model->states.size(), 1u);
    ASSERT_EQ(prompts.records.size(), 2u);  // New's file dialog, then the box
    EXPECT_EQ(prompts.records[1].caption, "Error");
    EXPECT_EQ(prompts.records[1].text, "No state number is left above 32767.");

    model->removeAll();
    // The numbers run from 0 to 32766, so the next one, 32767, would still fit. Only the count of
    // states can cause this refusal.
    for (int i = 0; i < 32767; ++i) {
        model->addState(std::make_unique<State>(static_cast<int16_t>(i), 0, 0));
    }
    click(200, 200);
    EXPECT_EQ(model->states.size(), 32767u);
    EXPECT_EQ(prompts.records.back().text, "A diagram holds at most 32767 states.");
}

TEST_F(EditModes, ConnectionBeyondSixteenBitsIsRefusedAndNotReportedAsMade) {
    State* a = addState(0, 100, 100);
    addState(1, 300, 100);
    // Fills the list to its limit with loops on one state. Their single point at (0, 0) is far
    // from the rims that the cases below press on.
    for (int i = 0; i < 32767; ++i) {
        addConnection(a, a, {{0, 0}});
    }
    const struct {
        const char* kind;
        std::function<void()> draw;
    } cases[] = {
        {"straight",
         [this] {
             select("Connect");
             press(115, 100);
             move(200, 100);
             release(285, 100);
         }},
        {"turning points",
         [this] {
             select("TConnect");
             click(115, 100);
             move(200, 110);
             // The first leg runs horizontally, so this move brings its end to (285, 100), on the
             // second state's rim. The double-click there would finish the connection if there
             // were room.
             move(285, 120);
             doubleClick(285, 100);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Drops the file dialog recorded earlier and the previous case's box, so that exactly one
        // record belongs to this case.
        prompts.records.clear();
        c.draw();
        EXPECT_EQ(model->connections.size(), 32767u);
        ASSERT_EQ(prompts.records.size(), 1u);
        EXPECT_EQ(prompts.records[0].caption, "Error");
        EXPECT_EQ(prompts.records[0].text, "A diagram holds at most 32767 connections.");
        EXPECT_NE(status(), "Connect: Successful");
        EXPECT_EQ(modifiedFlag, 0);
        EXPECT_FALSE(canvas->connectionInProgress());
    }
}

TEST_F(EditModes, AddingAStateRepaintsOnlyThatState) {
    select("State");
    settle();
    PaintRecorder recorder(viewport());
    click(300, 200);
    settle();
    ASSERT_FALSE(recorder.regions.empty());
    EXPECT_FALSE(recorder.sawFullRepaint());
    for (const QRegion& r : recorder.regions) {
        EXPECT_TRUE(r.boundingRect().contains(pixel(300, 200)));
        // The bound leaves room for the circle and its number but is far below the width of the
        // viewport.
        EXPECT_LT(r.boundingRect().width(), 80);
    }
}

TEST_F(EditModes, DoubleClickActsOnceInThePressModes) {
    select("State");
    // A double-click brings a second press at the same place, which must not add a second state on
    // top of the first.
    doubleClick(60, 60);
    EXPECT_EQ(model->states.size(), 1u);

    addState(5, 200, 60);
    select("DeleteS");
    doubleClick(200, 60);
    // Two states were present before this double-click; the one left is the state at (60, 60).
    EXPECT_EQ(model->states.size(), 1u);
}

TEST_F(EditModes, NoModeAndZoomModesIgnoreTheMouse) {
    addState(0, 100, 100);
    const struct {
        const char* name;
        // The last button decides the mode, and the one before it cancels its zoom. The case
        // without buttons has to come first, while no mode has been chosen.
        std::vector<const char*> buttons;  // ends back at zoom 1.0
        int16_t mode;
    } cases[] = {
        {"nothing chosen yet", {}, 0},
        {"after zoom in", {"ZoomO", "ZoomI"}, 6},
        {"after zoom out", {"ZoomI", "ZoomO"}, 7},
    };
    for (const auto& c : cases) {
        for (const char* b : c.buttons) {
            select(b);
        }
        ASSERT_EQ(static_cast<int>(view->editMode), c.mode) << c.name;
        ASSERT_FLOAT_EQ(view->zoom, 1.0f) << c.name;
        // These places would each do something in another mode: a state's centre could be deleted,
        // empty space could take a new state, and (112, 100) is on the rim where a connection
        // could start.
        doubleClick(100, 100);
        click(300, 300);
        click(112, 100);
        EXPECT_EQ(model->states.size(), 1u) << c.name;
        EXPECT_EQ(modifiedFlag, 0) << c.name;
        EXPECT_FALSE(canvas->connectionInProgress()) << c.name;
    }
}

TEST_F(EditModes, RightButtonDoesNothing) {
    select("State");
    press(80, 80, Qt::RightButton);
    release(80, 80, Qt::RightButton);
    EXPECT_TRUE(model->states.empty());
    EXPECT_EQ(modifiedFlag, 0);
}

// Rim 144 <= d^2 <= 361 for the connect modes, disc d^2 <= 225 for deleting.
struct Offset {
    const char* name;
    // Distance from the state's centre in diagram units; a negative dy is above it.
    int dx, dy;
    bool hit;
};

// Both limits belong to the rim: 12 gives 144 and 19 gives 361, while 11 gives 121 and 20 gives
// 400. The diagonal case has 81 + 144 = 225, so distance counts and not dx or dy alone.
TEST_F(EditModes, RimBoundariesThroughRealPresses) {
    const Offset cases[] = {
        {"12 right", 12, 0, true},   {"19 below", 0, 19, true},    {"11 left", -11, 0, false},
        {"20 above", 0, -20, false}, {"diagonal 15", 9, 12, true}, {"centre", 0, 0, false},
    };
    addState(0, 200, 200);
    select("Connect");
    for (const Offset& c : cases) {
        press(200 + c.dx, 200 + c.dy);
        EXPECT_EQ(status(),
                  c.hit ? "Connect: Making Connection..." : "Connect: < Illegal Selection!> ")
            << c.name;
        // A release without a move makes no connection, so the next case starts from nothing and
        // the model is still empty at the end.
        release(200 + c.dx, 200 + c.dy);
    }
    EXPECT_TRUE(model->connections.empty());
}

// The edge belongs to the disc: 15 gives 225 and hits, 16 gives 256 and misses. Unlike the rim,
// the disc includes the centre.
TEST_F(EditModes, DiscBoundariesThroughRealPresses) {
    const Offset cases[] = {
        {"16 right", 16, 0, false},    {"diagonal 16", 0, -16, false}, {"15 right", 15, 0, true},
        {"diagonal 15", -9, 12, true}, {"centre", 0, 0, true},
    };
    select("DeleteS");
    for (const Offset& c : cases) {
        // A hit deletes the state, so each case needs a new one and a cleared flag.
        model->removeAll();
        addState(4, 200, 200);
        modifiedFlag = 0;
        click(200 + c.dx, 200 + c.dy);
        EXPECT_EQ(model->states.empty(), c.hit) << c.name;
        EXPECT_EQ(modifiedFlag, c.hit ? 1 : 0) << c.name;
    }
}

TEST_F(EditModes, DeleteStateTakesItsConnectionsWithIt) {
    State* a = addState(0, 100, 100);
    State* b = addState(1, 200, 100);
    State* c = addState(2, 300, 100);
    addConnection(a, b, {{115, 100}, {185, 100}});
    addConnection(b, c, {{215, 100}, {285, 100}});
    Connection* kept = addConnection(c, a, {{300, 115}, {100, 115}});
    select("DeleteS");
    settle();
    PaintRecorder recorder(viewport());
    click(200, 100);
    settle();
    ASSERT_EQ(model->connections.size(), 1u);
    // Compares pointers: the connection that does not touch the deleted state stays the same
    // object.
    EXPECT_EQ(model->connections[0].get(), kept);
    EXPECT_EQ(ids(*model), (std::vector<int16_t>{0, 2}));
    // The removed connections reach far beyond the state's circle, so here the whole viewport is
    // repainted, unlike when a state is added.
    EXPECT_TRUE(recorder.sawFullRepaint());
}

TEST_F(EditModes, StraightConnectionFromRimToRim) {
    State* a = addState(0, 100, 100);
    State* b = addState(1, 300, 100);
    select("Connect");
    press(115, 100);
    move(200, 120);
    move(280, 101);
    release(285, 100);
    ASSERT_EQ(model->connections.size(), 1u);
    const Connection& c = *model->connections[0];
    // The ends are the places of the press and the release. The moves between, such as (280, 101),
    // leave no point behind.
    EXPECT_EQ(c.points, (PointList{{115, 100}, {285, 100}}));
    EXPECT_EQ(c.fromState, a);
    EXPECT_EQ(c.toState, b);
    EXPECT_EQ(c.fromIndex, 0);
    EXPECT_EQ(c.toIndex, 1);
    EXPECT_EQ(c.fromX, 115);
    EXPECT_EQ(c.toX, 285);
    EXPECT_EQ(modifiedFlag, 1);
    EXPECT_FALSE(canvas->connectionInProgress());

    // A state may connect to itself.
    press(100, 85);
    move(90, 80);
    release(100, 115);
    ASSERT_EQ(model->connections.size(), 2u);
    EXPECT_EQ(model->connections[1]->fromState, a);
    EXPECT_EQ(model->connections[1]->toState, a);
}

TEST_F(EditModes, StraightConnectionFailurePaths) {
    addState(0, 100, 100);
    addState(1, 300, 100);
    select("Connect");
    settle();

    // 1. The press is on no rim.
    press(160, 100);
    EXPECT_EQ(status(), "Connect: < Illegal Selection!> ");
    EXPECT_FALSE(canvas->connectionInProgress());
    move(250, 100);
    // This is on the second state's rim, but without a start on a rim the release has nothing to
    // finish.
    release(285, 100);
    EXPECT_TRUE(model->connections.empty());

    // 2. Press on a rim and release without moving: no text, no repaint.
    {
        press(115, 100);
        settle();
        PaintRecorder recorder(viewport());
        release(115, 100);
        settle();
        // The text is still the one set by the press, since a release without a move reports
        // nothing.
        EXPECT_EQ(status(), "Connect: Making Connection...");
        EXPECT_TRUE(recorder.regions.empty());
        EXPECT_TRUE(model->connections.empty());
        EXPECT_FALSE(canvas->connectionInProgress());
    }

    // 3. Drag to empty space.
    {
        press(115, 100);
        move(170, 140);
        settle();
        PaintRecorder recorder(viewport());
        release(180, 150);
        settle();
        // Unlike the message for a bad press, this one ends with the place of the release.
        EXPECT_EQ(status(), "Connect: <Illegal Selection!> 180 150 ");
        // The band drawn during the drag has to disappear, and the whole viewport is repainted for
        // it.
        EXPECT_TRUE(recorder.sawFullRepaint());
        EXPECT_TRUE(model->connections.empty());
    }
    EXPECT_EQ(modifiedFlag, 0);
}

// The Part's worked example: A's rim at (100, 100), B's rim at (180, 200).
class RoutedConnection : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        // The centres lie 15 units outside the rim points: 85 + 15 = 100 for A and 195 - 15 = 180
        // for B. A is added first and so has index 0.
        a = addState(0, 85, 100);
        b = addState(1, 195, 200);
        select("TConnect");
    }
    QRgb at(int x, int y) {
        // Pending paints are let through first. The grab then gives the colour at a diagram point,
        // which pixel turns into a viewport position.
        settle();
        return viewport()->grab().toImage().pixel(pixel(x, y));
    }
    QRgb ink() const { return canvas->palette().color(QPalette::WindowText).rgb(); }
    State* a = nullptr;
    State* b = nullptr;
};

TEST_F(RoutedConnection, WorkedExampleEndsAtTheLastFixedPoint) {
    press(100, 100);
    release(100, 100);
    EXPECT_EQ(status(), "Connect: Making Connection...");
    move(150, 130);
    move(180, 140);
    EXPECT_EQ(at(140, 100), ink());  // the band runs horizontally from the start
    EXPECT_NE(at(165, 126), ink());
    click(120, 300);  // fixes (180, 100); the press position itself is not used
    // The second leg is vertical, so only the y of the pointer counts: x stays 180 and the leg
    // ends at (180, 200), on B's rim.
    move(260, 200);
    EXPECT_EQ(at(180, 150), ink());  // now vertically from (180, 100) to (180, 200)
    EXPECT_EQ(at(140, 100), ink());  // the fixed leg stays drawn
    doubleClick(180, 200);

    ASSERT_EQ(model->connections.size(), 1u);
    const Connection& c = *model->connections[0];
    EXPECT_EQ(c.points, (PointList{{100, 100}, {180, 100}, {180, 200}}));
    EXPECT_EQ(c.fromState, a);
    EXPECT_EQ(c.toState, b);
    EXPECT_EQ(c.fromIndex, 0);
    EXPECT_EQ(c.toIndex, 1);
    EXPECT_EQ(c.fromX, 100);
    EXPECT_EQ(c.toY, 200);
    EXPECT_EQ(status(), "Connect: Successful");
    EXPECT_EQ(modifiedFlag, 1);
    EXPECT_FALSE(canvas->connectionInProgress());
    // Qt reports moves without a held button only while tracking is on. A routed connection needs
    // them between its clicks, and nothing does once it is finished.
    EXPECT_FALSE(viewport()->hasMouseTracking());
}

TEST_F(RoutedConnection, PressBeforeAnyMoveFixesNothing) {
    click(100, 100);
    // If this click did count, the list below would hold (100, 100) twice, or the first leg would
    // run vertically.
    click(100, 100);  // the pointer has not moved: no point, no change of direction
    move(150, 120);
    move(180, 130);  // first leg still horizontal
    click(180, 130);
    move(180, 200);
    doubleClick(180, 200);
    ASSERT_EQ(model->connections.size(), 1u);
    EXPECT_EQ(model->connections[0]->points, (PointList{{100, 100}, {180, 100}, {180, 200}}));
}

TEST_F(RoutedConnection, DoubleClickOffTheRimAbandonsIt) {
    click(100, 100);
    move(150, 120);
    move(160, 130);
    settle();
    PaintRecorder recorder(viewport());
    // 35 left of B's centre and 50 above it, so well outside the rim.
    doubleClick(160, 150);
    settle();
    EXPECT_EQ(status(), "Connect: <Illegal Selection!> ");
    EXPECT_TRUE(model->connections.empty());
    EXPECT_TRUE(recorder.sawFullRepaint());
    EXPECT_FALSE(canvas->connectionInProgress());
    EXPECT_EQ(modifiedFlag, 0);

    // The next connection starts from scratch.
    click(100, 100);
    move(150, 110);
    move(180, 120);
    click(180, 120);
    move(180, 200);
    doubleClick(180, 200);
    ASSERT_EQ(model->connections.size(), 1u);
    EXPECT_EQ(model->connections[0]->points.front(), (Point{100, 100}));
    // Exactly three points show that nothing was carried over from the abandoned attempt.
    EXPECT_EQ(model->connections[0]->points.size(), 3u);
}

TEST_F(RoutedConnection, SurvivesAChangeOfMode) {
    click(100, 100);
    move(150, 110);
    move(180, 120);
    select("State");  // moves and presses in another mode leave it alone
    // If this move counted, the band would end at x = 300 and the click at (0, 0) would fix (300,
    // 100) instead of (180, 100).
    move(300, 300);
    EXPECT_TRUE(canvas->connectionInProgress());
    select("TConnect");
    click(0, 0);  // fixes (180, 100)
    move(180, 200);
    doubleClick(180, 200);
    ASSERT_EQ(model->connections.size(), 1u);
    EXPECT_EQ(model->connections[0]->points, (PointList{{100, 100}, {180, 100}, {180, 200}}));
}

TEST_F(RoutedConnection, DeletingTheSourceMidwayAbandonsIt) {
    click(100, 100);
    move(150, 110);
    move(180, 120);
    select("DeleteS");
    // The centre of A, where the unfinished connection starts. It cannot go on without its source,
    // so the deletion ends it too.
    click(85, 100);
    EXPECT_FALSE(canvas->connectionInProgress());
    select("TConnect");
    doubleClick(180, 200);  // starts afresh on B's rim and ends there at once
    ASSERT_EQ(model->connections.size(), 1u);
    EXPECT_EQ(model->connections[0]->fromState, b);
    // B was at index 1 and moved to 0 when A was deleted, so the index has to be taken from the
    // present list.
    EXPECT_EQ(model->connections[0]->fromIndex, 0);
}

TEST_F(RoutedConnection, MovesCountOnlyWhileAConnectionIsInProgress) {
    EXPECT_FALSE(viewport()->hasMouseTracking());
    settle();
    {
        PaintRecorder recorder(viewport());
        move(150, 150);
        move(160, 170);
        settle();
        // With no connection started there is no band to draw, so the moves cause no paint at all.
        EXPECT_TRUE(recorder.regions.empty());
    }
    click(100, 100);
    EXPECT_TRUE(viewport()->hasMouseTracking());
}

TEST_F(RoutedConnection, BandUpdatesOnlyTheOldAndNewSegment) {
    click(100, 100);
    move(150, 120);
    settle();
    PaintRecorder recorder(viewport());
    move(200, 130);  // band (100,100)-(200,100) replaces (100,100)-(150,120)
    settle();
    ASSERT_FALSE(recorder.regions.empty());
    EXPECT_FALSE(recorder.sawFullRepaint());
    // Spans the old end at (150, 120) and the new one at (200, 100), with 3 pixels to spare for
    // the line. The pointer's own y of 130 lies outside, so the update has to follow the band and
    // not the pointer.
    const QRect allowed = QRect(pixel(100, 100), pixel(200, 120)).adjusted(-3, -3, 3, 3);
    for (const QRegion& r : recorder.regions) {
        EXPECT_TRUE(allowed.contains(r.boundingRect()));
    }
}

TEST_F(EditModes, DeleteLinkByEitherEndMarker) {
    struct Case {
        const char* name;
        int x, y;
        bool deletes;
    } cases[] = {
        {"start marker", 102, 98, true},
        {"end marker", 198, 302, true},
        {"3 units from the start", 103, 100, false},
        {"3 units from the end", 200, 297, false},
        {"on the line", 150, 100, false},
    };
    State* a = addState(0, 100, 85);
    State* b = addState(1, 215, 300);
    select("DeleteL");
    for (const Case& c : cases) {
        // A hit removes the connection, so it is built again for each case; the two states stay
        // throughout.
        model->connections.clear();
        addConnection(a, b, {{100, 100}, {200, 100}, {200, 300}});
        modifiedFlag = 0;
        click(c.x, c.y);
        EXPECT_EQ(model->connections.empty(), c.deletes) << c.name;
        EXPECT_EQ(modifiedFlag, c.deletes ? 1 : 0) << c.name;
    }
}

TEST_F(EditModes, SpecifyTransitionOpensOnlyOnTheStartMarker) {
    State* a = addState(0, 100, 85);
    State* b = addState(1, 215, 300);
    addConnection(a, b, {{100, 100}, {200, 100}, {200, 300}});
    select("TranS");
    EXPECT_EQ(status(), "Specify Transition Information");
    std::vector<QString> opened;
    // The hook writes to opened by reference, so the list is declared before it and outlives it.
    // It notes the object name of a dialog, which tells which one was opened.
    tarvel::ScopedModalHook hook([&](QDialog& d) { opened.push_back(d.objectName()); });
    click(200, 300);  // end marker
    click(150, 100);  // line
    EXPECT_TRUE(opened.empty());
    click(101, 102);  // start marker
    EXPECT_EQ(opened, std::vector<QString>{"STranD"});
    EXPECT_EQ(model->connections.size(), 1u);
}

TEST_F(EditModes, PressesFollowZoomAndScrollOffsets) {
    select("ZoomO");
    select("ZoomO");
    ASSERT_FLOAT_EQ(view->zoom, 0.6f);
    select("State");
    // Sent in raw pixels, without the helpers, to test the conversion itself: 10 / 0.6 is 16.67,
    // cut to 16.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    canvas->horizontalScrollBar()->setValue(100);
    // The scroll value is in diagram units and is added after the division by the zoom: 16 + 100 =
    // 116, while y stays 16.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    canvas->verticalScrollBar()->setValue(300);  // re-reads the horizontal bar as well
    // Both offsets apply now: 100 / 0.6 gives 166, plus 100 is 266, and 50 / 0.6 gives 83, plus
    // 300 is 383.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
    ASSERT_EQ(model->states.size(), 3u);
    EXPECT_EQ((Point{model->states[0]->x, model->states[0]->y}), (Point{16, 16}));
    EXPECT_EQ((Point{model->states[1]->x, model->states[1]->y}), (Point{116, 16}));
    EXPECT_EQ((Point{model->states[2]->x, model->states[2]->y}), (Point{266, 383}));

    // Hit tests run in diagram units too: a connection at zoom 0.6 with both offsets.
    select("Connect");
    // 12 units right of the third state's centre, the inner edge of the rim. Taken as pixels, the
    // same distance would be 20 units and miss.
    press(266 + 12, 383);
    EXPECT_EQ(status(), "Connect: Making Connection...");
    // Makes the press and release count as a drag. Its exact place does not matter, because the
    // end point comes from the release.
    QTest::mouseMove(viewport(), QPoint(150, 80));
    release(266, 383 + 15);
    ASSERT_EQ(model->connections.size(), 1u);
    EXPECT_EQ(model->connections[0]->points, (PointList{{278, 383}, {266, 398}}));
    EXPECT_EQ(model->connections[0]->toState, model->states[2].get());
}

}  // namespace
