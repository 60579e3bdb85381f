#pragma once
// A connection from one state to another along a polyline, carrying its transitions.
// fromState / toState are not owned; they are null only after reading a damaged file, and
// nothing may follow them without a check.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

#include "model/archiveobject.h"
#include "model/onetrans.h"
#include "model/point.h"
#include "model/poolallocator.h"

class State;

class Connection : public ArchiveObject {
public:
    Connection() = default;
    Connection(int16_t fromX, int16_t fromY, int16_t toX, int16_t toY, int16_t fromIndex,
               int16_t toIndex, State* fromState, State* toState);

    // The start and end markers span +-markerHalf around the first and last point; the same box
    // is what the hit tests on them accept.
    static constexpr int markerHalf = 2;

    const ClassEntry& classOf() const override;
    void storeTo(ArchiveWriter& out) const override;
    void getFrom(ArchiveReader& in) override;

    // Writes the listing blocks of all transitions (skipped when a state is missing).
    void writeTransitionText(std::ostream& out) const;
    // The same lines appended to text (the export builds a listing in one buffer).
    void appendTransitionText(std::string& text) const;

    TransitionList transitions;
    State* toState = nullptr;
    State* fromState = nullptr;
    int16_t toIndex = 0;
    int16_t fromIndex = 0;
    PointList points;  // start point, turning points, end point
    int16_t toY = 0;
    int16_t fromY = 0;
    int16_t toX = 0;
    int16_t fromX = 0;
};
