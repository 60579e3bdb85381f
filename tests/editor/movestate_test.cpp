// The move mode on the real canvas: a drag takes a state and the ends of its connections along
// (straight, routed, from the state to itself), one undo step per drag; Escape puts it back; a
// drag back to where it began changes nothing; only what moves is painted again; the arrow keys
// move the state under the pointer.
#include <QCursor>
#include <QKeyEvent>
#include <QScrollBar>
#include <QUndoStack>

#include "canvasfixture.h"

namespace {

class MoveState : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        a = addState(1, 100, 100);
        b = addState(2, 300, 200);
        far = addState(3, 600, 400);
    }
    QUndoStack& stack() { return canvas->document().undoStack(); }
    // Press on the state's disc, move in steps, release.
    void drag(int x, int y, int dx, int dy) {
        press(x, y);
        move(x + dx / 2, y + dy / 2);
        move(x + dx, y + dy);
        release(x + dx, y + dy);
    }
    void pointAt(int x, int y) { QCursor::setPos(viewport()->mapToGlobal(pixel(x, y))); }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(canvas, static_cast<Qt::Key>(k), m);
    }
    State* a = nullptr;
    State* b = nullptr;
    State* far = nullptr;
};

TEST_F(MoveState, TheModeItsButtonAndItsStatus) {
    select("MoveS");
    EXPECT_EQ(view->editMode, EditMode::MoveState);
    EXPECT_EQ(status(), "Move State: drag a state");
    EXPECT_TRUE(button("MoveS")->isChecked());
    select("State");
    EXPECT_FALSE(button("MoveS")->isChecked());  // one mode button pressed at a time
}

TEST_F(MoveState, DragTakesTheEndsOfItsConnectionsAlong) {
    const struct {
        const char* label;
        bool fromA;  // the connection starts at a (else it ends there)
        bool loop;
        PointList before;
        PointList after;
    } cases[] = {
        {"straight, starting here",
         true,
         false,
         {{115, 100}, {285, 200}},
         {{135, 110}, {285, 200}}},
        {"straight, ending here", false, false, {{285, 200}, {115, 100}}, {{285, 200}, {135, 110}}},
        {"routed: the turning point slides along its leg",
         true,
         false,
         {{115, 100}, {300, 100}, {300, 185}},
         {{135, 110}, {300, 110}, {300, 185}}},
        {"routed, ending here",
         false,
         false,
         {{300, 185}, {300, 100}, {115, 100}},
         {{300, 185}, {300, 110}, {135, 110}}},
        {"routed with more turns, first leg vertical",
         true,
         false,
         {{100, 115}, {100, 150}, {200, 150}, {200, 200}, {285, 200}},
         {{120, 125}, {120, 150}, {200, 150}, {200, 200}, {285, 200}}},
        {"from the state to itself: moved whole",
         true,
         true,
         {{115, 100}, {140, 100}, {140, 60}, {100, 60}, {100, 85}},
         {{135, 110}, {160, 110}, {160, 70}, {120, 70}, {120, 95}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        model->connections.clear();
        a->x = 100;
        a->y = 100;
        stack().clear();
        State* other = c.loop ? a : b;
        Connection* conn =
            c.fromA ? addConnection(a, other, c.before) : addConnection(other, a, c.before);
        Connection* untouched = addConnection(b, far, {{315, 200}, {585, 400}});
        modifiedFlag = 0;
        canvas->document().markSaved();
        select("MoveS");
        drag(100, 100, 20, 10);
        EXPECT_EQ(a->x, 120);
        EXPECT_EQ(a->y, 110);
        EXPECT_EQ(conn->points, c.after);
        EXPECT_EQ(Point({conn->fromX, conn->fromY}), c.after.front());
        EXPECT_EQ(Point({conn->toX, conn->toY}), c.after.back());
        EXPECT_EQ(untouched->points, (PointList{{315, 200}, {585, 400}}));
        EXPECT_EQ(modifiedFlag, 1);
        ASSERT_EQ(stack().count(), 1);  // the whole drag is one step
        EXPECT_EQ(stack().undoText(), "Move State 1");
        stack().undo();
        EXPECT_EQ(a->x, 100);
        EXPECT_EQ(a->y, 100);
        EXPECT_EQ(conn->points, c.before);
        EXPECT_EQ(modifiedFlag, 0);
    }
}

TEST_F(MoveState, EscapePutsItBackAndADragBackToItsStartChangesNothing) {
    Connection* conn = addConnection(a, b, {{115, 100}, {285, 200}});
    select("MoveS");
    press(100, 100);
    move(150, 150);
    EXPECT_TRUE(canvas->dragInProgress());
    EXPECT_EQ(a->x, 100);  // the diagram changes only on the release
    key(Qt::Key_Escape);
    EXPECT_FALSE(canvas->dragInProgress());
    release(150, 150);
    EXPECT_EQ(a->x, 100);
    EXPECT_EQ(conn->points, (PointList{{115, 100}, {285, 200}}));

    press(100, 100);
    move(130, 90);
    move(100, 100);
    release(100, 100);
    EXPECT_EQ(a->x, 100);
    EXPECT_EQ(modifiedFlag, 0);
    EXPECT_FALSE(stack().canUndo());

    press(450, 450);  // on no state: nothing to drag
    move(460, 460);
    release(460, 460);
    EXPECT_FALSE(canvas->dragInProgress());
    EXPECT_FALSE(stack().canUndo());
}

TEST_F(MoveState, WhileDraggingOnlyWhatMovesIsPaintedAgain) {
    addConnection(a, b, {{115, 100}, {300, 100}, {300, 185}});
    select("MoveS");
    press(100, 100);
    move(105, 105);
    settle();
    PaintRecorder recorder(viewport());
    move(110, 110);
    settle();
    ASSERT_FALSE(recorder.regions.empty());
    EXPECT_FALSE(recorder.sawFullRepaint());
    QRegion painted;
    for (const QRegion& r : recorder.regions) {
        painted += r;
    }
    // The state and the connection's old and new rectangles; not the state far away.
    EXPECT_TRUE(painted.contains(pixel(110, 110)));
    EXPECT_TRUE(painted.contains(pixel(300, 108)));
    EXPECT_FALSE(painted.contains(pixel(600, 400)));
    EXPECT_FALSE(painted.contains(pixel(500, 150)));
    release(110, 110);
}

TEST_F(MoveState, TheDraggedStateIsDrawnWhereThePointerTookIt) {
    select("MoveS");
    const QImage before = viewport()->grab().toImage();
    press(100, 100);
    move(160, 100);
    settle();
    const QImage during = viewport()->grab().toImage();
    const QRect old = QRect(pixel(85, 85), pixel(115, 115));
    const QRect now = QRect(pixel(145, 85), pixel(175, 115));
    EXPECT_NE(before.copy(now), during.copy(now));  // drawn at the new place
    EXPECT_NE(before.copy(old), during.copy(old));  // and gone from the old one
    release(160, 100);
    settle();
    EXPECT_EQ(during.copy(now), viewport()->grab().toImage().copy(now));
}

TEST_F(MoveState, PaintingADragLeavesTheDiagramAsItWas) {
    // The drag is shown by standing the state and its connections elsewhere for one paint:
    // whatever is painted and measured meanwhile, the diagram, its flag and its steps are as
    // they were until the release.
    addConnection(a, b, {{115, 100}, {300, 100}, {300, 185}});
    addConnection(b, a, {{285, 200}, {100, 200}, {100, 115}});
    addConnection(a, a, {{115, 100}, {140, 100}, {140, 60}, {100, 60}, {100, 85}});
    DrawOptions labelled;
    labelled.transitionLabels = true;
    labelled.arrowheads = true;
    canvas->setDrawOptions(labelled);
    std::string before;
    ASSERT_EQ(model->saveToBytes(before), 1);
    select("MoveS");
    press(100, 100);
    for (int step = 1; step <= 4; ++step) {
        move(100 + 15 * step, 100 + 5 * step);
        viewport()->repaint();
        viewport()->grab();
        std::string during;
        ASSERT_EQ(model->saveToBytes(during), 1);
        EXPECT_EQ(during, before) << step;
    }
    EXPECT_EQ(modifiedFlag, 0);
    EXPECT_FALSE(stack().canUndo());
    release(160, 120);
    EXPECT_EQ(a->x, 160);
    EXPECT_EQ(stack().count(), 1);
}

TEST_F(MoveState, ArrowKeysMoveTheStateUnderThePointerAsOneStep) {
    Connection* conn = addConnection(a, b, {{115, 100}, {285, 200}});
    select("MoveS");
    pointAt(100, 100);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Left);
    EXPECT_EQ(a->x, 101);
    EXPECT_EQ(a->y, 110);
    EXPECT_EQ(conn->points.front(), (Point{116, 110}));
    EXPECT_EQ(stack().count(), 1);
    EXPECT_EQ(modifiedFlag, 1);
    stack().undo();
    EXPECT_EQ(a->x, 100);
    EXPECT_EQ(a->y, 100);

    pointAt(450, 450);  // no state under the pointer: nothing moves, nothing scrolls
    const int scrolled = canvas->horizontalScrollBar()->value();
    key(Qt::Key_Right);
    EXPECT_EQ(canvas->horizontalScrollBar()->value(), scrolled);
    EXPECT_EQ(stack().index(), 0);

    // Keys that bring it back where they began leave no step and no unsaved change.
    pointAt(100, 100);
    key(Qt::Key_Up);
    key(Qt::Key_Down);
    EXPECT_EQ(stack().count(), 0);
    EXPECT_EQ(modifiedFlag, 0);

    // Outside the move mode the arrow keys scroll as before.
    select("State");
    key(Qt::Key_Right);
    EXPECT_EQ(a->x, 100);
}

}  // namespace
