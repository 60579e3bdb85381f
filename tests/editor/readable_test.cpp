// The View menu's readable drawing (arrowheads, transition labels, smooth drawing, colours on a
// dark palette), and zooming and scrolling with the wheel, checked on the real canvas.
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "canvasfixture.h"
#include "model/onetrans.h"
#include "render/diagrampainter.h"

namespace {

// A transition fired by the named messages, each "name" or "name fuzzy".
std::unique_ptr<OneTrans> firedBy(std::initializer_list<std::pair<const char*, const char*>> in) {
    // The strength is stored with " p" behind it, while the expected labels show the bare number
    // ("b 0.50") and leave out a strength of "1.00". The caller owns the result and moves it into
    // a connection's transitions.
    auto t = std::make_unique<OneTrans>();
    for (const auto& [name, fuzzy] : in) {
        t->appendInMessage(std::make_unique<ICObject>(0, name, std::string(fuzzy) + " p"));
    }
    return t;
}

// Most tests here grab the canvas with an option off and again with it on, then compare pixels at
// fixed places. ink and paper ask the palette on each call, so they follow a test that changes it.
class Readable : public CanvasTest {
protected:
    QImage render() {
        // Changes made just before, such as new options or a new zoom, have to be painted before
        // the grab, or the image would show the earlier state.
        settle();
        return viewport()->grab().toImage();
    }
    QColor ink() const { return canvas->palette().color(QPalette::WindowText); }
    QColor paper() const { return canvas->palette().color(QPalette::Base); }
    // Pixels of the colour within the diagram rectangle (zoom 1, zero offsets).
    static int count(const QImage& image, const QRect& r, const QColor& c) {
        // QRect's right and bottom are inclusive, so the loops visit exactly width times height
        // pixels. notPaper relies on that when it subtracts from the area. The rectangle must lie
        // inside the image, because a point outside gives an invalid colour that would count as
        // not paper.
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                n += image.pixelColor(x, y) == c;
            }
        }
        return n;
    }
    static int notPaper(const QImage& image, const QRect& r, const QColor& paper) {
        return r.width() * r.height() - count(image, r, paper);
    }
    void only(bool DrawOptions::*flag) {
        // Starts from default options, so a call replaces what an earlier one set instead of
        // adding to it. Tests can therefore call it repeatedly and still look at one feature at a
        // time.
        DrawOptions o;
        o.*flag = true;
        canvas->setDrawOptions(o);
    }
};

// States have a radius of 15, so a connection between centres 60 and 260 on one row runs from 75
// to 245. The probes are placed relative to those two ends.
TEST_F(Readable, ArrowheadSitsAtTheEndInTheLineColour) {
    State* a = addState(1, 60, 100);
    State* b = addState(2, 260, 100);
    addConnection(a, b, {{75, 100}, {245, 100}});  // left to right, ends on b's rim
    // Covers x 233 to 241 and y 96 to 104, with the line on the middle row. A bare line therefore
    // colours 9 of the 81 pixels, and any clear excess must come from the head.
    const QRect beforeTip(233, 96, 9, 9);          // inside the head, off the line and marker
    const QRect atStart(78, 96, 9, 9);
    const QImage plain = render();
    EXPECT_EQ(count(plain, beforeTip, ink()), 9);  // the line alone: one row of 9
    only(&DrawOptions::arrowheads);
    const QImage headed = render();
    EXPECT_GT(count(headed, beforeTip, ink()), 30) << "a filled head before the end";
    EXPECT_EQ(count(headed, atStart, ink()), 9) << "no head at the start";
    EXPECT_EQ(headed.pixelColor(247, 100), WorkView::endColour);  // the marker stays
    // Taken two pixels above the start point, off the line's row, so that the marker's colour is
    // read and not the line's.
    EXPECT_EQ(headed.pixelColor(75, 98), WorkView::startColour);
}

TEST_F(Readable, LabelsNameTheInputMessagesBesideTheLongestSegment) {
    State* a = addState(1, 60, 60);
    State* b = addState(2, 300, 60);
    // Down, a long way across, up: the label goes above the long bottom leg.
    Connection* c = addConnection(a, b, {{60, 75}, {60, 200}, {300, 200}, {300, 75}});
    c->transitions.push_back(firedBy({{"open", "1.00"}}));
    c->transitions.push_back(firedBy({{"close", "0.80"}}));
    // Spans y 150 to 195, which stops short of the leg at y 200. The plain drawing must leave it
    // empty, so that whatever appears there later can be put down to the label.
    const QRect aboveBottomLeg(120, 150, 120, 46);
    const QImage plain = render();
    EXPECT_EQ(notPaper(plain, aboveBottomLeg, paper()), 0);
    only(&DrawOptions::transitionLabels);
    const QImage labelled = render();
    EXPECT_GT(notPaper(labelled, aboveBottomLeg, paper()), 40) << "two lines of text";
    // This strip lies just right of the first leg, which is 125 long against 240 for the bottom
    // one.
    EXPECT_EQ(notPaper(labelled, QRect(70, 80, 40, 100), paper()), 0) << "not by the short leg";

    EXPECT_EQ(DiagramPainter::labelLines(*c), (std::vector<std::string>{"open", "close 0.80"}));
}

TEST_F(Readable, LabelsTooSmallToReadAreLeftOutOnTheCanvasButNotInPictures) {
    State* a = addState(1, 60, 100);
    State* b = addState(2, 560, 100);
    Connection* c = addConnection(a, b, {{75, 100}, {545, 100}});
    c->transitions.push_back(firedBy({{"opened", "1.00"}, {"closed", "0.50"}}));
    // Sets the zoom directly on the view, hence the explicit update before grabbing. Two calls at
    // one zoom differ in the label option alone, so equal images mean that no label was drawn.
    auto canvasAt = [this](float zoom, bool labels) {
        DrawOptions o;
        o.transitionLabels = labels;
        canvas->setDrawOptions(o);
        view->zoom = zoom;
        canvas->viewport()->update();
        return render();
    };
    for (const float zoom : {0.2f, 1.0f}) {
        // The right-hand side is the expected answer: true at 0.2, where both images must match,
        // and false at 1.0, where the label must make a difference.
        EXPECT_EQ(canvasAt(zoom, true) == canvasAt(zoom, false), zoom < 0.3f) << zoom;
    }
    // A picture can be enlarged by whoever looks at it: it keeps the label at any scale.
    auto pictureAt = [this](double scale, bool labels) {
        DrawOptions o;
        o.transitionLabels = labels;
        canvas->setDrawOptions(o);
        QImage image(200, 100, QImage::Format_RGB32);
        // A new QImage has undefined contents. Without the fill, two pictures could differ for
        // reasons unrelated to the label.
        image.fill(Qt::white);
        QPainter p(&image);
        p.scale(scale, scale);
        // At scale 0.2 the 1000 by 500 rectangle exactly fills the 200 by 100 image. This is the
        // same scale at which the canvas drops the label.
        canvas->picturePainter().paint(p, QRect(0, 0, 1000, 500));
        return image;
    };
    EXPECT_NE(pictureAt(0.2, true), pictureAt(0.2, false));
}

// The centres are 70 apart, which leaves a connection of just 40 between the rims. That is little
// room for a four-line label, both along a horizontal line and beside a vertical one.
TEST_F(Readable, LabelsOfShortConnectionsKeepOffTheDiscsAtTheirEnds) {
    const struct {
        const char* name;
        Point from, to;
    } cases[] = {
        {"across", {100, 100}, {170, 100}},
        {"down", {300, 100}, {300, 170}},
    };
    for (const auto& c : cases) {
        // Both cases draw on the same canvas, so the states of the previous one must go first.
        model->removeAll();
        State* a = addState(1, c.from.x, c.from.y);
        State* b = addState(2, c.to.x, c.to.y);
        const bool across = c.from.y == c.to.y;
        // The ends are moved 15 from each centre along the connection's direction, onto the rims.
        // "across" gives {115, 100} to {155, 100}. The casts are needed because the sums are int
        // and braces refuse narrowing.
        Connection* k = addConnection(a, b,
                                      {{static_cast<int16_t>(c.from.x + (across ? 15 : 0)),
                                        static_cast<int16_t>(c.from.y + (across ? 0 : 15))},
                                       {static_cast<int16_t>(c.to.x - (across ? 15 : 0)),
                                        static_cast<int16_t>(c.to.y - (across ? 0 : 15))}});
        for (const char* name : {"close", "open", "stop", "go"}) {  // three lines, "+1 more"
            k->transitions.push_back(firedBy({{name, "0.80"}}));
        }
        canvas->setDrawOptions(DrawOptions{});
        const QImage plain = render();
        only(&DrawOptions::transitionLabels);
        const QImage labelled = render();
        // Guards the disc checks below, which would also pass if no label were drawn at all.
        EXPECT_NE(plain, labelled) << c.name << ": a label is drawn";
        for (const State* s : {a, b}) {
            // Reaches 16 pixels each way from the centre, so it holds the whole disc of radius 15
            // and one pixel around it.
            const QRect disc(s->x - 16, s->y - 16, 33, 33);
            EXPECT_EQ(plain.copy(disc), labelled.copy(disc)) << c.name << ", state " << s->stateId;
        }
    }
}

// Of the six transitions, the empty one neither takes a line nor counts as left over. Five remain,
// three are listed, and the last line says "+2 more". Messages of one transition share a line,
// separated by commas.
TEST_F(Readable, LabelLinesListThreeTransitionsThenHowManyMore) {
    Connection c;
    c.transitions.push_back(firedBy({{"a", "1.00"}, {"b", "0.50"}}));
    c.transitions.push_back(std::make_unique<OneTrans>());  // no input message: no line
    for (const char* name : {"c", "d", "e", "f"}) {
        c.transitions.push_back(firedBy({{name, "1.00"}}));
    }
    EXPECT_EQ(DiagramPainter::labelLines(c),
              (std::vector<std::string>{"a, b 0.50", "c", "d", "+2 more"}));
}

TEST_F(Readable, TransitionChangesRepaintOnlyWhenLabelsAreShown) {
    State* a = addState(1, 60, 60);
    State* b = addState(2, 200, 60);
    addConnection(a, b, {{75, 60}, {185, 60}});
    for (bool labels : {false, true}) {
        DrawOptions o;
        o.transitionLabels = labels;
        canvas->setDrawOptions(o);
        // Setting the options may itself cause a paint. It has to be finished before the recorder
        // starts, or it would be taken for a repaint caused by the new transition.
        settle();
        PaintRecorder recorder(viewport());
        canvas->document().appendTransition(0);
        settle();
        EXPECT_EQ(recorder.regions.empty(), !labels) << labels;
    }
}

TEST_F(Readable, SmoothDrawingCentresTheNumberAndBlendsTheRim) {
    addState(7, 100, 100);
    const QImage plain = render();
    only(&DrawOptions::smooth);
    const QImage smooth = render();
    // Plain: the number's box starts at (x - 8, y - 8), so one digit lies left of the centre.
    auto inkCentre = [](const QImage& image) {
        long sx = 0, n = 0;
        for (int y = 88; y <= 112; ++y) {
            for (int x = 88; x <= 112; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.blue() > 150 && c.red() < 200 && c.green() < 200 && c != QColor(Qt::white)) {
                    sx += x;
                    ++n;
                }
            }
        }
        return n ? static_cast<double>(sx) / n : 0.0;
    };
    EXPECT_NEAR(inkCentre(smooth), 100.0, 1.5);
    EXPECT_LT(inkCentre(plain), 98.0);
    // Antialiased: the rim has shades between the state colour and the background.
    int shades = 0;
    for (int y = 80; y <= 120; ++y) {
        for (int x = 80; x <= 120; ++x) {
            const QColor c = smooth.pixelColor(x, y);
            // Counts pixels that are neither background nor the full state colour but still lean
            // to blue, which is what blending the two produces. Neutral greys are left out.
            shades += c != paper() && c != WorkView::stateColour && c.blue() > c.red();
        }
    }
    EXPECT_GT(shades, 20);
}

// A number wider than its disc is drawn whole, centred: ink reaches past the rim on both sides
// (clipped to the disc, "-32768" showed as "276").
TEST_F(Readable, SmoothDrawingShowsANumberWiderThanItsDiscWhole) {
    QFont wide = canvas->font();
    // -32768 is the lowest 16-bit number and, with six characters, as long as one gets. At 20
    // pixels it is wider than the 30 pixels of the disc.
    wide.setPixelSize(20);
    canvas->setFont(wide);
    addState(-32768, 200, 100);
    only(&DrawOptions::smooth);
    const QImage image = render();
    // The disc covers x 185 to 215. This box ends at 183 and the other starts at 216, so the rim
    // cannot supply the ink that is counted.
    const QRect leftOfDisc(150, 90, 34, 20);
    const QRect rightOfDisc(216, 90, 34, 20);
    EXPECT_GT(notPaper(image, leftOfDisc, paper()), 10);
    EXPECT_GT(notPaper(image, rightOfDisc, paper()), 10);
}

// Antialiasing spreads a thin line over two rows when it falls between pixels. The probes check
// that lines and marker edges land on whole pixels, at zoom 1 and 2 and on a dense screen.
TEST_F(Readable, SmoothLinesAndMarkersKeepTheirColourAtTheWholeZoomFactors) {
    State* a = addState(1, 60, 100);
    State* b = addState(2, 260, 100);
    addConnection(a, b, {{75, 100}, {245, 100}});
    only(&DrawOptions::smooth);
    for (float zoom : {1.0f, 2.0f}) {
        view->zoom = zoom;
        canvas->viewport()->update();
        const QImage image = render();
        // Across the line halfway: one pixel wide at any zoom, in the line colour, not two grey.
        const int x = static_cast<int>(160 * zoom), y = static_cast<int>(100 * zoom);
        // Both counts are needed: one pixel in the full line colour, and no other pixel tinted in
        // the nine around it.
        int lineColoured = 0, touched = 0;
        for (int dy = -4; dy <= 4; ++dy) {
            const QColor c = image.pixelColor(x, y + dy);
            lineColoured += c == ink();
            touched += c != paper();
        }
        EXPECT_EQ(lineColoured, 1) << zoom;
        EXPECT_EQ(touched, 1) << zoom;
        // The end marker's left edge in the Part's red.
        const int edge = static_cast<int>((245 - Connection::markerHalf) * zoom);
        EXPECT_EQ(image.pixelColor(edge, y), WorkView::endColour) << zoom;
    }
    // On a screen of twice the density: a device pixel is half a unit.
    DrawOptions smooth;
    smooth.smooth = true;
    QImage dense(800, 400, QImage::Format_RGB32);
    // The 800 by 400 pixels now stand for 400 by 200 units, which matches the rectangle painted
    // below. Painting uses units, but pixelColor still takes real pixels, so the midpoint (160,
    // 100) is read at (320, 200).
    dense.setDevicePixelRatio(2);
    dense.fill(Qt::white);
    {
        // The block ends the painter before the pixels are read.
        QPainter p(&dense);
        DiagramPainter(*model, smooth, DrawColours{}, canvas->font())
            .paint(p, QRect(0, 0, 400, 200));
    }
    int touched = 0;
    for (int dy = -4; dy <= 4; ++dy) {
        const QColor c = dense.pixelColor(320, 200 + dy);
        // The thickness may differ at this density, so the check is that each pixel is pure black
        // or pure white, with no grey between.
        EXPECT_TRUE(c == Qt::white || c == Qt::black) << dy << " " << c.name().toStdString();
        touched += c != Qt::white;
    }
    EXPECT_GE(touched, 1);
}

TEST_F(Readable, DarkPaletteLightensColoursToThreeToOneAndLightPaletteKeepsThem) {
    State* a = addState(1, 60, 60);
    State* b = addState(2, 200, 60);
    addConnection(a, b, {{75, 60}, {185, 60}});
    only(&DrawOptions::darkPaletteColours);
    // (45, 60) is the leftmost point of the first state's rim, 15 left of its centre at 60.
    EXPECT_EQ(render().pixelColor(45, 60), WorkView::stateColour) << "light palette: as before";

    QPalette dark = canvas->palette();
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    canvas->setPalette(dark);
    // Taken after the palette is set, so that its colours are worked out for the dark background.
    // The grab below must show the same ones.
    const DiagramPainter painter = canvas->diagramPainter();
    for (const QColor& c : {painter.stateColour(), painter.startColour(), painter.endColour()}) {
        // By the usual luminance formula, pure blue on this grey reaches about 1.9 to 1 and pure
        // red about 4.2 to 1. This is why the state colour has to change and the end colour may
        // stay.
        EXPECT_GE(DiagramPainter::contrast(c, QColor(30, 30, 30)), 3.0) << c.name().toStdString();
    }
    EXPECT_NE(painter.stateColour(), WorkView::stateColour);  // pure blue is too dark there
    EXPECT_EQ(painter.endColour(), WorkView::endColour);      // red keeps 3:1 as it is
    const QImage image = render();
    EXPECT_EQ(image.pixelColor(45, 60), painter.stateColour());
    EXPECT_EQ(image.pixelColor(130, 60), QColor(230, 230, 230));

    canvas->setDrawOptions(DrawOptions{});  // off: the plain colours even on dark
    EXPECT_EQ(render().pixelColor(45, 60), WorkView::stateColour);

    // Judged against what the diagram is drawn on, not the frame around it: a light canvas in
    // a dark window keeps the colours, a dark canvas in a light window lightens them.
    only(&DrawOptions::darkPaletteColours);
    const struct {
        const char* name;
        QColor window, base;
        bool lightened;
    } frames[] = {
        {"light canvas, dark window", QColor(40, 40, 40), QColor(255, 255, 255), false},
        {"dark canvas, light window", QColor(239, 239, 239), QColor(30, 30, 30), true},
    };
    for (const auto& f : frames) {
        // Starts from the canvas's present palette, so the text colour set above stays and the two
        // backgrounds are what varies between the frames.
        QPalette p = canvas->palette();
        p.setColor(QPalette::Window, f.window);
        p.setColor(QPalette::Base, f.base);
        canvas->setPalette(p);
        EXPECT_EQ(canvas->diagramPainter().stateColour() != WorkView::stateColour, f.lightened)
            << f.name;
    }
}

TEST_F(Readable, ViewMenuOptionsAreOnAtFirstAndRemembered) {
    // Looks the action up through view on each call, so it finds the one in the current view even
    // after the view has been replaced.
    auto item = [this](const char* name) { return view->findChild<QAction*>(name); };
    // The old view is destroyed before the next is built, so the new one must get its options from
    // the settings. The checks go through view->canvas to reach the new view's canvas.
    view.reset();
    view = std::make_unique<IctView>();  // from the (empty) user settings of this test
    for (const char* name :
         {"arrowheads", "transitionLabels", "smoothDrawing", "darkPaletteColours"}) {
        // An assertion rather than an expectation, because the next line dereferences the action.
        ASSERT_NE(item(name), nullptr) << name;
        EXPECT_TRUE(item(name)->isChecked()) << name;
    }
    EXPECT_EQ(view->canvas->drawOptions(), DrawOptions::readable());
    item("transitionLabels")->trigger();
    EXPECT_FALSE(view->canvas->drawOptions().transitionLabels);
    view.reset();
    view = std::make_unique<IctView>();
    EXPECT_FALSE(item("transitionLabels")->isChecked());
    EXPECT_FALSE(view->canvas->drawOptions().transitionLabels);
    EXPECT_TRUE(view->canvas->drawOptions().arrowheads);
}

class Wheel : public CanvasTest {
protected:
    // Sends a wheel turn at a viewport position. The angle is in eighths of a degree, so 120 is
    // one notch, and a positive y turns away from the user. The pixel delta is left empty, which
    // leaves the angle as the only measure of distance. sendEvent returns after the event is
    // handled, so the result can be checked at once.
    void turn(QPoint at, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWheelEvent e(QPointF(at), QPointF(viewport()->mapToGlobal(at)), QPoint(), angle,
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport(), &e);
    }
    QScrollBar* h() const { return canvas->horizontalScrollBar(); }
    QScrollBar* v() const { return canvas->verticalScrollBar(); }
};

TEST_F(Wheel, ANotchScrollsFortyPixelsAtTheCurrentZoom) {
    // Starts away from the lower limits, so that upward turns have room to scroll.
    v()->setValue(1000);
    h()->setValue(1000);
    const struct {
        const char* name;
        float zoom;
        QPoint angle;
        Qt::KeyboardModifiers modifiers;
        int dx, dy;
    } cases[] = {
        {"down at 1.0", 1.0f, {0, -120}, Qt::NoModifier, 0, 40},
        {"up at 1.0", 1.0f, {0, 120}, Qt::NoModifier, 0, -40},
        {"down at 2.0: forty pixels are twenty units", 2.0f, {0, -120}, Qt::NoModifier, 0, 20},
        {"down at 0.4", 0.4f, {0, -120}, Qt::NoModifier, 0, 100},
        {"shift turns it sideways", 1.0f, {0, -120}, Qt::ShiftModifier, 40, 0},
        {"a sideways wheel", 1.0f, {-120, 0}, Qt::NoModifier, 40, 0},
        {"half notches add up", 1.0f, {0, -60}, Qt::NoModifier, 0, 20},
    };
    // The bars hold diagram units, so the expected step is 40 divided by the zoom: 20 at 2.0 and
    // 100 at 0.4. Positions carry over from case to case, so each is measured from where the last
    // one stopped.
    for (const auto& c : cases) {
        view->zoom = c.zoom;
        const int x = h()->value(), y = v()->value();
        turn({100, 100}, c.angle, c.modifiers);
        EXPECT_EQ(h()->value() - x, c.dx) << c.name;
        EXPECT_EQ(v()->value() - y, c.dy) << c.name;
    }
    // The bars' own steps stay as they were.
    EXPECT_EQ(v()->singleStep(), 100);
    EXPECT_EQ(v()->pageStep(), 1000);
}

TEST_F(Wheel, CtrlWheelZoomsAboutThePointerAndLeavesTheModeAlone) {
    select("State");  // mode 1
    const QPoint pointer(200, 150);
    // The diagram point under the pointer, noted before zooming. It must still be there
    // afterwards, give or take one unit for rounding to whole coordinates.
    const Point under = canvas->toDiagram(pointer);
    turn(pointer, {0, 120}, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(view->zoom, 1.2f);
    EXPECT_EQ(view->editMode, EditMode::AddState);
    const Point after = canvas->toDiagram(pointer);
    EXPECT_NEAR(after.x, under.x, 1);
    EXPECT_NEAR(after.y, under.y, 1);
    // More turns than the range needs. If each adds 0.2 like the first, four go from 1.2 to 2.0
    // and the rest must change nothing. Likewise nine of the twelve below lead down to 0.2.
    for (int i = 0; i < 8; ++i) {
        turn(pointer, {0, 120}, Qt::ControlModifier);
    }
    EXPECT_FLOAT_EQ(view->zoom, 2.0f);  // held at the largest value
    for (int i = 0; i < 12; ++i) {
        turn(pointer, {0, -120}, Qt::ControlModifier);
    }
    EXPECT_FLOAT_EQ(view->zoom, 0.2f);
    EXPECT_EQ(view->editMode, EditMode::AddState);
}

TEST_F(Wheel, ScrollRangeFollowsTheDiagramAndNeverShrinksBelowTheFixedOne) {
    EXPECT_EQ(h()->minimum(), 0);
    EXPECT_EQ(h()->maximum(), WorkView::scrollMax);
    // Added through the document rather than the fixture's helper, and the bars are read straight
    // afterwards, so the range must follow the edit without a grab or a settle in between.
    canvas->document().addState(1, {20000, 15000});
    canvas->document().addState(2, {-3000, 40});
    EXPECT_GE(h()->maximum(), 20000);
    EXPECT_GE(v()->maximum(), 15000);
    // The range extends a full viewport width past the leftmost state. The vertical minimum stays
    // at 0 because neither state has a negative y.
    EXPECT_LE(h()->minimum(), -3000 - viewport()->width());
    EXPECT_EQ(v()->minimum(), 0);
    // The far state can be scrolled to and is drawn there.
    h()->setValue(20000 - 100);
    v()->setValue(15000 - 100);
    settle();
    EXPECT_EQ(viewport()->grab().toImage().pixelColor(100 - 15, 100), WorkView::stateColour);
    canvas->document().removeState(0);
    // The indices move down after a removal, so the second state is now at 0 as well. With both
    // gone the range must return to the fixed one.
    canvas->document().removeState(0);
    EXPECT_EQ(h()->minimum(), 0);
    EXPECT_EQ(h()->maximum(), WorkView::scrollMax);
}

TEST_F(Wheel, ZoomToFitAndActualSize) {
    QMenu* viewMenu = view->mainMenu->findChild<QMenu*>("viewMenu");
    ASSERT_NE(viewMenu, nullptr);
    QAction* fit = view->findChild<QAction*>("zoomToFit");
    QAction* actual = view->findChild<QAction*>("actualSize");
    ASSERT_TRUE(fit && actual);
    EXPECT_EQ(fit->shortcut(), QKeySequence("Ctrl+9"));
    EXPECT_EQ(actual->shortcut(), QKeySequence("Ctrl+0"));
    // The cases are sized from the actual viewport, so the expected zoom does not depend on how
    // large the window is.
    const int w = viewport()->width(), hgt = viewport()->height();
    const struct {
        const char* name;
        int width, height;  // of the diagram's box of states
        float zoom;
    } cases[] = {
        {"small: the largest value", 60, 40, 2.0f},
        {"twice the window", 2 * w, hgt / 2, 0.4f},
        {"far too large: the smallest", 12 * w, 12 * hgt, 0.2f},
    };
    for (const auto& c : cases) {
        model->removeAll();
        addState(1, 1000, 1000);
        // The cast holds as long as 1000 plus twelve times the viewport's size stays within 32767,
        // that is, up to about 2647 pixels.
        addState(2, static_cast<int16_t>(1000 + c.width), static_cast<int16_t>(1000 + c.height));
        select("State");
        fit->trigger();
        EXPECT_FLOAT_EQ(view->zoom, c.zoom) << c.name;
        EXPECT_EQ(view->editMode, EditMode::AddState) << c.name;
        // At 0.2 the window shows five times its own size, while the last diagram is twelve times
        // as large, so it cannot all be in view.
        if (c.zoom > 0.2f) {  // everything is in view
            const Point topLeft = canvas->toDiagram({0, 0});
            const Point bottomRight =
                canvas->toDiagram({viewport()->width() - 1, viewport()->height() - 1});
            // The states' rims must be visible as well as their centres, hence the 15 added on
            // each side.
            EXPECT_LE(topLeft.x, 1000 - 15) << c.name;
            EXPECT_GE(bottomRight.x, 1000 + c.width + 15) << c.name;
            EXPECT_GE(bottomRight.y, 1000 + c.height + 15) << c.name;
        }
    }
    // The last case left the zoom at 0.2, so reaching 1.0 shows that the action did something.
    actual->trigger();
    EXPECT_FLOAT_EQ(view->zoom, 1.0f);
    EXPECT_EQ(view->editMode, EditMode::AddState);
}

}  // namespace
