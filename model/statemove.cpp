#include "model/statemove.h"

#include <algorithm>
#include <climits>

#include "model/connection.h"
#include "model/ictmodel.h"
#include "model/state.h"

namespace {

int16_t shifted(int16_t value, int by) {
    return static_cast<int16_t>(value + by);
}

void shift(Point& p, Offset offset) {
    p.x = shifted(p.x, offset.dx);
    p.y = shifted(p.y, offset.dy);
}

// The turning point `turn` next to the moved end `end` (already at its old place) follows it
// so that the leg between them keeps its direction; `beyond` is the point after the turn,
// which tells the direction when the leg has no length.
void follow(const Point& end, Point& turn, const Point& beyond, Offset offset) {
    bool horizontal = end.y == turn.y;
    bool vertical = end.x == turn.x;
    if (horizontal && vertical) {
        // The leg beyond runs across the one to the end.
        vertical = beyond.y == turn.y && beyond.x != turn.x;
        horizontal = !vertical && beyond.x == turn.x;
    }
    if (horizontal) {
        turn.y = shifted(turn.y, offset.dy);
    } else if (vertical) {
        turn.x = shifted(turn.x, offset.dx);
    }
    // A slanted leg (a foreign file) has no direction to keep: the turning point stays.
}

// The points that move with the state, before the move, for the range check.
void movingPoints(const Connection& c, const State& state, std::vector<Point>& out) {
    const bool atStart = c.fromState == &state;
    const bool atEnd = c.toState == &state;
    if (!atStart && !atEnd) {
        return;
    }
    if (atStart) {
        out.push_back({c.fromX, c.fromY});
    }
    if (atEnd) {
        out.push_back({c.toX, c.toY});
    }
    if (atStart && atEnd) {
        out.insert(out.end(), c.points.begin(), c.points.end());
        return;
    }
    // The end point and the turning point next to it (which moves by dx or dy only).
    const std::size_t k = c.points.size();
    if (k == 0) {
        return;
    }
    if (atStart) {
        out.push_back(c.points[0]);
        if (k > 2) {
            out.push_back(c.points[1]);
        }
    } else {
        out.push_back(c.points[k - 1]);
        if (k > 2) {
            out.push_back(c.points[k - 2]);
        }
    }
}

int limit(int by, int low, int high) {
    // Every moved value v stays within 16 bits and, as the canvas shows no negative positions,
    // at 0 or above; one that a foreign file put below 0 goes no further down.
    const int lowest = low >= 0 ? -low : 0;
    return std::clamp(by, lowest, std::max(lowest, INT16_MAX - high));
}

}  // namespace

ConnectionGeometry geometryOf(const Connection& c) {
    return {c.fromX, c.fromY, c.toX, c.toY, c.points};
}

void applyGeometry(Connection& c, const ConnectionGeometry& g) {
    c.fromX = g.fromX;
    c.fromY = g.fromY;
    c.toX = g.toX;
    c.toY = g.toY;
    c.points = g.points;
}

bool touches(const Connection& c, const State& state) {
    return c.fromState == &state || c.toState == &state;
}

ConnectionGeometry movedGeometry(const Connection& c, const State& state, Offset offset) {
    ConnectionGeometry g = geometryOf(c);
    const bool atStart = c.fromState == &state;
    const bool atEnd = c.toState == &state;
    if (atStart) {
        g.fromX = shifted(g.fromX, offset.dx);
        g.fromY = shifted(g.fromY, offset.dy);
    }
    if (atEnd) {
        g.toX = shifted(g.toX, offset.dx);
        g.toY = shifted(g.toY, offset.dy);
    }
    PointList& p = g.points;
    const std::size_t k = p.size();
    if (k == 0 || (!atStart && !atEnd)) {
        return g;
    }
    if (atStart && atEnd) {
        for (Point& point : p) {
            shift(point, offset);
        }
        return g;
    }
    if (atStart) {
        if (k > 2) {
            follow(p[0], p[1], p[2], offset);
        }
        shift(p[0], offset);
    } else {
        if (k > 2) {
            follow(p[k - 1], p[k - 2], p[k - 3], offset);
        }
        shift(p[k - 1], offset);
    }
    return g;
}

MovingBox movingBox(const IctModel& model, const State& state) {
    std::vector<Point> moving{{state.x, state.y}};
    for (const auto& c : model.connections) {
        movingPoints(*c, state, moving);
    }
    MovingBox box{INT_MAX, INT_MIN, INT_MAX, INT_MIN};
    for (const Point& p : moving) {
        box.minX = std::min<int>(box.minX, p.x);
        box.maxX = std::max<int>(box.maxX, p.x);
        box.minY = std::min<int>(box.minY, p.y);
        box.maxY = std::max<int>(box.maxY, p.y);
    }
    return box;
}

Offset limitOffset(const MovingBox& box, Offset offset) {
    return {limit(offset.dx, box.minX, box.maxX), limit(offset.dy, box.minY, box.maxY)};
}

Offset limitOffset(const IctModel& model, const State& state, Offset offset) {
    return limitOffset(movingBox(model, state), offset);
}
