#pragma once
#include <cstdint>

#include "model/poolallocator.h"

// A point of a connection's polyline, in diagram units.
struct Point {
    int16_t x = 0;
    int16_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// A connection's points, in order.
using PointList = tarvel::PoolVector<Point>;
