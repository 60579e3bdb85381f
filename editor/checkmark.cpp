/*
 * Works out the diagram area of a mark and paints it. Setting a mark on a state or a connection
 * resets the other index to -1, so draw tells the cases apart by state >= 0. An empty area means
 * no mark or a position outside the model's list, so draw asks area first and then indexes without
 * another test.
 */
#include "editor/checkmark.h"

#include <QPainter>
#include <QVarLengthArray>

#include "editor/diagramdocument.h"
#include "model/ictmodel.h"

namespace {

// The pen is centred on the ring: at radius + 5 and 6 wide it covers radius + 2 to radius + 8,
// just outside the circle.
constexpr int ringRadius = State::radius + 5;
constexpr int penWidth = 6;  // diagram units: it grows with the zoom like the drawing

}  // namespace

QRect CheckMark::area(const IctModel& model) const {
    // Half the pen lies outside the line it follows, plus one unit to spare: 6 / 2 + 1 = 4.
    constexpr int reach = penWidth / 2 + 1;
    if (state >= 0 && static_cast<std::size_t>(state) < model.states.size()) {
        const State& s = *model.states[static_cast<std::size_t>(state)];
        return QRect(s.x - ringRadius, s.y - ringRadius, 2 * ringRadius + 1, 2 * ringRadius + 1)
            .adjusted(-reach, -reach, reach, reach);
    }
    if (connection >= 0 && static_cast<std::size_t>(connection) < model.connections.size()) {
        return DiagramDocument::connectionArea(
                   *model.connections[static_cast<std::size_t>(connection)])
            .adjusted(-reach, -reach, reach, reach);
    }
    return {};
}

void CheckMark::draw(QPainter& painter, const IctModel& model) const {
    if (area(model).isEmpty()) {
        return;
    }
    painter.save();
    painter.setPen(QPen(colour, penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (state >= 0) {
        const State& s = *model.states[static_cast<std::size_t>(state)];
        painter.drawEllipse(QPoint(s.x, s.y), ringRadius, ringRadius);
    } else {
        const Connection& c = *model.connections[static_cast<std::size_t>(connection)];
        QVarLengthArray<QPoint, 64> line;
        for (const Point& p : c.points) {
            line.append(QPoint(p.x, p.y));
        }
        // A polyline needs two points; a lone point becomes a dot through the round cap.
        if (line.size() == 1) {
            painter.drawPoint(line.front());
        } else {
            painter.drawPolyline(line.constData(), static_cast<int>(line.size()));
        }
    }
    painter.restore();
}
