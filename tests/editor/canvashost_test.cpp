// The canvas made and driven without a main window: a test host gives the mode and zoom and
// records what the canvas asks of it; every edit lands in the canvas's document.
#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>

#include "editor/workview.h"
#include "model/ictmodel.h"
#include "project/prompts.h"
#include "support/testsupport.h"
#include "testhost.h"

namespace {

// Sends real mouse events to a canvas whose mode, zoom and dialogs come from a test host instead
// of the main window. A test sets the mode on the host, clicks on the viewport, then checks three
// things: the document's model, what the host was asked to do, and the list of changes the
// document reported. The window must be exposed before the first event is sent.
class HostedCanvas : public ::testing::Test {
protected:
    void SetUp() override {
        canvas.resize(400, 300);
        canvas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas, testsupport::waitMilliseconds));
        QObject::connect(&canvas.document(), &DiagramDocument::changed,
                         [this](const DiagramChange& c) { changes.push_back(c.what); });
    }
    // At zoom 1 and no scrolling, a pixel is the diagram point.
    void press(int x, int y) { QTest::mousePress(canvas.viewport(), Qt::LeftButton, {}, {x, y}); }
    void release(int x, int y) {
        QTest::mouseRelease(canvas.viewport(), Qt::LeftButton, {}, {x, y});
    }
    void click(int x, int y) {
        press(x, y);
        release(x, y);
    }
    const IctModel& model() { return canvas.document().model(); }

    tarvel::ScopedScriptedPrompts prompts;
    TestHost host;
    // Built from host, which must therefore stay declared above it.
    WorkView canvas{host};
    std::vector<DiagramChange::What> changes;
};

using What = DiagramChange::What;

TEST_F(HostedCanvas, EditsGoThroughTheDocument) {
    host.mode = EditMode::AddState;
    click(100, 100);
    click(250, 100);
    ASSERT_EQ(model().states.size(), 2u);
    EXPECT_EQ(model().states[1]->stateId, 1);
    EXPECT_TRUE(canvas.document().isModified());

    host.mode = EditMode::Connect;
    // The drag runs from rim to rim: with a radius of 15, the states at 100 and 250 end at 115 and
    // 235.
    press(115, 100);
    QTest::mouseMove(canvas.viewport(), {180, 100});
    release(235, 100);
    ASSERT_EQ(model().connections.size(), 1u);
    // Being the first status of all, this also shows that adding the states gave none.
    EXPECT_EQ(host.statuses.front(), "Connect: Making Connection...");

    host.mode = EditMode::DeleteState;
    click(100, 100);
    EXPECT_EQ(model().states.size(), 1u);
    EXPECT_TRUE(model().connections.empty());
    EXPECT_EQ(host.statuses.back(), "Delete State: at <100 100 100 100>");
    // The connection went with its state, yet only the state's removal is reported.
    EXPECT_EQ(changes, (std::vector<What>{What::StateAdded, What::StateAdded, What::ConnectionAdded,
                                          What::StateRemoved}));
}

TEST_F(HostedCanvas, DialogsAreTheHostsToOpenForWhatWasHit) {
    canvas.document().addState(5, {100, 100});
    canvas.document().addState(6, {200, 100});
    canvas.document().addConnection(1, 0, {{185, 100}, {115, 100}});
    host.mode = EditMode::StateInfo;
    // Five below the centre still hits the state. The host gets its index, 1, not its id, 6.
    click(200, 105);
    click(150, 150);  // nothing there
    EXPECT_EQ(host.stateDialogs, std::vector<int16_t>{1});
    host.mode = EditMode::SpecifyTransition;
    // One off the start marker at (185, 100) in both directions is still a hit.
    click(186, 101);
    click(115, 100);  // the end marker opens nothing
    EXPECT_EQ(host.transitionDialogs, std::vector<int16_t>{0});
}

TEST_F(HostedCanvas, ZoomAndModeComeFromTheHost) {
    host.zoom = 0.5f;
    // Pixels are divided by the zoom: 50 / 0.5 = 100 and 40 / 0.5 = 80.
    EXPECT_EQ(canvas.toDiagram({50, 40}), (Point{100, 80}));
    host.mode = EditMode::ZoomIn;  // the zoom modes make a press do nothing
    click(50, 40);
    EXPECT_TRUE(model().states.empty());
    host.mode = EditMode::AddState;
    click(50, 40);
    ASSERT_EQ(model().states.size(), 1u);
    EXPECT_EQ((Point{model().states[0]->x, model().states[0]->y}), (Point{100, 80}));
}

TEST_F(HostedCanvas, ReplacingTheDiagramDropsTheConnectionBeingDrawn) {
    canvas.document().addState(0, {100, 100});
    host.mode = EditMode::Connect;
    // With turning points on, a click starts the connection and leaves it open.
    host.turningPoints = true;
    click(115, 100);
    ASSERT_TRUE(canvas.connectionInProgress());
    canvas.document().newDiagram("other.gra");
    EXPECT_FALSE(canvas.connectionInProgress());
    // Tracking must end with the drawing.
    EXPECT_FALSE(canvas.viewport()->hasMouseTracking());
}

}  // namespace
