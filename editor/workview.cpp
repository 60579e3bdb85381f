#include "editor/workview.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/appstate.h"
#include "app/ictview.h"
#include "dialogs/transitioncommands.h"
#include "editor/sinfodlg.h"
#include "model/hooks.h"
#include "model/ictmodel.h"
#include "platform/modal.h"
#include "project/prompts.h"

namespace {

constexpr int stateRadius = 15;
constexpr int labelOffset = 8;  // the label's top-left corner is at (x - 8, y - 8)
constexpr int markerHalf = 2;   // markers span (x - 2, y - 2) to (x + 2, y + 2)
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

WorkView::WorkView(QWidget* parent)
    : QAbstractScrollArea(parent), model(std::make_unique<IctModel>()) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setRange(0, scrollMax);
        bar->setSingleStep(scrollSingleStep);
        bar->setPageStep(scrollPageStep);
    }
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

WorkView::~WorkView() = default;

// --- Settings read from the main window ----------------------------------------------------

int16_t WorkView::mode() const {
    return mainView ? mainView->editMode : 0;
}
bool WorkView::withTurningPoints() const {
    return mainView && mainView->getTurningPoints() == 1;
}
float WorkView::zoomFactor() const {
    return mainView ? mainView->zoom : 1.0f;
}

double WorkView::scale() const {
    const int t = static_cast<int>(zoomFactor() * static_cast<float>(logicalExtent));
    return static_cast<double>(t) / logicalExtent;
}

void WorkView::status(const std::string& text) const {
    if (mainView) {
        mainView->showStatus(text);
    }
}

void WorkView::repaintAll() {
    viewport()->update();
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

QRect WorkView::stateBounds(const State& state, const QRect& label) {
    const QRect circle(state.x - stateRadius, state.y - stateRadius, 2 * stateRadius + 1,
                       2 * stateRadius + 1);
    return circle.united(label.translated(state.x - labelOffset, state.y - labelOffset));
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
    for (const auto& state : model->states) {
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
    for (const auto& connection : model->connections) {
        const std::vector<Point>& points = connection->points;
        if (points.empty()) {
            continue;
        }
        int left = points.front().x, right = left, top = points.front().y, bottom = top;
        for (const Point& p : points) {
            left = std::min<int>(left, p.x);
            right = std::max<int>(right, p.x);
            top = std::min<int>(top, p.y);
            bottom = std::max<int>(bottom, p.y);
        }
        const QRect bounds = QRect(QPoint(left, top), QPoint(right, bottom))
                                 .adjusted(-markerHalf, -markerHalf, markerHalf, markerHalf);
        if (!bounds.intersects(exposed)) {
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
    if (e->button() != Qt::LeftButton) {
        return;  // the right button does nothing
    }
    const Point p = toDiagram(e->position().toPoint());
    switch (mode()) {
        case 1:
            addState(p);
            break;
        case 2:
            deleteState(p);
            break;
        case 3:
            if (!withTurningPoints()) {
                startConnection(p, true);  // a press always starts afresh
            } else if (!connectionInProgress()) {
                startConnection(p, false);
            } else {
                fixTurningPoint();
            }
            break;
        case 4:
            deleteLink(p);
            break;
        case 5:
            stateInfo(p);
            break;
        case 8:
            specifyTransition(p);
            break;
        default:
            break;  // 6, 7 and anything else: nothing
    }
}

void WorkView::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
    if (!connectionInProgress() || mode() != 3) {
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
    if (e->button() != Qt::LeftButton || mode() != 3 || withTurningPoints()) {
        return;
    }
    finishStraight(toDiagram(e->position().toPoint()));
}

void WorkView::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    if (e->button() != Qt::LeftButton || mode() != 3) {
        return;  // in every other mode the press before it has done the work
    }
    if (!withTurningPoints()) {
        horizontalLeg = 1;
    } else if (connectionInProgress()) {
        finishOrthogonal(toDiagram(e->position().toPoint()));
    }
}

// --- Editing modes -------------------------------------------------------------------------

int WorkView::addState(Point p) {
    lastStateId = -1;
    for (const auto& state : model->states) {
        lastStateId = std::max(lastStateId, state->stateId);
    }
    if (lastStateId == std::numeric_limits<int16_t>::max()) {
        tarvel::prompts().message("Error", "No state number is left above 32767.",
                                  tarvel::Icon::Error);
        return 0;
    }
    if (model->states.size() >= maxCount) {
        tarvel::prompts().message("Error", "A diagram holds at most 32767 states.",
                                  tarvel::Icon::Error);
        return 0;
    }
    auto state = std::make_unique<State>(static_cast<int16_t>(lastStateId + 1), p.x, p.y);
    State& added = *state;
    model->addState(std::move(state));
    modifiedFlag = 1;
    ++lastStateId;
    updateState(added);  // the new state alone is drawn, no full repaint
    return 1;
}

int WorkView::deleteState(Point p) {
    hitState = model->stateAtDisc(p.x, p.y, hitIndex);
    if (!hitState) {
        return 0;
    }
    status("Delete State: at <" + number(hitState->x) + " " + number(hitState->y) + " " +
           number(p.x) + " " + number(p.y) + ">");
    State* doomed = hitState;
    if (doomed == sourceState) {
        resetConnection();  // the connection being drawn loses its source
    }
    hitState = nullptr;
    model->removeConnectionsOf(doomed);
    model->removeState(doomed);  // destroyed here
    modifiedFlag = 1;
    repaintAll();
    return 1;
}

int WorkView::deleteLink(Point p) {
    Connection* connection = model->connectionAtEnds(p.x, p.y);
    if (!connection) {
        return 0;
    }
    model->removeConnection(connection);  // destroyed with its transitions
    modifiedFlag = 1;
    repaintAll();
    return 1;
}

int WorkView::stateInfo(Point p) {
    hitState = model->stateAtDisc(p.x, p.y, hitIndex);
    if (!hitState) {
        return 0;
    }
    int16_t ok = 0;
    SInfoDlg dialog(mainView ? static_cast<QWidget*>(mainView) : window(), ok, hitState);
    if (ok == 1) {
        tarvel::runModal(dialog);
    }
    return 1;
}

int WorkView::specifyTransition(Point p) {
    Connection* connection = model->connectionAtStart(p.x, p.y, 0);
    if (!connection) {
        return 0;
    }
    return editTransitions(mainView ? static_cast<QWidget*>(mainView) : window(), *connection);
}

int WorkView::startConnection(Point p, bool straight) {
    eraseConnectionInProgress();
    startX = p.x;
    startY = p.y;
    hitState = model->stateAtRim(p.x, p.y, hitIndex);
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
    hitState = model->stateAtRim(r.x, r.y, hitIndex);
    if (!hitState) {
        status("Connect: <Illegal Selection!> " + number(r.x) + " " + number(r.y) + " ");
        resetConnection();
        repaintAll();
        return 0;
    }
    const Point start{startX, startY};
    const bool added = addConnection(start, r, {start, r});
    resetConnection();
    repaintAll();
    return added ? 1 : 0;
}

int WorkView::finishOrthogonal(Point d) {
    endX = d.x;
    endY = d.y;
    hitState = model->stateAtRim(d.x, d.y, hitIndex);
    if (!hitState) {
        // turnPoints and horizontalLeg stay; the next start empties the points.
        status("Connect: <Illegal Selection!> ");
        resetConnection();
        repaintAll();
        return 0;
    }
    // The last point is the last fixed turning point: d only selects the target state.
    const bool added = addConnection(turnPoints.front(), turnPoints.back(), turnPoints);
    if (added) {
        status("Connect: Successful");
    }
    turnPoints.clear();
    resetConnection();
    repaintAll();
    horizontalLeg = 1;
    return added ? 1 : 0;
}

bool WorkView::addConnection(Point from, Point to, std::vector<Point> points) {
    // The source is the state found when the connection started; its position is looked up
    // now, since states may have been added or deleted meanwhile.
    if (model->connections.size() >= maxCount) {
        tarvel::prompts().message("Error", "A diagram holds at most 32767 connections.",
                                  tarvel::Icon::Error);
        return false;
    }
    const auto& states = model->states;
    auto source = std::find_if(states.begin(), states.end(),
                               [this](const auto& s) { return s.get() == sourceState; });
    TVL_CHECK(source != states.end());
    auto connection = std::make_unique<Connection>(from.x, from.y, to.x, to.y,
                                                   static_cast<int16_t>(source - states.begin()),
                                                   hitIndex, sourceState, hitState);
    connection->points = std::move(points);
    model->addConnection(std::move(connection));
    modifiedFlag = 1;
    return true;
}
