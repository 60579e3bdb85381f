#pragma once
// A numbered state: a circle of radius 15 at (x, y) in diagram units.

#include <cstdint>

#include "model/archiveobject.h"

class State : public ArchiveObject {
public:
    State() = default;
    State(int16_t stateId, int16_t x, int16_t y) : y(y), x(x), stateId(stateId) {}

    // The circle's radius in diagram units; the canvas draws it, the hit tests measure by it.
    static constexpr int radius = 15;

    const ClassEntry& classOf() const override;
    void storeTo(ArchiveWriter& out) const override;
    void getFrom(ArchiveReader& in) override;

    int16_t y = 0;
    int16_t x = 0;
    int16_t stateId = 0;
};
