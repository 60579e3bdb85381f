#include "editor/workview.h"

#include <QBackingStore>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVarLengthArray>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "model/classtable.h"
#include "model/hooks.h"
#include "model/ictmodel.h"
#include "model/limits.h"
#include "project/prompts.h"

namespace {

constexpr int logicalExtent = 1500;
// Positions in the diagram's lists are 16-bit.
constexpr std::size_t maxCount = tarvel::max16;

int16_t clamp16(long v) {
    return static_cast<int16_t>(std::clamp<long>(v, tarvel::min16, tarvel::max16));
}

std::string number(int v) {
    return std::to_string(v);
}

}  // namespace

const QString& WorkView::registeredClass() {
    static const QString name = [] {
        ClassTable::registerClass("WorkView", "QAbstractScrollArea");
        return QStringLiteral("WorkView");
    }();
    return name;
}

WorkView::WorkView(EditorHost& host, QWidget* parent) : QAbstractScrollArea(parent), host(host) {
    registeredClass();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setRange(0, scrollMax);
        bar->setSingleStep(scrollSingleStep);
        bar->setPageStep(scrollPageStep);
    }
    viewport()->setBackgroundRole(QPalette::Base);
    // The picture of the diagram covers every pixel, background included.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&doc, &DiagramDocument::changed, this, &WorkView::diagramChanged);
}

WorkView::~WorkView() = default;

double WorkView::scale() const {
    const int t = static_cast<int>(zoomFactor() * static_cast<float>(logicalExtent));
    return static_cast<double>(t) / logicalExtent;
}

void WorkView::repaintAll() {
    updateArea(viewport()->rect());
}

void WorkView::diagramChanged(const DiagramChange& change) {
    using What = DiagramChange::What;
    const IctModel& model = doc.model();
    // A drag shows the diagram as it was when the drag began; any other change (an undo from
    // the keyboard meanwhile) ends it. Its positions may no longer hold: all is painted again.
    if (drag) {
        layer.unhide();
        drag.reset();
        repaintAll();
    }
    clearCheckMark();  // its position may have moved
    updateScrollRange();
    // The picture is drawn again where the drawing changed; the updates below say what the
    // window shows again, from the picture.
    if (change.what == What::Replaced) {
        layer.invalidateAll();
    } else {
        // Transitions show only in the labels.
        const int relabelled =
            change.what == What::TransitionsChanged && options.transitionLabels ? change.index : -1;
        for (const QRect& r : layer.diagramChanged(model, diagramPainter(), relabelled)) {
            updateArea(toPixels(r).adjusted(-3, -3, 3, 3));
        }
    }
    switch (change.what) {
        case What::StateAdded:
        case What::StateIdChanged:
            updateState(*model.states[change.index]);
            return;
        case What::TransitionsChanged:
            if (!options.transitionLabels) {
                return;  // not drawn
            }
            break;
        case What::StateMoved:
            break;  // its connections' heads and labels moved too
        case What::StateRemoved:
        case What::Replaced:
            // The connection being drawn points into the diagram: it goes with its source.
            if (change.what == What::Replaced || (sourceState && doc.indexOf(sourceState) < 0)) {
                resetConnection();
            }
            break;
        case What::ConnectionAdded:
        case What::ConnectionRemoved:
            break;
    }
    // Edits that change the structure end in a full repaint.
    repaintAll();
}

// --- Zoom and scroll -----------------------------------------------------------------------

namespace {

constexpr int zoomFifths = 5;  // the zoom values are whole fifths: 0.2 ... 2.0
constexpr int minFifths = 1;
constexpr int maxFifths = 10;
constexpr double wheelPixels = 40;  // what one notch of the wheel scrolls, in pixels
constexpr int fitMargin = 10;       // diagram units kept free around a fitted diagram
constexpr int deltaPerNotch = QWheelEvent::DefaultDeltasPerStep;

}  // namespace

void WorkView::updateScrollRange() {
    // The diagram's box plus one window, never less than the fixed range of old.
    const QRect box = diagramPainter().bounds();
    const double s = scale();
    const int windowX = static_cast<int>(std::ceil(viewport()->width() / s));
    const int windowY = static_cast<int>(std::ceil(viewport()->height() / s));
    const int low = std::numeric_limits<int16_t>::min(), high = std::numeric_limits<int16_t>::max();
    auto range = [&](QScrollBar* bar, int first, int last, int window) {
        // Left of (above) zero only as far as the diagram reaches there, plus the window.
        const int minimum = box.isEmpty() || first >= 0 ? 0 : std::clamp(first - window, low, 0);
        const int maximum =
            box.isEmpty() ? scrollMax : std::clamp(std::max(scrollMax, last), scrollMax, high);
        if (bar->minimum() != minimum || bar->maximum() != maximum) {
            bar->setRange(minimum, maximum);
        }
    };
    range(horizontalScrollBar(), box.left(), box.right(), windowX);
    range(verticalScrollBar(), box.top(), box.bottom(), windowY);
}

void WorkView::zoomChanged() {
    updateScrollRange();
    repaintAll();
}

void WorkView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    updateScrollRange();
}

float WorkView::fittingZoom() const {
    const QRect box = diagramPainter().bounds();
    if (box.isEmpty()) {
        return 1.0f;
    }
    const QRect framed = box.adjusted(-fitMargin, -fitMargin, fitMargin, fitMargin);
    for (int fifths = maxFifths; fifths > minFifths; --fifths) {
        const float z = static_cast<float>(fifths) / zoomFifths;
        const double s = static_cast<int>(z * static_cast<float>(logicalExtent)) /
                         static_cast<double>(logicalExtent);
        if (framed.width() * s <= viewport()->width() &&
            framed.height() * s <= viewport()->height()) {
            return z;
        }
    }
    return static_cast<float>(minFifths) / zoomFifths;
}

void WorkView::showWholeDiagram() {
    const QRect box = diagramPainter().bounds();
    updateScrollRange();
    if (box.isEmpty()) {
        scrollTo({0, 0});
        return;
    }
    // Centred in the window when it is smaller, else from its top-left corner.
    const double s = scale();
    const QRect framed = box.adjusted(-fitMargin, -fitMargin, fitMargin, fitMargin);
    const int spareX = static_cast<int>(viewport()->width() / s) - framed.width();
    const int spareY = static_cast<int>(viewport()->height() / s) - framed.height();
    scrollTo({clamp16(framed.left() - std::max(0, spareX / 2)),
              clamp16(framed.top() - std::max(0, spareY / 2))});
}

void WorkView::scrollTo(Point offset) {
    horizontalScrollBar()->setValue(offset.x);
    verticalScrollBar()->setValue(offset.y);
}

void WorkView::wheelEvent(QWheelEvent* e) {
    e->accept();
    const QPoint angle = e->angleDelta();
    if (e->modifiers() & Qt::ControlModifier) {
        // Whole notches step through the zoom values, about the point under the pointer.
        wheelZoom += angle.y();
        const int notches = wheelZoom / deltaPerNotch;
        wheelZoom -= notches * deltaPerNotch;
        if (notches == 0) {
            return;
        }
        const long fifths = std::lround(zoomFactor() * zoomFifths);
        const long target = std::clamp<long>(fifths + notches, minFifths, maxFifths);
        if (target != fifths) {
            zoomAbout(e->position().toPoint(), static_cast<float>(target) / zoomFifths);
        }
        return;
    }
    // 40 pixels a notch at the current zoom; Shift turns the wheel sideways.
    double dx = angle.x(), dy = angle.y();
    if (e->modifiers() & Qt::ShiftModifier) {
        std::swap(dx, dy);
        if (dx == 0) {
            dx = dy;
            dy = 0;
        }
    }
    const double unitsPerDelta = wheelPixels / scale() / deltaPerNotch;
    wheelX -= dx * unitsPerDelta;
    wheelY -= dy * unitsPerDelta;
    const int stepX = static_cast<int>(std::trunc(wheelX));
    const int stepY = static_cast<int>(std::trunc(wheelY));
    wheelX -= stepX;
    wheelY -= stepY;
    if (stepX != 0) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + stepX);
    }
    if (stepY != 0) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() + stepY);
    }
}

void WorkView::zoomAbout(QPoint pixel, float newZoom) {
    const Point fixed = toDiagram(pixel);
    host.setZoomFactor(newZoom);
    updateScrollRange();
    // The same diagram point under the pointer at the new zoom.
    scrollTo({clamp16(fixed.x - static_cast<long>(std::trunc(pixel.x() / newZoom))),
              clamp16(fixed.y - static_cast<long>(std::trunc(pixel.y() / newZoom)))});
    repaintAll();
}

// --- Mapping -------------------------------------------------------------------------------

Point WorkView::toDiagram(QPoint pixel) const {
    const float z = zoomFactor();
    const auto px = static_cast<float>(clamp16(pixel.x()));
    const auto py = static_cast<float>(clamp16(pixel.y()));
    return {clamp16(static_cast<long>(std::trunc(px / z)) + xOffset),
            clamp16(static_cast<long>(std::trunc(py / z)) + yOffset)};
}

QRect WorkView::toPixels(const QRect& r) const {
    const double s = scale();
    const int left = static_cast<int>(std::floor((r.left() - xOffset) * s));
    const int top = static_cast<int>(std::floor((r.top() - yOffset) * s));
    const int right = static_cast<int>(std::ceil((r.right() + 1 - xOffset) * s));
    const int bottom = static_cast<int>(std::ceil((r.bottom() + 1 - yOffset) * s));
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void WorkView::scrollContentsBy(int, int) {
    // Both bars are read whichever moved; the viewport is redrawn rather than scrolled.
    xOffset = clamp16(horizontalScrollBar()->value());
    yOffset = clamp16(verticalScrollBar()->value());
    repaintAll();
}

// --- Painting ------------------------------------------------------------------------------

DrawColours WorkView::drawColours() const {
    return {palette().color(QPalette::Base), palette().color(QPalette::WindowText)};
}

DiagramPainter WorkView::diagramPainter() const {
    DiagramPainter painter(doc.model(), options, drawColours(), viewport()->font());
    painter.setSmallestLabel(smallestLabelPixels);
    return painter;
}

DiagramPainter WorkView::picturePainter() const {
    return DiagramPainter(doc.model(), options, drawColours(),
                          DiagramPainter::pictureFont(viewport()->font()));
}

void WorkView::invalidateDrawing() {
    layer.invalidateAll();
    repaintAll();
}

void WorkView::changeEvent(QEvent* e) {
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::FontChange ||
        e->type() == QEvent::StyleChange) {
        repaintAll();  // the picture follows the colours and the font at the next paint
    }
}

DiagramLayer::Setup WorkView::layerSetup() const {
    return {viewport()->size(),
            viewport()->devicePixelRatio(),
            static_cast<int>(zoomFactor() * static_cast<float>(logicalExtent)),
            {xOffset, yOffset},
            options,
            drawColours(),
            viewport()->font()};
}

void WorkView::setDrawOptions(const DrawOptions& o) {
    options = o;
    updateScrollRange();
    repaintAll();
}

void WorkView::paintEvent(QPaintEvent* e) {
    QPainter painter(viewport());
    const double s = scale();
    // The window keeps what its paints left (the viewport paints opaquely, so nothing is
    // erased before a paint); a grab paints on a device of its own, from nothing.
    const bool onWindow =
        painter.paintEngine() && viewport()->backingStore() &&
        painter.paintEngine()->paintDevice() == viewport()->backingStore()->paintDevice();
    if (onWindow && moveBandAlone(painter, e->region())) {
        return;
    }
    // The diagram from its picture, then what is drawn over it.
    layer.follow(layerSetup());
    layer.paint(painter, e->region(), doc.model(), [this] { return diagramPainter(); });
    if (onWindow) {
        // What the window now shows; a picture of the canvas (a grab) is no part of it.
        othersPending = false;
        bandRequest = QRect();
        bandShown.reset();
        if (connectionInProgress() && band) {
            bandShown = BandShown{*band, layerSetup().zoomKey, {xOffset, yOffset}, ink()};
        }
    }
    painter.scale(s, s);
    painter.translate(-xOffset, -yOffset);
    // The exposed pixels in diagram units, widened by what a 1-pixel pen may reach.
    const int slack = static_cast<int>(std::ceil(2.0 / s)) + 1;
    const QRect exposed = painter.transform()
                              .inverted()
                              .mapRect(QRectF(e->rect()))
                              .toAlignedRect()
                              .adjusted(-slack, -slack, slack, slack);
    {
        const DragShown shown(*this);
        if (drag && !drag->offset.isZero()) {
            // Left out of the picture while it moves, drawn over it where the drag shows it.
            std::vector<int> connections;
            for (const auto& [position, geometry] : drag->connections) {
                connections.push_back(position);
            }
            diagramPainter().paint(painter, exposed, {drag->index}, connections);
        }
        drawRunOverlay(painter, exposed);
        mark.draw(painter, doc.model());  // the design checks' overlay, over the diagram
    }
    drawConnectionInProgress(painter);
}

// --- The design checks' mark ----------------------------------------------------------------

void WorkView::showCheckMark(int16_t stateIndex, int16_t connectionIndex) {
    clearCheckMark();
    if (stateIndex >= 0) {
        mark.markState(stateIndex);
    } else {
        mark.markConnection(connectionIndex);
    }
    const QRect area = mark.area(doc.model());
    if (area.isEmpty()) {
        mark.clear();
        return;
    }
    if (!viewport()->rect().contains(toPixels(area))) {
        // Centred in the view, as far as the scroll range allows.
        const double s = scale();
        scrollTo({clamp16(area.center().x() - static_cast<long>(viewport()->width() / s / 2)),
                  clamp16(area.center().y() - static_cast<long>(viewport()->height() / s / 2))});
    }
    updateArea(toPixels(area).adjusted(-2, -2, 2, 2));
}

void WorkView::clearCheckMark() {
    const QRect area = mark.area(doc.model());
    mark.clear();
    if (!area.isEmpty()) {
        updateArea(toPixels(area).adjusted(-2, -2, 2, 2));
    }
}

void WorkView::setRunOverlay(RunOverlay overlay) {
    // Edits lay the run over the diagram afresh; only a change is worth a repaint.
    if (overlay == run) {
        return;
    }
    run = std::move(overlay);
    repaintAll();
}

void WorkView::drawRunOverlay(QPainter& painter, const QRect& exposed) const {
    if (run.empty()) {
        return;
    }
    const IctModel& model = doc.model();
    // Faded: a wash of the background colour over what never fired.
    QColor wash = palette().color(QPalette::Base);
    wash.setAlpha(180);
    for (std::size_t i = 0; i < run.fadedStates.size() && i < model.states.size(); ++i) {
        const QRect bounds = DiagramDocument::stateArea(*model.states[i]).adjusted(-1, -1, 1, 1);
        if (run.fadedStates[i] && bounds.intersects(exposed)) {
            painter.fillRect(bounds, wash);
        }
    }
    QPen washPen(wash, 5);
    washPen.setCosmetic(true);
    for (std::size_t i = 0; i < run.fadedConnections.size() && i < model.connections.size(); ++i) {
        const Connection& c = *model.connections[i];
        if (!run.fadedConnections[i] || c.points.empty() ||
            !DiagramDocument::connectionArea(c).intersects(exposed)) {
            continue;
        }
        QVarLengthArray<QPoint, 64> line;
        for (const Point& p : c.points) {
            line.append(QPoint(p.x, p.y));
        }
        painter.setPen(washPen);
        painter.drawPolyline(line.constData(), static_cast<int>(line.size()));
        for (const Point& p : {c.points.front(), c.points.back()}) {
            painter.fillRect(
                QRect(p.x - Connection::markerHalf - 1, p.y - Connection::markerHalf - 1,
                      2 * Connection::markerHalf + 3, 2 * Connection::markerHalf + 3),
                wash);
        }
    }
    // Highlighted: the firing's states and connection, outlined.
    QPen outline(highlightColour, 3);
    outline.setCosmetic(true);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    for (int i : run.highlightedStates) {
        if (i >= 0 && static_cast<std::size_t>(i) < model.states.size()) {
            const State& state = *model.states[static_cast<std::size_t>(i)];
            painter.drawEllipse(QRect(state.x - State::radius - 3, state.y - State::radius - 3,
                                      2 * State::radius + 6, 2 * State::radius + 6));
        }
    }
    if (run.highlightedConnection >= 0 &&
        static_cast<std::size_t>(run.highlightedConnection) < model.connections.size()) {
        const Connection& c =
            *model.connections[static_cast<std::size_t>(run.highlightedConnection)];
        QVarLengthArray<QPoint, 64> line;
        for (const Point& p : c.points) {
            line.append(QPoint(p.x, p.y));
        }
        painter.drawPolyline(line.constData(), static_cast<int>(line.size()));
    }
}

QColor WorkView::ink() const {
    return palette().color(QPalette::WindowText);
}

void WorkView::drawConnectionInProgress(QPainter& painter) const {
    if (!connectionInProgress()) {
        return;
    }
    painter.setPen(QPen(ink(), 0));
    painter.setBrush(Qt::NoBrush);
    for (std::size_t i = 1; i < turnPoints.size(); ++i) {
        painter.drawLine(turnPoints[i - 1].x, turnPoints[i - 1].y, turnPoints[i].x,
                         turnPoints[i].y);
    }
    if (band) {
        painter.drawLine(band->first.x, band->first.y, band->second.x, band->second.y);
    }
}

QRect WorkView::segmentBox(Point a, Point b) const {
    // The rows and columns the bands of segmentPixels take.
    const double s = scale();
    const double ax = (a.x - xOffset) * s, ay = (a.y - yOffset) * s;
    const double bx = (b.x - xOffset) * s, by = (b.y - yOffset) * s;
    const double pad = segmentPad;
    return QRect(QPoint(static_cast<int>(std::floor(std::min(ax, bx) - pad)),
                        static_cast<int>(std::floor(std::min(ay, by) - pad))),
                 QPoint(static_cast<int>(std::ceil(std::max(ax, bx) + pad)),
                        static_cast<int>(std::ceil(std::max(ay, by) + pad)) - 1));
}

QRegion WorkView::segmentPixels(Point a, Point b) const {
    // Each move asks for the old band's pixels, which the move before asked for as the new.
    const int zoomKey = static_cast<int>(zoomFactor() * static_cast<float>(logicalExtent));
    for (const SegmentPixels& kept : lastSegments) {
        if (kept.from == a && kept.to == b && kept.offset == Point{xOffset, yOffset} &&
            kept.zoomKey == zoomKey) {
            return kept.pixels;
        }
    }
    // A slanted segment's box is mostly empty: the segment is covered by bands of rows, each
    // only as wide as the segment there, so that moving the band shows again little more than
    // the band itself. The bands neither overlap nor share a top, so the region is made at
    // once instead of by one union per band.
    constexpr int rowsPerBand = 32;  // fewer bands cost more copying, more cost more regions
    constexpr double pad = segmentPad;
    const double s = scale();
    const double ax = (a.x - xOffset) * s, ay = (a.y - yOffset) * s;
    const double bx = (b.x - xOffset) * s, by = (b.y - yOffset) * s;
    const double top = std::min(ay, by), bottom = std::max(ay, by);
    const int first = static_cast<int>(std::floor(top - pad));
    const int last = static_cast<int>(std::ceil(bottom + pad));
    QVarLengthArray<QRect, 128> bands;
    for (int y = first; y < last; y += rowsPerBand) {
        const int end = std::min(last, y + rowsPerBand);
        // The segment's x over the band's rows (and the pad above and below them).
        double x0 = ax, x1 = bx;
        if (by != ay) {
            auto xAt = [&](double yy) {
                const double t = std::clamp((yy - ay) / (by - ay), 0.0, 1.0);
                return ax + (bx - ax) * t;
            };
            x0 = xAt(y - pad);
            x1 = xAt(end + pad);
        }
        const int left = static_cast<int>(std::floor(std::min(x0, x1) - pad));
        const int right = static_cast<int>(std::ceil(std::max(x0, x1) + pad));
        bands.append(QRect(QPoint(left, y), QPoint(right, end - 1)));
    }
    QRegion region;
    region.setRects(bands.constData(), static_cast<int>(bands.size()));
    lastSegments[1] = std::move(lastSegments[0]);
    lastSegments[0] = {a, b, {xOffset, yOffset}, zoomKey, region};
    return region;
}

bool WorkView::bandAlone() const {
    // Nothing else of the connection in progress (a straight one has no fixed legs) and
    // nothing over the diagram that erasing the band from the picture would wipe.
    return connectionInProgress() && turnPoints.size() <= 1 && !drag && run.empty() &&
           mark.area(doc.model()).isEmpty();
}

void WorkView::setBand(Point from, Point to) {
    // While the window shows the band over the picture and nothing else is to be painted,
    // one rectangle around the old and the new band is asked for (a region of one rectangle
    // clips a line or a copy cheaply), and the paint erases the old band from the picture and
    // draws the new one, leaving the rest of that rectangle as the window has it.
    const bool alone = !othersPending && bandShown && band && bandAlone() &&
                       bandShown->band == *band && layer.follows(layerSetup());
    if (band) {
        if (alone) {
            bandRequest |= segmentBox(band->first, band->second);
        } else {
            updateArea(segmentPixels(band->first, band->second));
        }
    }
    band = std::make_pair(from, to);
    if (alone) {
        bandRequest |= segmentBox(from, to);
        viewport()->update(bandRequest);
    } else {
        updateArea(segmentPixels(from, to));
    }
}

bool WorkView::moveBandAlone(QPainter& painter, const QRegion& exposed) {
    const DiagramLayer::Setup setup = layerSetup();
    if (othersPending || bandRequest.isEmpty() || !bandShown || !band || !bandAlone() ||
        bandShown->zoomKey != setup.zoomKey || bandShown->offset != setup.offset ||
        bandShown->colour != ink() || !layer.follows(setup) ||
        exposed != QRegion(bandRequest & viewport()->rect())) {
        return false;
    }
    // The old band's pixels from the picture (the paint's clip is one rectangle, so each of
    // its rectangles is copied straight), then the new band over them.
    const auto& [oldFrom, oldTo] = bandShown->band;
    layer.paint(painter, segmentPixels(oldFrom, oldTo), doc.model(),
                [this] { return diagramPainter(); });
    // Clipped to the paint's own rectangle, which changes none of its pixels: a line under a
    // clip of the painter's own is drawn straight, one under the window's clip alone pixel
    // by pixel through a test of that clip.
    painter.setClipRect(exposed.boundingRect());
    const double s = scale();
    painter.scale(s, s);
    painter.translate(-xOffset, -yOffset);
    drawConnectionInProgress(painter);  // the band alone: bandAlone() leaves no fixed legs
    bandShown->band = *band;
    bandRequest = QRect();
    return true;
}

void WorkView::clearBand() {
    if (band) {
        updateArea(segmentPixels(band->first, band->second));
        band.reset();
    }
}

void WorkView::updateArea(const QRegion& pixels) {
    othersPending = true;
    viewport()->update(pixels);
}

void WorkView::updateState(const State& state) {
    updateArea(toPixels(diagramPainter().stateBounds(state)).adjusted(-2, -2, 2, 2));
}

void WorkView::eraseConnectionInProgress() {
    if (!connectionInProgress()) {
        return;
    }
    for (std::size_t i = 1; i < turnPoints.size(); ++i) {
        updateArea(segmentPixels(turnPoints[i - 1], turnPoints[i]));
    }
    clearBand();
}

// --- Mouse ---------------------------------------------------------------------------------

void WorkView::resetConnection() {
    startX = startY = endX = endY = -1;
    hitState = nullptr;
    sourceState = nullptr;
    band.reset();
    viewport()->setMouseTracking(false);
}

void WorkView::mousePressEvent(QMouseEvent* e) {
    e->accept();
    // A press while a drag is on means its release never came: the drag is dropped.
    cancelDrag();
    if (e->button() != Qt::LeftButton) {
        return;  // the right button does nothing
    }
    const Point p = toDiagram(e->position().toPoint());
    switch (mode()) {
        case EditMode::AddState:
            addState(p);
            break;
        case EditMode::DeleteState:
            deleteState(p);
            break;
        case EditMode::Connect:
            if (!withTurningPoints()) {
                startConnection(p, true);  // a press always starts afresh
            } else if (!connectionInProgress()) {
                startConnection(p, false);
            } else {
                fixTurningPoint();
            }
            break;
        case EditMode::DeleteLink:
            deleteLink(p);
            break;
        case EditMode::StateInfo:
            stateInfo(p);
            break;
        case EditMode::SpecifyTransition:
            specifyTransition(p);
            break;
        case EditMode::MoveState:
            startDrag(p);
            break;
        default:
            break;  // the zoom modes and anything else: nothing
    }
}

void WorkView::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
    if (drag) {
        trackDrag(toDiagram(e->position().toPoint()));
        return;
    }
    if (!connectionInProgress() || mode() != EditMode::Connect) {
        return;
    }
    const Point q = toDiagram(e->position().toPoint());
    if (withTurningPoints()) {
        trackOrthogonal(q);
    } else {
        trackStraight(q);
    }
}

void WorkView::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    if (drag && e->button() == Qt::LeftButton) {
        trackDrag(toDiagram(e->position().toPoint()));
        finishDrag();
        return;
    }
    if (e->button() != Qt::LeftButton || mode() != EditMode::Connect || withTurningPoints()) {
        return;
    }
    finishStraight(toDiagram(e->position().toPoint()));
}

void WorkView::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    if (e->button() != Qt::LeftButton || mode() != EditMode::Connect) {
        return;  // in every other mode the press before it has done the work
    }
    if (!withTurningPoints()) {
        horizontalLeg = true;
    } else if (connectionInProgress()) {
        finishOrthogonal(toDiagram(e->position().toPoint()));
    }
}

void WorkView::keyPressEvent(QKeyEvent* e) {
    if (drag && e->key() == Qt::Key_Escape) {
        cancelDrag();  // the state goes back where it was; nothing changed
        e->accept();
        return;
    }
    if (mode() == EditMode::MoveState && !drag && moveByKey(e->key(), e->modifiers())) {
        e->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

// --- Editing modes -------------------------------------------------------------------------

int WorkView::addState(Point p) {
    const IctModel& model = doc.model();
    lastStateId = -1;
    for (const auto& state : model.states) {
        lastStateId = std::max(lastStateId, state->stateId);
    }
    if (lastStateId == tarvel::max16) {
        tarvel::prompts().message("Error", "No state number is left above 32767.",
                                  tarvel::Icon::Error);
        return 0;
    }
    if (model.states.size() >= maxCount) {
        tarvel::prompts().message("Error", "A diagram holds at most 32767 states.",
                                  tarvel::Icon::Error);
        return 0;
    }
    ++lastStateId;
    doc.addState(lastStateId, p);  // the new state alone is drawn, no full repaint
    return 1;
}

int WorkView::deleteState(Point p) {
    hitState = doc.model().stateAtDisc(p.x, p.y, hitIndex);
    if (!hitState) {
        return 0;
    }
    status("Delete State: at <" + number(hitState->x) + " " + number(hitState->y) + " " +
           number(p.x) + " " + number(p.y) + ">");
    hitState = nullptr;
    doc.removeState(hitIndex);  // a connection being drawn from it goes too
    return 1;
}

int WorkView::deleteLink(Point p) {
    const int16_t index = doc.indexOf(doc.model().connectionAtEnds(p.x, p.y));
    if (index < 0) {
        return 0;
    }
    doc.removeConnection(index);
    return 1;
}

int WorkView::stateInfo(Point p) {
    hitState = doc.model().stateAtDisc(p.x, p.y, hitIndex);
    if (!hitState) {
        return 0;
    }
    host.openStateInfo(hitIndex);
    return 1;
}

int WorkView::specifyTransition(Point p) {
    const int16_t index = doc.indexOf(doc.model().connectionAtStart(p.x, p.y, 0));
    if (index < 0) {
        return 0;
    }
    host.openTransitions(index);
    return 1;
}

int WorkView::startConnection(Point p, bool straight) {
    eraseConnectionInProgress();
    startX = p.x;
    startY = p.y;
    hitState = doc.model().stateAtRim(p.x, p.y, hitIndex);
    if (!hitState) {
        status("Connect: < Illegal Selection!> ");
        resetConnection();
        return 0;
    }
    if (straight) {
        horizontalLeg = true;
    }
    status("Connect: Making Connection...");
    sourceState = hitState;
    endX = endY = -1;  // Started: the band's end is set by the first move
    band.reset();
    turnPoints.clear();
    turnPoints.push_back(p);
    viewport()->setMouseTracking(true);
    return 1;
}

int WorkView::fixTurningPoint() {
    if (endX == -1 || endY == -1) {
        return 0;  // the pointer has not moved: there is no point to fix yet
    }
    horizontalLeg = !horizontalLeg;
    turnPoints.push_back({endX, endY});
    band = std::make_pair(turnPoints.back(), turnPoints.back());
    return 1;
}

void WorkView::trackStraight(Point q) {
    endX = q.x;
    endY = q.y;
    setBand({startX, startY}, q);
}

void WorkView::trackOrthogonal(Point q) {
    if (endX == -1 || endY == -1) {
        // The first segment is not orthogonal yet; the next move replaces it.
        endX = q.x;
        endY = q.y;
        setBand({startX, startY}, q);
        return;
    }
    const Point last = turnPoints.back();
    const Point end = horizontalLeg ? Point{q.x, last.y} : Point{last.x, q.y};
    endX = end.x;
    endY = end.y;
    setBand(last, end);
}

int WorkView::finishStraight(Point r) {
    if (startX == -1 || startY == -1 || endX == -1 || endY == -1) {
        resetConnection();  // no text and no repaint: "Making Connection..." stays
        return 0;
    }
    clearBand();
    endX = r.x;
    endY = r.y;
    hitState = doc.model().stateAtRim(r.x, r.y, hitIndex);
    if (!hitState) {
        status("Connect: <Illegal Selection!> " + number(r.x) + " " + number(r.y) + " ");
        resetConnection();
        repaintAll();
        return 0;
    }
    const Point start{startX, startY};
    const bool added = addConnection({start, r});
    resetConnection();
    repaintAll();
    return added ? 1 : 0;
}

int WorkView::finishOrthogonal(Point d) {
    endX = d.x;
    endY = d.y;
    hitState = doc.model().stateAtRim(d.x, d.y, hitIndex);
    if (!hitState) {
        // turnPoints and horizontalLeg stay; the next start empties the points.
        status("Connect: <Illegal Selection!> ");
        resetConnection();
        repaintAll();
        return 0;
    }
    // The last point is the last fixed turning point: d only selects the target state.
    const bool added = addConnection(turnPoints);
    if (added) {
        status("Connect: Successful");
    }
    turnPoints.clear();
    resetConnection();
    repaintAll();
    horizontalLeg = true;
    return added ? 1 : 0;
}

bool WorkView::addConnection(PointList points) {
    // The source is the state found when the connection started; its position is looked up
    // now, since states may have been added or deleted meanwhile.
    if (doc.model().connections.size() >= maxCount) {
        tarvel::prompts().message("Error", "A diagram holds at most 32767 connections.",
                                  tarvel::Icon::Error);
        return false;
    }
    const int16_t source = doc.indexOf(sourceState);
    TVL_CHECK(source >= 0);
    doc.addConnection(source, hitIndex, std::move(points));
    return true;
}

// --- Moving states -------------------------------------------------------------------------

WorkView::DragShown::DragShown(WorkView& view) {
    const std::optional<Drag>& drag = view.drag;
    if (!drag || drag->offset.isZero()) {
        return;
    }
    // What the model holds now is what goes back, whatever the drag noted; all of it is noted
    // before anything is written.
    IctModel& shownIn = view.doc.model();
    State& state = *shownIn.states[drag->index];
    index = drag->index;
    stateAt = {state.x, state.y};
    connections.reserve(drag->connections.size());
    for (const auto& [position, geometry] : drag->connections) {
        connections.emplace_back(position, geometryOf(*shownIn.connections[position]));
    }
    model = &shownIn;
    try {
        state.x = static_cast<int16_t>(drag->stateAt.x + drag->offset.dx);
        state.y = static_cast<int16_t>(drag->stateAt.y + drag->offset.dy);
        for (std::size_t i = 0; i < connections.size(); ++i) {
            applyGeometry(*model->connections[connections[i].first], drag->shownConnections[i]);
        }
    } catch (...) {
        putBack();
        throw;
    }
}

WorkView::DragShown::~DragShown() {
    putBack();
}

void WorkView::DragShown::putBack() noexcept {
    if (!model) {
        return;
    }
    State& state = *model->states[index];
    state.x = stateAt.x;
    state.y = stateAt.y;
    // Moved, not copied, so that putting back cannot fail.
    for (auto& [position, geometry] : connections) {
        Connection& c = *model->connections[position];
        c.fromX = geometry.fromX;
        c.fromY = geometry.fromY;
        c.toX = geometry.toX;
        c.toY = geometry.toY;
        c.points = std::move(geometry.points);
    }
    model = nullptr;
}

QRect WorkView::dragPixels() {
    if (!drag) {
        return {};
    }
    QRect area;
    {
        const DragShown shown(*this);
        const IctModel& model = doc.model();
        const DiagramPainter painter = diagramPainter();
        area = painter.stateBounds(*model.states[drag->index]);
        for (const auto& [position, geometry] : drag->connections) {
            area = area.united(painter.connectionBounds(*model.connections[position]));
        }
    }
    return toPixels(area).adjusted(-2, -2, 2, 2);
}

int WorkView::startDrag(Point p) {
    const State* state = doc.model().stateAtDisc(p.x, p.y, hitIndex);
    if (!state) {
        return 0;
    }
    setFocus(Qt::MouseFocusReason);  // for the Escape that puts it back
    drag = Drag{hitIndex, p, {}, {state->x, state->y}, {}, {}, movingBox(doc.model(), *state)};
    const auto& connections = doc.model().connections;
    for (std::size_t i = 0; i < connections.size(); ++i) {
        if (touches(*connections[i], *state)) {
            drag->connections.emplace_back(static_cast<int16_t>(i), geometryOf(*connections[i]));
            drag->shownConnections.push_back(geometryOf(*connections[i]));
        }
    }
    return 1;
}

void WorkView::trackDrag(Point q) {
    const IctModel& model = doc.model();
    const State& state = *model.states[drag->index];
    const Offset offset = limitOffset(drag->moving, {q.x - drag->pressed.x, q.y - drag->pressed.y});
    if (offset == drag->offset) {
        return;
    }
    if (drag->offset.isZero()) {
        // The picture goes on without them; they are drawn over it where the drag shows them.
        std::vector<int> connections;
        for (const auto& [position, geometry] : drag->connections) {
            connections.push_back(position);
        }
        layer.hide({drag->index}, std::move(connections));
    }
    // Only what moves is painted again: where the state and its connections were drawn and
    // where they are drawn now.
    updateArea(dragPixels());
    drag->offset = offset;
    for (std::size_t i = 0; i < drag->connections.size(); ++i) {
        drag->shownConnections[i] =
            movedGeometry(*model.connections[drag->connections[i].first], state, offset);
    }
    updateArea(dragPixels());
}

int WorkView::finishDrag() {
    const Drag done = *drag;
    cancelDrag();
    if (done.offset.isZero()) {
        return 0;  // released where it began: nothing changed
    }
    doc.moveState(done.index, done.offset);
    return 1;
}

void WorkView::cancelDrag() {
    if (!drag) {
        return;
    }
    updateArea(dragPixels());  // where it is drawn
    drag->offset = {};
    updateArea(dragPixels());  // where it goes back to
    layer.unhide();
    drag.reset();
}

bool WorkView::moveByKey(int key, Qt::KeyboardModifiers modifiers) {
    const int step = modifiers & Qt::ShiftModifier ? 10 : 1;
    Offset offset;
    switch (key) {
        case Qt::Key_Left:
            offset.dx = -step;
            break;
        case Qt::Key_Right:
            offset.dx = step;
            break;
        case Qt::Key_Up:
            offset.dy = -step;
            break;
        case Qt::Key_Down:
            offset.dy = step;
            break;
        default:
            return false;
    }
    const QPoint pixel = viewport()->mapFromGlobal(QCursor::pos());
    if (!viewport()->rect().contains(pixel)) {
        return true;  // the pointer is elsewhere: no state under it, and no scrolling either
    }
    const Point p = toDiagram(pixel);
    int16_t index = -1;
    if (doc.model().stateAtDisc(p.x, p.y, index)) {
        doc.moveState(index, offset, true);
    }
    return true;
}
