// What the canvas draws, checked on pixels of the rendered viewport.
#include <QImage>
#include <QScrollBar>

#include "canvasfixture.h"

namespace {

class Painting : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        a = addState(3, 60, 60);
        b = addState(4, 200, 60);
        // Down from A, across, up into B: start marker at (60, 75), end marker at (200, 75).
        addConnection(a, b, {{60, 75}, {60, 120}, {200, 120}, {200, 75}});
    }
    QImage render() {
        settle();
        return viewport()->grab().toImage();
    }
    // The pixel of a diagram point at the current zoom, with zero offsets.
    static QColor at(const QImage& image, double x, double y, float zoom) {
        return image.pixelColor(static_cast<int>(x * zoom), static_cast<int>(y * zoom));
    }
    QColor ink() const { return canvas->palette().color(QPalette::WindowText); }
    QColor paper() const { return canvas->palette().color(QPalette::Base); }

    State* a = nullptr;
    State* b = nullptr;
};

TEST_F(Painting, StatesConnectionsAndMarkersAtZoomOneAndTwo) {
    for (const char* zoomIn : {"", "ZoomI"}) {
        if (*zoomIn) {
            for (int i = 0; i < 5; ++i) {
                select(zoomIn);
            }
        }
        const float z = view->zoom;
        SCOPED_TRACE(z);
        const QImage image = render();
        EXPECT_EQ(at(image, 45, 60, z), WorkView::stateColour);   // left of the rim of A
        EXPECT_EQ(at(image, 200, 45, z), WorkView::stateColour);  // top of the rim of B
        EXPECT_EQ(at(image, 50, 70, z), paper());                 // inside A, off its label
        EXPECT_EQ(at(image, 58, 75, z), WorkView::startColour);   // start square's left edge
        EXPECT_EQ(at(image, 60, 73, z), WorkView::startColour);   // ... and top edge
        EXPECT_EQ(at(image, 60, 75, z), paper());                 // filled with the window colour
        EXPECT_EQ(at(image, 202, 75, z), WorkView::endColour);    // end square's right edge
        EXPECT_EQ(at(image, 200, 77, z), WorkView::endColour);
        EXPECT_EQ(at(image, 130, 120, z), ink());  // a point of a segment
        EXPECT_EQ(at(image, 60, 100, z), ink());
        EXPECT_EQ(at(image, 130, 100, z), paper());
    }
    EXPECT_FLOAT_EQ(view->zoom, 2.0f);
}

TEST_F(Painting, LabelsShowTheStateNumbers) {
    const QImage image = render();
    // The label's box starts at (x - 8, y - 8); some of its pixels take the state colour.
    int blue = 0;
    for (int y = 52; y < 70; ++y) {
        for (int x = 52; x < 70; ++x) {
            const QColor c = image.pixelColor(x, y);
            blue += c.blue() > 200 && c.red() < 150 && c.green() < 150;
        }
    }
    EXPECT_GT(blue, 3);
}

TEST_F(Painting, ConnectionLinesAlwaysTakeTheWindowTextColour) {
    // A second connection drawn after the first one's markers, and a one-point connection.
    State* c = addState(5, 300, 200);
    addConnection(b, c, {{215, 60}, {300, 60}, {300, 185}});
    addConnection(c, c, {{320, 250}});
    const QImage image = render();
    EXPECT_EQ(image.pixelColor(130, 120), ink());
    EXPECT_EQ(image.pixelColor(260, 60), ink());
    EXPECT_EQ(image.pixelColor(300, 120), ink());
    // One point: the red square covers the green one.
    EXPECT_EQ(image.pixelColor(318, 250), WorkView::endColour);
}

TEST_F(Painting, ScrollOffsetsShiftTheDrawing) {
    canvas->horizontalScrollBar()->setValue(50);
    canvas->verticalScrollBar()->setValue(20);
    const QImage image = render();
    EXPECT_EQ(image.pixelColor(200 - 50, 45 - 20), WorkView::stateColour);
    EXPECT_EQ(image.pixelColor(130 - 50, 120 - 20), ink());
    EXPECT_EQ(image.pixelColor(130, 120), paper());
}

TEST_F(Painting, EmptyDiagramPaintsOnlyTheBackground) {
    model->removeAll();
    const QImage image = render();
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            ASSERT_EQ(image.pixelColor(x, y), paper()) << x << "," << y;
        }
    }
}

TEST_F(Painting, ScrollBarsSpanTenThousandInStepsOfHundredAndThousand) {
    for (QScrollBar* bar : {canvas->horizontalScrollBar(), canvas->verticalScrollBar()}) {
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 10000);
        EXPECT_EQ(bar->singleStep(), 100);
        EXPECT_EQ(bar->pageStep(), 1000);
    }
}

}  // namespace
