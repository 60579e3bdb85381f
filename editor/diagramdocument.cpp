#include "editor/diagramdocument.h"

#include <algorithm>
#include <limits>

#include "model/hooks.h"

namespace {

// Positions in the diagram's lists are 16-bit.
constexpr std::size_t maxCount = std::numeric_limits<int16_t>::max();

template <class T>
int16_t positionOf(const std::vector<std::unique_ptr<T>>& list, const T* element) {
    auto it = std::find_if(list.begin(), list.end(),
                           [element](const std::unique_ptr<T>& e) { return e.get() == element; });
    return element && it != list.end() ? static_cast<int16_t>(it - list.begin()) : int16_t{-1};
}

}  // namespace

DiagramDocument::DiagramDocument() : diagram(std::make_unique<IctModel>()) {}

DiagramDocument::~DiagramDocument() = default;

void DiagramDocument::useModifiedFlag(int16_t& flag) {
    modified = &flag;
}

void DiagramDocument::markSaved() {
    *modified = 0;
}

void DiagramDocument::touched(DiagramChange::What what, int16_t index, const QRect& area) {
    *modified = 1;
    emit changed(DiagramChange{what, index, area});
}

State& DiagramDocument::stateAt(int16_t index) const {
    TVL_CHECK(index >= 0 && static_cast<std::size_t>(index) < diagram->states.size());
    return *diagram->states[index];
}

Connection& DiagramDocument::connectionAt(int16_t index) const {
    TVL_CHECK(index >= 0 && static_cast<std::size_t>(index) < diagram->connections.size());
    return *diagram->connections[index];
}

int16_t DiagramDocument::indexOf(const State* state) const {
    return positionOf(diagram->states, state);
}

int16_t DiagramDocument::indexOf(const Connection* connection) const {
    return positionOf(diagram->connections, connection);
}

QRect DiagramDocument::stateArea(const State& state) {
    constexpr int r = State::radius;
    return QRect(state.x - r, state.y - r, 2 * r + 1, 2 * r + 1);
}

QRect DiagramDocument::connectionArea(const Connection& connection) {
    const std::vector<Point>& points = connection.points;
    if (points.empty()) {
        return {};
    }
    int left = points.front().x, right = left, top = points.front().y, bottom = top;
    for (const Point& p : points) {
        left = std::min<int>(left, p.x);
        right = std::max<int>(right, p.x);
        top = std::min<int>(top, p.y);
        bottom = std::max<int>(bottom, p.y);
    }
    constexpr int h = Connection::markerHalf;
    return QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-h, -h, h, h);
}

// --- Edits ---------------------------------------------------------------------------------

int16_t DiagramDocument::addState(int16_t stateId, Point at) {
    TVL_CHECK(diagram->states.size() < maxCount);
    diagram->addState(std::make_unique<State>(stateId, at.x, at.y));
    const auto index = static_cast<int16_t>(diagram->states.size() - 1);
    touched(DiagramChange::What::StateAdded, index, stateArea(*diagram->states.back()));
    return index;
}

void DiagramDocument::removeState(int16_t index) {
    State* doomed = &stateAt(index);
    QRect area = stateArea(*doomed);
    for (const auto& c : diagram->connections) {
        if (c->fromState == doomed || c->toState == doomed) {
            area = area.united(connectionArea(*c));
        }
    }
    diagram->removeConnectionsOf(doomed);
    diagram->removeState(doomed);  // destroyed here
    touched(DiagramChange::What::StateRemoved, index, area);
}

int16_t DiagramDocument::addConnection(int16_t fromIndex, int16_t toIndex,
                                       std::vector<Point> points) {
    TVL_CHECK(!points.empty());
    TVL_CHECK(diagram->connections.size() < maxCount);
    State* from = &stateAt(fromIndex);
    State* to = &stateAt(toIndex);
    auto connection =
        std::make_unique<Connection>(points.front().x, points.front().y, points.back().x,
                                     points.back().y, fromIndex, toIndex, from, to);
    connection->points = std::move(points);
    const QRect area = connectionArea(*connection);
    diagram->addConnection(std::move(connection));
    const auto index = static_cast<int16_t>(diagram->connections.size() - 1);
    touched(DiagramChange::What::ConnectionAdded, index, area);
    return index;
}

void DiagramDocument::removeConnection(int16_t index) {
    Connection* doomed = &connectionAt(index);
    const QRect area = connectionArea(*doomed);
    diagram->removeConnection(doomed);  // destroyed with its transitions
    touched(DiagramChange::What::ConnectionRemoved, index, area);
}

bool DiagramDocument::setStateId(int16_t index, int16_t stateId) {
    State& state = stateAt(index);
    if (state.stateId == stateId) {
        return false;
    }
    state.stateId = stateId;
    touched(DiagramChange::What::StateIdChanged, index, stateArea(state));
    return true;
}

int16_t DiagramDocument::appendTransition(int16_t connection) {
    Connection& c = connectionAt(connection);
    TVL_CHECK(c.transitions.size() < maxCount);
    c.transitions.push_back(std::make_unique<OneTrans>());
    touched(DiagramChange::What::TransitionsChanged, connection, {});
    return static_cast<int16_t>(c.transitions.size() - 1);
}

void DiagramDocument::removeTransition(int16_t connection, int16_t transition) {
    Connection& c = connectionAt(connection);
    TVL_CHECK(transition >= 0 && static_cast<std::size_t>(transition) < c.transitions.size());
    c.transitions.erase(c.transitions.begin() + transition);
    touched(DiagramChange::What::TransitionsChanged, connection, {});
}

bool DiagramDocument::replaceTransition(int16_t connection, int16_t transition,
                                        const OneTrans& lists) {
    Connection& c = connectionAt(connection);
    TVL_CHECK(transition >= 0 && static_cast<std::size_t>(transition) < c.transitions.size());
    OneTrans& target = *c.transitions[transition];
    if (target == lists) {
        return false;
    }
    target = lists;
    touched(DiagramChange::What::TransitionsChanged, connection, {});
    return true;
}

// --- The file ------------------------------------------------------------------------------

void DiagramDocument::newDiagram(std::string fileName) {
    diagram->removeAll();
    diagram->setFileName(std::move(fileName));
    markSaved();
    emit changed(DiagramChange{DiagramChange::What::Replaced, -1, {}});
}

int DiagramDocument::open(std::string fileName) {
    diagram->removeAll();  // a file that cannot be read leaves an empty diagram
    diagram->setFileName(std::move(fileName));
    const int loaded = diagram->loadFromFile();
    markSaved();
    emit changed(DiagramChange{DiagramChange::What::Replaced, -1, {}});
    return loaded;
}
