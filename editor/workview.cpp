#include "editor/workview.h"

#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <limits>

#include "model/hooks.h"
#include "model/ictmodel.h"
#include "project/prompts.h"

namespace {

constexpr int stateRadius = State::radius;
constexpr int labelOffset = 8;  // the label's top-left corner is at (x - 8, y - 8)
constexpr int markerHalf = Connection::markerHalf;
constexpr int logicalExtent = 1500;
// Positions in the diagram's lists are 16-bit.
constexpr std::size_t maxCount = std::numeric_limits<int16_t>::max();

int16_t clamp16(long v) {
    return static_cast<int16_t>(std::clamp<long>(v, std::numeric_limits<int16_t>::min(),
                                                 std::numeric_limits<int16_t>::max()));
}

QRect spanning(Point a, Point b) {
    return QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                 QPoint(std::max(a.x, b.x), std::max(a.y, b.y)));
}

std::string number(int v) {
    return std::to_string(v);
}

}  // namespace

WorkView::WorkView(EditorHost& host, QWidget* parent) : QAbstractScrollArea(parent), host(host) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setRange(0, scrollMax);
        bar->setSingleStep(scrollSingleStep);
        bar->setPageStep(scrollPageStep);
    }
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    connect(&doc, &DiagramDocument::changed, this, &WorkView::diagramChanged);
}

WorkView::~WorkView() = default;

double WorkView::scale() const {
    const int t = static_cast<int>(zoomFactor() * static_cast<float>(logicalExtent));
    return static_cast<double>(t) / logicalExtent;
}

void WorkView::repaintAll() {
    viewport()->update();
}

void WorkView::diagramChanged(const DiagramChange& change) {
    using What = DiagramChange::What;
    const IctModel& model = doc.model();
    // A drag shows the diagram as it was when the drag began; any other change (an undo from
    // the keyboard meanwhile) ends it. Its positions may no longer hold: all is painted again.
    if (drag) {
        drag.reset();
        repaintAll();
    }
    switch (change.what) {
        case What::StateAdded:
        case What::StateIdChanged:
            updateState(*model.states[change.index]);
            return;
        case What::TransitionsChanged:
            return;
        case What::StateMoved:
            viewport()->update(changedPixels(change.area));
            return;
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

QRect WorkView::labelBox() const {
    const QFontMetrics fm(viewport()->font());
    return QRect(0, 0, fm.horizontalAdvance(QStringLiteral("-32768")) + 1, fm.height() + 1);
}

QRect WorkView::changedPixels(const QRect& area) const {
    const QRect label = labelBox();
    return toPixels(area.adjusted(0, 0, label.width(), label.height())).adjusted(-2, -2, 2, 2);
}

QRect WorkView::stateBounds(const State& state, const QRect& label) {
    return DiagramDocument::stateArea(state).united(
        label.translated(state.x - labelOffset, state.y - labelOffset));
}

void WorkView::paintEvent(QPaintEvent* e) {
    QPainter painter(viewport());
    const double s = scale();
    painter.scale(s, s);
    painter.translate(-xOffset, -yOffset);
    // The exposed pixels in diagram units, widened by what a 1-pixel pen may reach.
    const int slack = static_cast<int>(std::ceil(2.0 / s)) + 1;
    const QRect exposed = painter.transform()
                              .inverted()
                              .mapRect(QRectF(e->rect()))
                              .toAlignedRect()
                              .adjusted(-slack, -slack, slack, slack);
    drawStates(painter, exposed);
    drawConnections(painter, exposed);
    drawConnectionInProgress(painter);
}

void WorkView::drawStates(QPainter& painter, const QRect& exposed) const {
    const QRect label = labelBox();
    const int ascent = QFontMetrics(viewport()->font()).ascent();
    painter.setPen(QPen(stateColour, 0));
    painter.setBrush(Qt::NoBrush);
    const auto& states = doc.model().states;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const State* state = states[i].get();
        State dragged;
        if (drag && static_cast<std::size_t>(drag->index) == i) {
            dragged = *state;  // drawn where the pointer has taken it
            dragged.x = static_cast<int16_t>(dragged.x + drag->offset.dx);
            dragged.y = static_cast<int16_t>(dragged.y + drag->offset.dy);
            state = &dragged;
        }
        if (!stateBounds(*state, label).intersects(exposed)) {
            continue;
        }
        painter.drawEllipse(QRect(state->x - stateRadius, state->y - stateRadius, 2 * stateRadius,
                                  2 * stateRadius));
        painter.drawText(QPoint(state->x - labelOffset, state->y - labelOffset + ascent),
                         QString::number(state->stateId));
    }
}

void WorkView::drawConnections(QPainter& painter, const QRect& exposed) const {
    const QPen linePen(palette().color(QPalette::WindowText), 0);
    const QPen startPen(startColour, 0);
    const QPen endPen(endColour, 0);
    const QBrush markerBrush(palette().color(QPalette::Base));
    QVarLengthArray<QPoint, 64> line;
    const auto& connections = doc.model().connections;
    // The dragged state's connections, in list order like the connections themselves.
    std::size_t nextDragged = 0;
    for (std::size_t i = 0; i < connections.size(); ++i) {
        const std::vector<Point>* shown = &connections[i]->points;
        if (drag && nextDragged < drag->connections.size() &&
            static_cast<std::size_t>(drag->connections[nextDragged].first) == i) {
            shown = &drag->connections[nextDragged++].second.points;
        }
        const std::vector<Point>& points = *shown;
        if (points.empty() || !DiagramDocument::pointsArea(points).intersects(exposed)) {
            continue;
        }
        if (points.size() > 1) {
            line.clear();
            for (const Point& p : points) {
                line.append(QPoint(p.x, p.y));
            }
            painter.setPen(linePen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(line.constData(), static_cast<int>(line.size()));
        }
        painter.setBrush(markerBrush);
        painter.setPen(startPen);
        painter.drawRect(points.front().x - markerHalf, points.front().y - markerHalf,
                         2 * markerHalf, 2 * markerHalf);
        painter.setPen(endPen);
        painter.drawRect(points.back().x - markerHalf, points.back().y - markerHalf, 2 * markerHalf,
                         2 * markerHalf);
    }
}

void WorkView::drawConnectionInProgress(QPainter& painter) const {
    if (!connectionInProgress()) {
        return;
    }
    painter.setPen(QPen(palette().color(QPalette::WindowText), 0));
    painter.setBrush(Qt::NoBrush);
    for (std::size_t i = 1; i < turnPoints.size(); ++i) {
        painter.drawLine(turnPoints[i - 1].x, turnPoints[i - 1].y, turnPoints[i].x,
                         turnPoints[i].y);
    }
    if (band) {
        painter.drawLine(band->first.x, band->first.y, band->second.x, band->second.y);
    }
}

QRect WorkView::segmentPixels(Point a, Point b) const {
    return toPixels(spanning(a, b)).adjusted(-2, -2, 2, 2);
}

void WorkView::setBand(Point from, Point to) {
    if (band) {
        viewport()->update(segmentPixels(band->first, band->second));
    }
    band = std::make_pair(from, to);
    viewport()->update(segmentPixels(from, to));
}

void WorkView::clearBand() {
    if (band) {
        viewport()->update(segmentPixels(band->first, band->second));
        band.reset();
    }
}

void WorkView::updateState(const State& state) {
    viewport()->update(toPixels(stateBounds(state, labelBox())).adjusted(-2, -2, 2, 2));
}

void WorkView::eraseConnectionInProgress() {
    if (!connectionInProgress()) {
        return;
    }
    for (std::size_t i = 1; i < turnPoints.size(); ++i) {
        viewport()->update(segmentPixels(turnPoints[i - 1], turnPoints[i]));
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
        horizontalLeg = 1;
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
    if (lastStateId == std::numeric_limits<int16_t>::max()) {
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
        horizontalLeg = 1;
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
    horizontalLeg = static_cast<int16_t>(1 - horizontalLeg);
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
    const Point end = horizontalLeg == 1 ? Point{q.x, last.y} : Point{last.x, q.y};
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
    horizontalLeg = 1;
    return added ? 1 : 0;
}

bool WorkView::addConnection(std::vector<Point> points) {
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

QRect WorkView::dragArea() const {
    if (!drag) {
        return {};
    }
    State shown = *doc.model().states[drag->index];
    shown.x = static_cast<int16_t>(shown.x + drag->offset.dx);
    shown.y = static_cast<int16_t>(shown.y + drag->offset.dy);
    QRect area = DiagramDocument::stateArea(shown);
    for (const auto& [position, geometry] : drag->connections) {
        area = area.united(DiagramDocument::pointsArea(geometry.points));
    }
    return area;
}

int WorkView::startDrag(Point p) {
    const State* state = doc.model().stateAtDisc(p.x, p.y, hitIndex);
    if (!state) {
        return 0;
    }
    setFocus(Qt::MouseFocusReason);  // for the Escape that puts it back
    drag = Drag{hitIndex, p, {}, {}};
    const auto& connections = doc.model().connections;
    for (std::size_t i = 0; i < connections.size(); ++i) {
        if (touches(*connections[i], *state)) {
            drag->connections.emplace_back(static_cast<int16_t>(i), geometryOf(*connections[i]));
        }
    }
    return 1;
}

void WorkView::trackDrag(Point q) {
    const IctModel& model = doc.model();
    const State& state = *model.states[drag->index];
    const Offset offset = limitOffset(model, state, {q.x - drag->pressed.x, q.y - drag->pressed.y});
    if (offset == drag->offset) {
        return;
    }
    // Only what moves is painted again: where the state and its connections were drawn and
    // where they are drawn now.
    viewport()->update(changedPixels(dragArea()));
    drag->offset = offset;
    for (auto& [position, geometry] : drag->connections) {
        geometry = movedGeometry(*model.connections[position], state, offset);
    }
    viewport()->update(changedPixels(dragArea()));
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
    viewport()->update(changedPixels(dragArea()));  // where it is drawn
    drag->offset = {};
    for (auto& [position, geometry] : drag->connections) {
        geometry = geometryOf(*doc.model().connections[position]);
    }
    viewport()->update(changedPixels(dragArea()));  // where it goes back to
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
