#pragma once
// Draws a diagram: the one drawing that the canvas, the picture export, printing and
// tarvel-cli render all use, so that a picture is what the canvas shows. Works in diagram
// units on a painter whose transform the caller sets (zoom and scroll on the canvas, fitting
// on a page or a picture).

#include <QFont>
#include <QRect>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/point.h"
#include "render/drawoptions.h"

class Connection;
class IctModel;
class QPainter;
class QRectF;
class State;

// The smallest rectangle that holds the points (diagram units); points must not be empty.
QRect pointsBox(std::span<const Point> points);

class DiagramPainter {
public:
    // font: the states' numbers and the labels, sized in diagram units (on the canvas its own
    // font; elsewhere pictureFont()).
    DiagramPainter(const IctModel& model, const DrawOptions& options, const DrawColours& colours,
                   const QFont& font);

    // States, then connections with their markers, heads and labels, each skipped when it
    // does not meet exposed (diagram units).
    void paint(QPainter& painter, const QRect& exposed) const;
    // The same for the states and connections at the given positions only (ascending, as a
    // spatial index answers): what paint draws where nothing else meets exposed.
    void paint(QPainter& painter, const QRect& exposed, const std::vector<int>& statePositions,
               const std::vector<int>& connectionPositions) const;
    // The background, then the whole diagram scaled to fit target (device units of painter)
    // with a margin, centred, never enlarged beyond maxScale.
    void paintFitted(QPainter& painter, const QRectF& target, double maxScale) const;

    // What is drawn, in diagram units: of one state (circle and number), of one connection
    // (line, markers, head, label), of everything (empty for an empty diagram).
    QRect stateBounds(const State& state) const;
    QRect connectionBounds(const Connection& connection) const;
    QRect bounds() const;
    // How far a connection's drawing reaches beyond its points (markers, arrowhead), and the
    // box of its label (empty without one): connectionBounds in parts, for a spatial index.
    int connectionReach() const;
    QRect labelBounds(const Connection& connection) const;

    // The colours in force: the plain ones, lightened on a dark background when asked.
    QColor stateColour() const { return states; }
    QColor startColour() const { return starts; }
    QColor endColour() const { return ends; }

    // The lines of a connection's label: per transition its input messages ("open",
    // "close 0.80": the fuzzy value when it is not 1.00), at most three, then "+N more".
    static std::vector<std::string> labelLines(const Connection& connection);
    // The colour made lighter, step by step, until it keeps 3:1 contrast on background.
    static QColor readableOn(const QColor& colour, const QColor& background);
    // WCAG contrast ratio of two colours (1 to 21).
    static double contrast(const QColor& a, const QColor& b);
    // Transition labels whose font would come out smaller than this many pixels on the
    // painter's device are left out: they cannot be read and only speckle the lines. The
    // canvas sets it, where zooming in shows them; pictures keep every label.
    void setSmallestLabel(double pixels) { smallestLabel = pixels; }

    // A copy of the font sized in pixels, so that it keeps its size in diagram units on any
    // device (a PDF page counts many more dots per inch than a screen).
    static QFont pictureFont(const QFont& font);

    // The plain colours.
    static inline const QColor plainState{0, 0, 255};
    static inline const QColor plainStart{0, 255, 0};
    static inline const QColor plainEnd{255, 0, 0};

private:
    // Each sets the pens it needs, so that any subset draws as the whole list would.
    void drawState(QPainter& painter, const State& state, const QRect& exposed) const;
    void drawConnection(QPainter& painter, const Connection& connection,
                        const QRect& exposed) const;
    template <class Each>
    void drawAll(QPainter& painter, Each each) const;
    void drawArrowhead(QPainter& painter, const Connection& connection) const;
    void drawLabel(QPainter& painter, const Connection& connection) const;
    // Where a connection's label goes (empty when it has none), in diagram units.
    QRect labelRect(const Connection& connection, const std::vector<std::string>& lines) const;

    const IctModel& model;
    DrawOptions options;
    DrawColours colours;
    QFont font;
    QColor states, starts, ends;
    // Measured at the first state or label: a diagram without them (the empty one at start-up)
    // loads no glyph for them.
    struct FontMeasures {
        QRect numberBox;  // box of "-32768" at the number's corner
        int ascent = 0;
        int fontPixels = 0;  // the font's height at scale 1
    };
    const FontMeasures& measures() const;
    mutable std::optional<FontMeasures> measured;
    double smallestLabel = 0;
};
