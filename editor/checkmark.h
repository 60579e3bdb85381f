#pragma once
// The place a design check points at, marked on the canvas: a ring around a state, or a wide
// band along a connection's line. Transient feedback of the canvas, never part of the diagram;
// it lasts until the next edit or another mark. Positions are checked against the diagram on
// every use, so a mark can never follow a stale position.

#include <QColor>
#include <QRect>
#include <cstdint>

class IctModel;
class QPainter;

class CheckMark {
public:
    static inline const QColor colour{255, 140, 0, 170};

    void markState(int16_t index) {
        state = index;
        connection = -1;
    }
    void markConnection(int16_t index) {
        state = -1;
        connection = index;
    }
    void clear() { state = connection = -1; }

    // The diagram area the mark covers; empty without a mark or when its position is gone.
    QRect area(const IctModel& model) const;
    // Drawn over the diagram, in diagram units.
    void draw(QPainter& painter, const IctModel& model) const;

    int16_t markedState() const { return state; }
    int16_t markedConnection() const { return connection; }

private:
    int16_t state = -1;
    int16_t connection = -1;
};
