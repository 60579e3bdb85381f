#pragma once
// The canvas: owns the edited diagram's document, draws the diagram at its host's zoom and its
// own scroll offsets, and turns left-button presses, moves, releases and double-clicks into
// edits by the host's editing mode. Every edit goes through the document, and the canvas
// repaints from the change the document reports. The connection being drawn lives here, never
// in the model.
//
// The drawn diagram is kept between paints (DiagramLayer), so that a paint costs the pixels it
// shows rather than the whole diagram; what goes over the diagram (a dragged state, the run's
// and the checks' marks, the connection being drawn) is drawn over it and never kept.
//
// Two coordinate spaces: pixels of the viewport and diagram units. A pixel p is the diagram
// point trunc(p / zoom) + offset; a diagram point d is painted at (d - offset) * t / 1500 with
// t = trunc(zoom * 1500).
//
// Colours: states blue, start markers green, end markers red; connection lines and the rubber
// band always in the palette's window-text colour, whatever was drawn before them.

#include <QAbstractScrollArea>
#include <QColor>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "editor/checkmark.h"
#include "editor/diagramdocument.h"
#include "editor/diagramlayer.h"
#include "editor/editorhost.h"
#include "editor/runoverlay.h"
#include "model/point.h"
#include "model/statemove.h"
#include "render/diagrampainter.h"

class Connection;
class IctModel;
class QPainter;
class State;

class WorkView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Registers the class on first use; answers the class name.
    static const QString& registeredClass();

    // host must outlive the canvas.
    explicit WorkView(EditorHost& host, QWidget* parent = nullptr);
    ~WorkView() override;

    DiagramDocument& document() { return doc; }
    IctModel* getModel() { return &doc.model(); }

    // Pixel of the viewport -> diagram point, with the current zoom and offsets.
    Point toDiagram(QPoint pixel) const;
    // Diagram rectangle -> the viewport pixels it covers (rounded outwards).
    QRect toPixels(const QRect& diagramRect) const;

    // Drops the connection in progress (the file commands call it before the diagram is
    // emptied, since it points into the old diagram).
    void resetConnection();
    // Whether a connection is being drawn (start fixed, not yet finished or abandoned).
    bool connectionInProgress() const { return startX != -1 && startY != -1; }
    // Whether a state is being dragged in the move mode (pressed, not yet released).
    bool dragInProgress() const { return drag.has_value(); }

    // The replayed run drawn over the diagram (an empty overlay draws nothing).
    void setRunOverlay(RunOverlay overlay);
    const RunOverlay& runOverlay() const { return run; }
    static inline const QColor highlightColour{255, 140, 0};
    // Marks the state or the connection at a position (-1: none) over the drawing and scrolls
    // it into view; the mark goes with the next edit. The diagram is not changed.
    void showCheckMark(int16_t stateIndex, int16_t connectionIndex);
    void clearCheckMark();
    const CheckMark& checkMark() const { return mark; }

    // How the diagram is drawn beyond its plain form (all off until the window sets them).
    void setDrawOptions(const DrawOptions& options);
    const DrawOptions& drawOptions() const { return options; }
    // The drawing of the diagram as the canvas does it, with its options and palette colours.
    DiagramPainter diagramPainter() const;
    // The same for a picture or a page: the font sized in diagram units for any device.
    DiagramPainter picturePainter() const;
    DrawColours drawColours() const;
    // Forgets the picture of the diagram the canvas keeps between paints: for whatever
    // changes the drawing without a document change (a fixture built straight in the model,
    // a drawing state kept outside the canvas). Options, palette, font, zoom and size are
    // followed without it.
    void invalidateDrawing();

    // The host changed the zoom: the scroll range follows, the canvas repaints.
    void zoomChanged();
    // The largest of the zoom values at which the whole diagram fits the window (1.0 for an
    // empty diagram, 0.2 when none does).
    float fittingZoom() const;
    // Scrolls so that the whole diagram is in view (as far as it fits).
    void showWholeDiagram();
    // Sets both offsets (within the bars' ranges).
    void scrollTo(Point offset);

    // The least scroll range and the steps of both bars; the range grows with the diagram to
    // its box plus one window.
    static constexpr int scrollMax = 10000;
    static constexpr int scrollSingleStep = 100;
    static constexpr int scrollPageStep = 1000;
    // Transition labels smaller than this on the screen are left out (zoom in to read them).
    static constexpr double smallestLabelPixels = 5;

    // Colours of the plain drawing.
    static inline const QColor stateColour = DiagramPainter::plainState;
    static inline const QColor startColour = DiagramPainter::plainStart;
    static inline const QColor endColour = DiagramPainter::plainEnd;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // Overridden so that a double-click is not also a second press.
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    // The move mode's arrow keys and the Escape that ends a drag; otherwise the scroll area's.
    void keyPressEvent(QKeyEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    // Ctrl: zoom about the pointer; else scroll 40 pixels a notch (Shift: sideways).
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    EditMode mode() const { return host.editingMode(); }
    bool withTurningPoints() const { return host.drawsTurningPoints(); }
    float zoomFactor() const { return host.zoomFactor(); }
    double scale() const;
    void status(const std::string& text) const { host.showStatus(text); }
    void repaintAll();
    // Repaints what the document's change covers: the state alone after an addition or a new
    // id, nothing for transitions (they are not drawn), everything after any other change.
    void diagramChanged(const DiagramChange& change);

    // Editing modes.
    int addState(Point p);
    int deleteState(Point p);
    int deleteLink(Point p);
    int stateInfo(Point p);
    int specifyTransition(Point p);
    int startConnection(Point p, bool straight);
    int fixTurningPoint();
    void trackStraight(Point q);
    void trackOrthogonal(Point q);
    int finishStraight(Point r);
    int finishOrthogonal(Point d);
    // Adds the connection along points from the source to the state found by the last rim
    // test; false after the error box when the diagram holds all the connections it can.
    bool addConnection(PointList points);

    // What the picture of the diagram is drawn for now.
    DiagramLayer::Setup layerSetup() const;
    // The move mode. The state being dragged is drawn where the pointer took it, with its
    // connections' ends; the diagram changes once, on the release.
    int startDrag(Point p);
    void trackDrag(Point q);
    int finishDrag();
    void cancelDrag();
    // The arrow keys: the state under the pointer one unit (ten with Shift).
    bool moveByKey(int key, Qt::KeyboardModifiers modifiers);
    // What the drag shows, in pixels: the state and its connections as they are drawn.
    QRect dragPixels();
    // While one lives, the dragged state and its connections stand in the model where the
    // drag shows them, for one paint or one measure of what it draws; its end puts back the
    // positions it found, however the scope is left. Written straight into the model: no
    // step, no notice, no modified flag.
    class DragShown {
    public:
        explicit DragShown(WorkView& view);
        ~DragShown();
        DragShown(const DragShown&) = delete;
        DragShown& operator=(const DragShown&) = delete;

    private:
        void putBack() noexcept;

        IctModel* model = nullptr;  // null: nothing is shown elsewhere
        int16_t index = -1;
        Point stateAt;
        std::vector<std::pair<int16_t, ConnectionGeometry>> connections;
    };

    // Over the diagram that the diagram painter draws.
    void drawConnectionInProgress(QPainter& painter) const;
    // The pen colour of connection lines and of the connection being drawn.
    QColor ink() const;
    // Over the states and connections: the run's faded and highlighted parts.
    void drawRunOverlay(QPainter& painter, const QRect& exposed) const;
    void updateScrollRange();
    void zoomAbout(QPoint pixel, float newZoom);

    // The rubber band: the segment from the last fixed point to the pointer. Moving it updates
    // only the rectangles of the old and the new segment, or, while the window shows the band
    // alone over the picture, erases the old band and draws the new one (moveBandAlone).
    void setBand(Point from, Point to);
    // Whether nothing but the band is drawn over the picture where the band goes.
    bool bandAlone() const;
    // The paint of a band move alone: the old band's pixels from the picture and the new
    // band over them; false (nothing drawn) unless the window asked for exactly that.
    bool moveBandAlone(QPainter& painter, const QRegion& exposed);
    // Every update of the window other than a band move goes through here.
    void updateArea(const QRegion& pixels);
    void clearBand();
    // Removes the drawing of the connection in progress (its fixed legs and the band).
    void eraseConnectionInProgress();
    QRegion segmentPixels(Point a, Point b) const;
    // The box of segmentPixels, without making the region.
    QRect segmentBox(Point a, Point b) const;
    static constexpr double segmentPad = 3;  // what a 1-pixel pen and the rounding may reach
    void updateState(const State& state);

    bool horizontalLeg = true;  // next leg of a routed connection: horizontal, else vertical
    PointList turnPoints;       // points of the connection being drawn, in order
    int16_t lastStateId = 0;
    int16_t startX = -1;
    int16_t endY = -1;
    int16_t endX = -1;
    int16_t hitIndex = 0;
    int16_t startY = -1;
    State* hitState = nullptr;     // found by the last hit test (not owned)
    State* sourceState = nullptr;  // where the connection in progress starts (not owned)
    EditorHost& host;
    DiagramDocument doc;
    int16_t yOffset = 0;
    int16_t xOffset = 0;
    std::optional<std::pair<Point, Point>> band;
    // The band as the window shows it, and what it was drawn for.
    struct BandShown {
        std::pair<Point, Point> band;
        int zoomKey = 0;
        Point offset;
        QColor colour;
    };
    std::optional<BandShown> bandShown;
    QRect bandRequest;          // what band moves asked the window to paint since its last paint
    bool othersPending = true;  // whether anything else was asked since then
    RunOverlay run;
    CheckMark mark;  // the design checks' overlay, drawn over the diagram
    DrawOptions options;
    DiagramLayer layer;
    // The last two answers of segmentPixels (a move asks for the old and the new band), with
    // what they were computed for.
    struct SegmentPixels {
        Point from, to, offset;
        int zoomKey = 0;
        QRegion pixels;
    };
    mutable SegmentPixels lastSegments[2];
    // What the wheel turned but did not yet amount to a whole step.
    int wheelZoom = 0;
    double wheelX = 0;
    double wheelY = 0;

    // A drag in the move mode: the state's position, where it was pressed, the offset the
    // pointer has taken it so far, and its connections' geometry in the diagram and as the
    // drag shows it (by position, in list order).
    struct Drag {
        int16_t index = -1;
        Point pressed;
        Offset offset;
        Point stateAt;
        std::vector<std::pair<int16_t, ConnectionGeometry>> connections;
        std::vector<ConnectionGeometry> shownConnections;
        MovingBox moving;  // measured once: what limits the offset
    };
    std::optional<Drag> drag;
};
