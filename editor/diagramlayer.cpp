#include "editor/diagramlayer.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>

#include "model/ictmodel.h"
#include "render/diagrampainter.h"

namespace {

// Pixels around a changed rectangle that a 1-pixel pen or antialiasing may reach.
constexpr int penReach = 3;
// A part larger than this share of the picture is drawn by the plain walk over all elements,
// which costs no more there than the index would.
constexpr double plainShare = 0.25;

bool wholeRatio(qreal r) {
    return r >= 1 && std::abs(r - std::round(r)) < 1e-9;
}

// Removes from positions (ascending) those in hidden (ascending).
void leaveOut(std::vector<int>& positions, const std::vector<int>& hidden) {
    if (hidden.empty()) {
        return;
    }
    positions.erase(
        std::remove_if(positions.begin(), positions.end(),
                       [&](int i) { return std::binary_search(hidden.begin(), hidden.end(), i); }),
        positions.end());
}

}  // namespace

bool DiagramLayer::sameDrawing(const Setup& s) const {
    return drawnFor.size == s.size && drawnFor.devicePixelRatio == s.devicePixelRatio &&
           drawnFor.zoomKey == s.zoomKey && drawnFor.options == s.options &&
           drawnFor.colours.background == s.colours.background &&
           drawnFor.colours.lines == s.colours.lines && drawnFor.font == s.font;
}

bool DiagramLayer::follows(const Setup& s) const {
    return drawn && sameDrawing(s) && drawnFor.offset == s.offset;
}

void DiagramLayer::follow(const Setup& s) {
    if (!drawn || !sameDrawing(s)) {
        if (!drawn || drawnFor.options != s.options || drawnFor.font != s.font) {
            indexed = false;  // what the index holds is drawn differently now
        }
        const QSize device = s.size * s.devicePixelRatio;
        if (picture.size() != device) {
            picture = QPixmap(device);
        }
        picture.setDevicePixelRatio(s.devicePixelRatio);
        drawnFor = s;
        invalid = QRegion(QRect(QPoint(), s.size));
        drawn = true;
        return;
    }
    if (drawnFor.offset == s.offset) {
        return;
    }
    const QRect whole(QPoint(), s.size);
    // The picture moves by the offset's change only where that gives the very pixels a fresh
    // drawing gives: at a scale whose products are exact (zoom 1 and 2) and a whole ratio. At
    // another scale a point's position carries rounding that differs with the offset, and a
    // line through it may take other pixels, so all is drawn again.
    const long dx = (long{drawnFor.offset.x} - s.offset.x) * s.zoomKey / zoomDivisor;
    const long dy = (long{drawnFor.offset.y} - s.offset.y) * s.zoomKey / zoomDivisor;
    if (s.zoomKey % zoomDivisor != 0 || !wholeRatio(s.devicePixelRatio) || !indexed ||
        std::abs(dx) >= s.size.width() || std::abs(dy) >= s.size.height()) {
        drawnFor.offset = s.offset;
        invalid = QRegion(whole);
        return;
    }
    // A line that meets an edge of the picture is cut there, and a cut line may take other
    // pixels than the same line cut elsewhere: what meets the old or the new edges is drawn
    // again.
    std::vector<QRect> cut = atEdges();
    drawnFor.offset = s.offset;
    for (const QRect& r : atEdges()) {
        cut.push_back(r);
    }
    const int shiftX = static_cast<int>(dx), shiftY = static_cast<int>(dy);
    const int ratio = static_cast<int>(std::round(s.devicePixelRatio));
    picture.scroll(shiftX * ratio, shiftY * ratio, picture.rect());
    invalid.translate(shiftX, shiftY);
    invalid += QRegion(whole) - QRegion(whole.translated(shiftX, shiftY));
    for (const QRect& r : cut) {
        invalidate(r);
    }
    invalid &= QRegion(whole);
}

std::vector<QRect> DiagramLayer::atEdges() {
    const double s = static_cast<double>(drawnFor.zoomKey) / zoomDivisor;
    const int band = static_cast<int>(std::ceil(4 / s)) + 1;  // a few pixels, in diagram units
    const Point o = drawnFor.offset;
    const int w = static_cast<int>(std::ceil(drawnFor.size.width() / s));
    const int h = static_cast<int>(std::ceil(drawnFor.size.height() / s));
    const QRect strips[] = {QRect(o.x - band, o.y - band, w + 2 * band, 2 * band),
                            QRect(o.x - band, o.y + h - band, w + 2 * band, 2 * band),
                            QRect(o.x - band, o.y - band, 2 * band, h + 2 * band),
                            QRect(o.x + w - band, o.y - band, 2 * band, h + 2 * band)};
    std::vector<QRect> found;
    for (const QRect& strip : strips) {
        index.query(strip, states, connections);
        for (int i : states) {
            found.push_back(index.stateBounds(i));
        }
        for (int i : connections) {
            found.push_back(index.connectionBounds(i));
        }
    }
    return found;
}

QRect DiagramLayer::toPixels(const QRect& r) const {
    const double s = static_cast<double>(drawnFor.zoomKey) / zoomDivisor;
    const Point o = drawnFor.offset;
    const int left = static_cast<int>(std::floor((r.left() - o.x) * s));
    const int top = static_cast<int>(std::floor((r.top() - o.y) * s));
    const int right = static_cast<int>(std::ceil((r.right() + 1 - o.x) * s));
    const int bottom = static_cast<int>(std::ceil((r.bottom() + 1 - o.y) * s));
    return QRect(QPoint(left, top), QPoint(right, bottom))
        .adjusted(-penReach, -penReach, penReach, penReach);
}

void DiagramLayer::invalidate(const QRect& diagramRect) {
    if (drawn && !diagramRect.isEmpty()) {
        invalid += toPixels(diagramRect).intersected(QRect(QPoint(), drawnFor.size));
    }
}

void DiagramLayer::hide(std::vector<int> statePositions, std::vector<int> connectionPositions) {
    unhide();
    hiddenStates = std::move(statePositions);
    hiddenConnections = std::move(connectionPositions);
    unhide(false);
}

void DiagramLayer::unhide(bool forget) {
    // Where they are drawn, the picture is drawn again (without them, or with them back).
    if (indexed) {
        for (int i : hiddenStates) {
            if (static_cast<std::size_t>(i) < index.stateCount()) {
                invalidate(index.stateBounds(i));
            }
        }
        for (int i : hiddenConnections) {
            if (static_cast<std::size_t>(i) < index.connectionCount()) {
                invalidate(index.connectionBounds(i));
            }
        }
    }
    if (forget) {
        hiddenStates.clear();
        hiddenConnections.clear();
    }
}

void DiagramLayer::invalidateAll() {
    drawn = false;
    indexed = false;
    invalid = QRegion();
}

std::vector<QRect> DiagramLayer::diagramChanged(const IctModel& model,
                                                const DiagramPainter& painter, int relabelled) {
    if (!indexed) {
        invalidateAll();  // nothing says what was drawn before
        return {};
    }
    std::vector<QRect> changed = index.update(model, painter, relabelled);
    for (const QRect& r : changed) {
        invalidate(r);
    }
    return changed;
}

bool DiagramLayer::indexHolds(const IctModel& model) const {
    return indexed && index.stateCount() == model.states.size() &&
           index.connectionCount() == model.connections.size();
}

void DiagramLayer::redraw(const QRegion& region, const DiagramPainter& painter) {
    const double s = static_cast<double>(drawnFor.zoomKey) / zoomDivisor;
    const double pictureArea = static_cast<double>(drawnFor.size.width()) * drawnFor.size.height();
    // The pixels of a part in diagram units, widened by what a 1-pixel pen may reach.
    const int slack = static_cast<int>(std::ceil(2.0 / s)) + 1;
    QTransform mapping;
    mapping.scale(s, s);
    mapping.translate(-drawnFor.offset.x, -drawnFor.offset.y);
    const QTransform back = mapping.inverted();
    QPainter p(&picture);
    for (const QRect& part : region) {
        p.setWorldTransform(QTransform());  // the clip is in the transform's units
        p.setClipRect(part);
        p.fillRect(part, drawnFor.colours.background);
        p.setWorldTransform(mapping);
        const QRect exposed =
            back.mapRect(QRectF(part)).toAlignedRect().adjusted(-slack, -slack, slack, slack);
        if (part.width() * static_cast<double>(part.height()) > plainShare * pictureArea &&
            hiddenStates.empty() && hiddenConnections.empty()) {
            painter.paint(p, exposed);
        } else {
            index.query(exposed, states, connections);
            leaveOut(states, hiddenStates);
            leaveOut(connections, hiddenConnections);
            painter.paint(p, exposed, states, connections);
        }
    }
}

void DiagramLayer::paint(QPainter& target, const QRegion& exposed, const IctModel& model,
                         const std::function<DiagramPainter()>& drawing) {
    if (!indexHolds(model)) {
        if (indexed) {
            invalid = QRegion(QRect(QPoint(), drawnFor.size));
        }
        index.rebuild(model, drawing());
        indexed = true;
    }
    if (!invalid.isEmpty()) {
        const QRegion due = invalid & exposed;
        if (!due.isEmpty()) {
            redraw(due, drawing());
            invalid -= due;
        }
    }
    // One copy per rectangle of the region: cheaper than one clipped copy of its box.
    const qreal ratio = drawnFor.devicePixelRatio;
    for (const QRect& r : exposed) {
        target.drawPixmap(
            r, picture,
            QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio));
    }
}
