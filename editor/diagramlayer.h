#pragma once
// The canvas's picture of the diagram: the diagram drawn once for the current zoom, offset,
// window size, device pixel ratio, drawing options, colours and font, and kept between paints,
// so that a paint copies the exposed pixels instead of drawing the diagram again. What the
// canvas draws over the diagram (the connection being drawn, a dragged state, highlights)
// never goes into it.
//
// What changes the drawing makes parts of the picture invalid: a document change the
// rectangles its index says were drawn differently, anything else the whole picture. A paint
// draws again only the invalid parts it shows, visiting only the elements there. A new offset
// moves the picture when the shift is a whole number of pixels and draws the uncovered strip;
// a new zoom, size, ratio, option, colour or font draws all again.

#include <QFont>
#include <QPixmap>
#include <QRegion>
#include <QSize>
#include <functional>

#include "model/point.h"
#include "render/diagramindex.h"
#include "render/drawoptions.h"

class DiagramPainter;
class IctModel;
class QPainter;

class DiagramLayer {
public:
    // What the picture is drawn for. zoomKey is the integer zoom of the mapping: a diagram
    // point d is at (d - offset) * zoomKey / zoomDivisor pixels.
    struct Setup {
        QSize size;
        qreal devicePixelRatio = 1;
        int zoomKey = 1500;
        Point offset;
        DrawOptions options;
        DrawColours colours;
        QFont font;
    };
    static constexpr int zoomDivisor = 1500;

    // Brings the picture to setup before a paint (see above).
    void follow(const Setup& setup);
    // Whether the picture is drawn for setup already, so that follow would change nothing.
    bool follows(const Setup& setup) const;
    // Parts of the diagram, in diagram units, drawn differently from now on.
    void invalidate(const QRect& diagramRect);
    // The whole picture, and the index with it.
    void invalidateAll();
    // After a document change: indexes the model again and invalidates what was drawn
    // differently; answers those rectangles (diagram units) for the caller's own updates. The
    // connection at relabelled (-1: none) had its transitions changed.
    std::vector<QRect> diagramChanged(const IctModel& model, const DiagramPainter& painter,
                                      int relabelled);

    // Leaves the states and connections at these positions (ascending) out of the picture,
    // for one who draws them elsewhere over it (a dragged state); unhide puts them back.
    // Document changes must not come in between: positions would no longer hold.
    void hide(std::vector<int> statePositions, std::vector<int> connectionPositions);
    void unhide(bool forget = true);

    // Draws the exposed region (viewport pixels) onto target, whose transform must be the
    // identity; first draws again what is invalid there. drawing makes the painter of the
    // diagram, asked for only when something must be drawn (it measures its font).
    void paint(QPainter& target, const QRegion& exposed, const IctModel& model,
               const std::function<DiagramPainter()>& drawing);

    // The viewport pixels that a diagram rectangle covers in the picture, widened by what
    // a pen or antialiasing may reach beyond it.
    QRect toPixels(const QRect& diagramRect) const;

private:
    bool sameDrawing(const Setup& s) const;
    // The drawn boxes of the elements that meet the picture's edges (diagram units).
    std::vector<QRect> atEdges();
    void redraw(const QRegion& region, const DiagramPainter& painter);
    // Whether the index holds the model's elements (a fixture built straight in the model
    // passes no document: the counts show most of it).
    bool indexHolds(const IctModel& model) const;

    QPixmap picture;
    Setup drawnFor;
    bool drawn = false;  // false: nothing of the picture is valid
    QRegion invalid;     // viewport pixels of the picture to draw again
    DiagramIndex index;
    bool indexed = false;
    std::vector<int> states, connections;  // answers of the index, kept for their capacity
    std::vector<int> hiddenStates, hiddenConnections;
};
