#pragma once
// Moving a state: where the state and the ends of its connections go for an offset in whole
// diagram units. Pure geometry; the document applies it as one step and the canvas draws it
// while a drag is in progress, both with these functions.
//
// A connection's stored ends (fromX/fromY, toX/toY) and its first or last point move with the
// state at that end. On a routed connection (more than two points) the turning point next to
// the moved end slides along its other leg, so that every leg stays horizontal or vertical. A
// connection from the state to itself moves whole.

#include <cstdint>
#include <vector>

#include "model/point.h"

class Connection;
class IctModel;
class State;

// What a move changes of one connection.
struct ConnectionGeometry {
    int16_t fromX = 0;
    int16_t fromY = 0;
    int16_t toX = 0;
    int16_t toY = 0;
    PointList points;
    friend bool operator==(const ConnectionGeometry&, const ConnectionGeometry&) = default;
};

struct Offset {
    int dx = 0;
    int dy = 0;
    bool isZero() const { return dx == 0 && dy == 0; }
    friend bool operator==(const Offset&, const Offset&) = default;
};

ConnectionGeometry geometryOf(const Connection& connection);
void applyGeometry(Connection& connection, const ConnectionGeometry& geometry);

// True when the connection starts or ends at the state.
bool touches(const Connection& connection, const State& state);

// The connection's geometry after state moves by offset; unchanged when it does not touch the
// state. The offset must have been limited by limitOffset.
ConnectionGeometry movedGeometry(const Connection& connection, const State& state, Offset offset);

// The offset cut so that the state and every coordinate that moves with it stays within 16 bits
// and on the canvas, which shows no negative positions (one already below 0 goes no lower).
Offset limitOffset(const IctModel& model, const State& state, Offset offset);
// The same in two steps, for a drag that measures once what moves (a walk over every
// connection) and then cuts each step's offset at no cost: the box of the state and every
// coordinate that moves with it.
struct MovingBox {
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
};
MovingBox movingBox(const IctModel& model, const State& state);
Offset limitOffset(const MovingBox& box, Offset offset);
