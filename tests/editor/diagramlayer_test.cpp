// The picture of the diagram that the canvas keeps between paints: after any mix of edits,
// scrolls, zooms, option and palette changes, what the canvas shows is what a fresh drawing
// of the whole diagram shows, pixel for pixel.
#include <QPalette>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <random>

#include "canvasfixture.h"
#include "freshdrawing.h"
#include "model/icobject.h"
#include "model/onetrans.h"

namespace {

using freshdrawing::difference;
using freshdrawing::drawnAfresh;
using freshdrawing::shown;

class CachedDrawing : public CanvasTest {
protected:
    std::string mismatch() {
        settle();
        return difference(drawnAfresh(*canvas, view->zoom), shown(*canvas));
    }
    int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    int16_t coordinate() { return static_cast<int16_t>(pick(1100) - 50); }

    // One random change, described for a failure message.
    std::string change() {
        DiagramDocument& doc = canvas->document();
        const auto states = static_cast<int>(model->states.size());
        const auto connections = static_cast<int>(model->connections.size());
        const int what = pick(100);
        if (what < 30 || states < 2) {
            doc.addState(static_cast<int16_t>(pick(30000)), {coordinate(), coordinate()});
            return "add state";
        }
        if (what < 40) {
            doc.removeState(static_cast<int16_t>(pick(states)));
            return "remove state";
        }
        if (what < 60) {
            const auto from = static_cast<int16_t>(pick(states));
            const auto to = static_cast<int16_t>(pick(states));
            const State& a = *model->states[from];
            const State& b = *model->states[to];
            PointList points{{a.x, a.y}};
            if (pick(2) == 0) {
                points.push_back({b.x, a.y});  // routed
            }
            points.push_back({b.x, b.y});
            doc.addConnection(from, to, points);
            return "add connection";
        }
        if (what < 68 && connections > 0) {
            doc.removeConnection(static_cast<int16_t>(pick(connections)));
            return "remove connection";
        }
        if (what < 76) {
            doc.setStateId(static_cast<int16_t>(pick(states)), static_cast<int16_t>(pick(30000)));
            return "state id";
        }
        if (what < 84 && connections > 0) {
            const auto c = static_cast<int16_t>(pick(connections));
            const int16_t t = doc.appendTransition(c);
            OneTrans lists;
            lists.appendInMessage(
                std::make_unique<ICObject>(0, std::string(1 + pick(12), 'm'), "1.00 p"));
            doc.replaceTransition(c, t, lists);
            return "label";
        }
        if (what < 92) {
            // Some steps move the picture by whole pixels, others not.
            QScrollBar* bar = pick(2) ? canvas->horizontalScrollBar() : canvas->verticalScrollBar();
            bar->setValue(std::max(0, bar->value() + (pick(2) ? 5 : 1) * (pick(81) - 40)));
            return "scroll";
        }
        if (what < 97) {
            // Zoom 1 and 2 move the picture on a scroll; the others draw it again.
            view->setZoomFactor(pick(2) ? static_cast<float>(5 + 5 * pick(2)) / 5.0f
                                        : static_cast<float>(1 + pick(10)) / 5.0f);
            return "zoom";
        }
        DrawOptions o = canvas->drawOptions();
        switch (pick(4)) {
            case 0:
                o.arrowheads = !o.arrowheads;
                break;
            case 1:
                o.transitionLabels = !o.transitionLabels;
                break;
            case 2:
                o.smooth = !o.smooth;
                break;
            default:
                o.darkPaletteColours = !o.darkPaletteColours;
                break;
        }
        canvas->setDrawOptions(o);
        return "options";
    }

    std::mt19937 rng{20261224};
};

TEST_F(CachedDrawing, EqualsAFreshDrawingAfterRandomEditsScrollsAndZooms) {
    struct Case {
        const char* name;
        DrawOptions options;
    };
    for (const Case& c :
         {Case{"plain", DrawOptions{}}, Case{"readable", DrawOptions::readable()}}) {
        SCOPED_TRACE(c.name);
        model->removeAll();
        canvas->invalidateDrawing();
        canvas->setDrawOptions(c.options);
        std::string done;
        for (int step = 0; step < 250 && !HasFailure(); ++step) {
            // Sometimes several changes reach one paint.
            for (int n = 1 + (pick(4) == 0 ? pick(3) : 0); n > 0; --n) {
                done = change();
            }
            if (const std::string d = mismatch(); !d.empty()) {
                ADD_FAILURE() << "step " << step << " (" << done << "): " << d;
            }
        }
    }
}

TEST_F(CachedDrawing, FollowsAPaletteChange) {
    canvas->document().addState(1, {100, 100});
    canvas->document().addState(2, {300, 100});
    canvas->document().addConnection(0, 1, {{115, 100}, {285, 100}});
    EXPECT_EQ(mismatch(), "");
    QPalette dark = canvas->palette();
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(220, 220, 220));
    canvas->setPalette(dark);
    EXPECT_EQ(mismatch(), "");
    EXPECT_EQ(shown(*canvas).pixelColor(500, 300), QColor(30, 30, 30));
}

TEST_F(CachedDrawing, TheRubberBandNeverGoesIntoThePicture) {
    for (int i = 0; i < 20; ++i) {
        canvas->document().addState(static_cast<int16_t>(i), {static_cast<int16_t>(40 + 30 * i),
                                                              static_cast<int16_t>(40 + 20 * i)});
    }
    settle();
    select("Connect");
    press(55, 40);  // on the rim of the first state
    for (int i = 0; i < 12; ++i) {
        move(60 + 45 * i, 400 - 30 * i);
        settle();
    }
    EXPECT_TRUE(canvas->connectionInProgress());
    release(700, 20);  // on no rim: abandoned
    EXPECT_FALSE(canvas->connectionInProgress());
    EXPECT_EQ(mismatch(), "");
}

TEST_F(CachedDrawing, ADraggedStateIsDrawnOverThePictureAndGoesBackIntoIt) {
    DiagramDocument& doc = canvas->document();
    doc.addState(1, {100, 100});
    doc.addState(2, {300, 100});
    doc.addState(3, {300, 300});
    doc.addConnection(0, 1, {{115, 100}, {285, 100}});
    doc.addConnection(1, 2, {{300, 115}, {300, 285}});
    select("MoveS");
    press(300, 100);
    move(320, 140);
    move(340, 180);
    settle();
    ASSERT_TRUE(canvas->dragInProgress());
    const QImage dragging = shown(*canvas);
    release(340, 180);
    ASSERT_EQ(model->states[1]->x, 340);
    EXPECT_EQ(mismatch(), "") << "after the release";
    // Nothing overlaps the dragged state here, so drawing it over the rest changes nothing.
    EXPECT_EQ(difference(drawnAfresh(*canvas, view->zoom), dragging), "") << "while dragging";

    // Escape: the state goes back, and the picture has it where it was.
    press(340, 180);
    move(200, 250);
    settle();
    QTest::keyClick(canvas, Qt::Key_Escape);
    release(200, 250);
    EXPECT_FALSE(canvas->dragInProgress());
    EXPECT_EQ(model->states[1]->x, 340);
    EXPECT_EQ(mismatch(), "");
}

// What the window holds of the canvas, as the platform shows it: unlike a grab, which paints
// the canvas afresh, it shows what the window's paints left there.
QImage onWindow(WorkView& canvas) {
    QWidget* viewport = canvas.viewport();
    const QPoint at = viewport->mapTo(viewport->window(), QPoint());
    return viewport->screen()
        ->grabWindow(viewport->window()->winId(), at.x(), at.y(), viewport->width(),
                     viewport->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// A band move paints the window's rectangle around the old and the new band with only the
// old band erased from the picture and the new one drawn: after any run of moves, mixed with
// edits, scrolls, zooms and grabs, the window shows what a paint of all of it shows.
TEST_F(CachedDrawing, AMovedBandLeavesOnTheWindowWhatAFullPaintShows) {
    DiagramDocument& doc = canvas->document();
    for (int i = 0; i < 30; ++i) {
        doc.addState(static_cast<int16_t>(i), {static_cast<int16_t>(60 + 90 * (i % 6)),
                                               static_cast<int16_t>(60 + 90 * (i / 6))});
    }
    for (int i = 0; i + 1 < 30; ++i) {
        const State& a = *model->states[static_cast<std::size_t>(i)];
        const State& b = *model->states[static_cast<std::size_t>(i + 1)];
        doc.addConnection(static_cast<int16_t>(i), static_cast<int16_t>(i + 1),
                          {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}});
    }
    settle();
    select("Connect");
    press(75, 60);  // on the rim of the first state
    ASSERT_TRUE(canvas->connectionInProgress());
    PaintRecorder recorder(viewport());
    auto anywhere = [&] {
        // A diagram point that the viewport shows, away from its edges.
        const double z = view->zoom;
        return QPoint(xOffset() + static_cast<int>((20 + pick(viewport()->width() - 40)) / z),
                      yOffset() + static_cast<int>((20 + pick(viewport()->height() - 40)) / z));
    };
    std::string done;
    for (int step = 1; step <= 300 && !HasFailure(); ++step) {
        const int what = pick(100);
        if (what < 86) {
            const QPoint p = anywhere();
            move(p.x(), p.y());
            done = "move";
        } else if (what < 92) {
            // Sometimes with a move before the paint, which then has both to show: the state
            // inside the rectangle that the move asks for.
            const QPoint p = anywhere();
            const bool withMove = pick(2);
            const QPoint at = withMove ? (p + QPoint(75, 60)) / 2 : p;
            doc.addState(static_cast<int16_t>(100 + step),
                         {static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y())});
            done = "add state";
            if (withMove) {
                move(p.x(), p.y());
                done += " and move";
            }
        } else if (what < 95) {
            shown(*canvas);  // a picture of the canvas, painted elsewhere than on the window
            done = "grab";
        } else if (what < 98) {
            canvas->horizontalScrollBar()->setValue(pick(2) ? 0 : 40);
            done = "scroll";
        } else {
            const float zooms[] = {1.0f, 2.0f, 1.2f};
            view->setZoomFactor(zooms[pick(3)]);
            done = "zoom";
        }
        settle();
        if (step % 10 == 0 || done == "add state and move") {
            const QImage left = onWindow(*canvas);
            viewport()->repaint();
            if (const std::string d = difference(onWindow(*canvas), left); !d.empty()) {
                ADD_FAILURE() << "step " << step << " (" << done << "): " << d;
            }
        }
    }
    EXPECT_TRUE(canvas->connectionInProgress());
    // Most moves went the band's own way: one rectangle, not the whole viewport.
    const auto alone = std::count_if(
        recorder.regions.begin(), recorder.regions.end(),
        [&](const QRegion& r) { return r.rectCount() == 1 && r != QRegion(viewport()->rect()); });
    EXPECT_GT(alone, 150);
}

TEST_F(CachedDrawing, AFixtureBuiltStraightInTheModelIsDrawnOnceTheCanvasIsTold) {
    State* a = addState(1, 100, 100);
    EXPECT_EQ(mismatch(), "") << "a new element shows by the count alone";
    a->x = 300;  // same count: the canvas cannot see it
    canvas->invalidateDrawing();
    EXPECT_EQ(mismatch(), "");
}

}  // namespace
