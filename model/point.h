#pragma once
#include <cstdint>

// A point of a connection's polyline, in diagram units.
struct Point {
    int16_t x = 0;
    int16_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};
