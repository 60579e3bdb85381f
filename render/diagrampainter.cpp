/*
 * Draws the states and connections of a model with a QPainter and computes the boxes that drawing
 * fills. Both paint functions run through drawAll, which sets up the painter, and then drawState
 * and drawConnection, which skip whatever has a box outside the exposed rectangle; paintFitted
 * derives a scale from bounds and calls paint. The boxes therefore have to cover everything drawn:
 * a change to a shape needs the same change in its bounds, or parts are cut off or left behind on
 * a redraw. The model is held by reference and must outlive the painter, while options, colours
 * and font are copies.
 */
#include "render/diagrampainter.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>

#include "model/connection.h"
#include "model/ictmodel.h"
#include "model/onetrans.h"
#include "model/state.h"

namespace {

constexpr int labelOffset = 8;  // plain numbers: the top-left corner at (x - 8, y - 8)
constexpr int markerHalf = Connection::markerHalf;
constexpr double headLength = 10;
constexpr double headHalfWidth = 4;
constexpr int labelGap = 4;  // between a connection's line and its label
constexpr std::size_t maxLabelLines = 3;
constexpr double pictureMargin = 20;  // diagram units around a fitted picture

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. The channels are made
// linear before they are weighted, so pure green gives 0.7152 and pure blue only 0.0722.
double luminance(const QColor& c) {
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The text of one input message in a label: its name, and its fuzzy value unless it is 1.00.
std::string messageText(const ICObject& message) {
    // Takes the text up to the first space. Without a space, find answers npos and substr keeps
    // the whole string; an empty string leaves just the name.
    const std::string fuzzy = message.otherInfo.substr(0, message.otherInfo.find(' '));
    if (fuzzy.empty() || fuzzy == "1.00") {
        return message.name;
    }
    return message.name + " " + fuzzy;
}

}  // namespace

QRect pointsBox(std::span<const Point> points) {
    int left = points.front().x, right = left, top = points.front().y, bottom = top;
    for (const Point& p : points) {
        left = std::min<int>(left, p.x);
        right = std::max<int>(right, p.x);
        top = std::min<int>(top, p.y);
        bottom = std::max<int>(bottom, p.y);
    }
    // Both corners belong to the rectangle, so a single point gives a box of one by one unit,
    // which does not count as empty.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

DiagramPainter::DiagramPainter(const IctModel& model, const DrawOptions& options,
                               const DrawColours& colours, const QFont& font)
    : model(model), options(options), colours(colours), font(font) {
    states = plainState;
    starts = plainStart;
    ends = plainEnd;
    // On the light default palette the plain colours stay exactly. The background the diagram
    // is drawn on decides, not the window's frame: contrast is what the eye gets on the canvas.
    if (options.darkPaletteColours && luminance(colours.background) < 0.5) {
        // This must stay within the dark case: readableOn only lightens, which on a light
        // background lowers the contrast further and would end at white.
        states = readableOn(states, colours.background);
        starts = readableOn(starts, colours.background);
        ends = readableOn(ends, colours.background);
    }
}

const DiagramPainter::FontMeasures& DiagramPainter::measures() const {
    // Measured once and kept, which is right as long as font does not change. The box fits
    // "-32768", the widest 16-bit number, so one box serves every state whatever its id.
    if (!measured) {
        const QFontMetrics fm(font);
        measured = FontMeasures{
            QRect(0, 0, fm.horizontalAdvance(QStringLiteral("-32768")) + 1, fm.height() + 1),
            fm.ascent(), QFontInfo(font).pixelSize()};
    }
    return *measured;
}

double DiagramPainter::contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    // The order of the colours does not matter. The 0.05 keeps the divisor above zero and sets the
    // range: black against white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor DiagramPainter::readableOn(const QColor& colour, const QColor& background) {
    // Step 0 tries the colour itself, so a readable one comes back unchanged. Plain blue on black
    // has a contrast of about 2.4; steps 1 to 3 stay below 3, and step 4 (t = 0.2) gives (51, 51,
    // 255) with about 3.06.
    for (int step = 0; step <= 20; ++step) {
        const double t = step / 20.0;
        const QColor c(static_cast<int>(std::lround(colour.red() + (255 - colour.red()) * t)),
                       static_cast<int>(std::lround(colour.green() + (255 - colour.green()) * t)),
                       static_cast<int>(std::lround(colour.blue() + (255 - colour.blue()) * t)));
        if (contrast(c, background) >= 3.0) {
            return c;
        }
    }
    // Reached when even white, tried at step 20, has less than 3:1 on this background.
    return QColor(255, 255, 255);
}

QFont DiagramPainter::pictureFont(const QFont& font) {
    QFont sized = font;
    // QFontInfo answers pixels even for a font set in points, where the font's own pixelSize is
    // -1. A size of 0 is not valid for setPixelSize, hence the lower limit of 1.
    sized.setPixelSize(std::max(1, QFontInfo(font).pixelSize()));
    return sized;
}

std::vector<std::string> DiagramPainter::labelLines(const Connection& connection) {
    std::vector<std::string> lines;
    for (const auto& transition : connection.transitions) {
        std::string line;
        for (const auto& message : transition->inMessages) {
            line += (line.empty() ? "" : ", ") + messageText(*message);
        }
        // A transition without input messages leaves its line empty and takes up no row in the
        // label.
        if (!line.empty()) {
            lines.push_back(std::move(line));
        }
    }
    if (lines.size() > maxLabelLines) {
        // The rest has to be counted before resize cuts the list. Five lines become three and "+2
        // more", so a label has at most four rows.
        const std::size_t rest = lines.size() - maxLabelLines;
        lines.resize(maxLabelLines);
        lines.push_back("+" + std::to_string(rest) + " more");
    }
    return lines;
}

// --- Bounds --------------------------------------------------------------------------------

QRect DiagramPainter::stateBounds(const State& s) const {
    // One unit larger than the rectangle given to drawEllipse, because the outline also covers the
    // right and bottom edge.
    const QRect circle(s.x - State::radius, s.y - State::radius, 2 * State::radius + 1,
                       2 * State::radius + 1);
    const QRect& numberBox = measures().numberBox;
    if (options.smooth) {
        // Centred numbers may be wider than the disc ("-32768"); they are drawn unclipped.
        const QRect centred(s.x - numberBox.width() / 2 - 1, s.y - numberBox.height() / 2 - 1,
                            numberBox.width() + 2, numberBox.height() + 2);
        return circle.united(centred);
    }
    // The same offset is used in drawState; the box holds only while the two agree.
    return circle.united(numberBox.translated(s.x - labelOffset, s.y - labelOffset));
}

QRect DiagramPainter::labelRect(const Connection& connection,
                                const std::vector<std::string>& lines) const {
    const PointList& p = connection.points;
    if (lines.empty() || p.size() < 2) {
        return {};
    }
    // The longest segment; the one segment of a straight connection.
    std::size_t best = 1;
    // Starting below zero lets the first segment win even when it has no length. Equal lengths
    // keep the earlier segment.
    long bestLength = -1;
    for (std::size_t i = 1; i < p.size(); ++i) {
        // The length is the sum of both distances, not the straight one: a segment of (20, 20)
        // counts 40 and beats a level one of 30. Widening to long keeps the sums of 16-bit
        // differences in range.
        const long length =
            std::abs(long{p[i].x} - p[i - 1].x) + std::abs(long{p[i].y} - p[i - 1].y);
        if (length > bestLength) {
            best = i;
            bestLength = length;
        }
    }
    const QFontMetrics fm(font);
    int width = 0;
    for (const std::string& line : lines) {
        // Names are read as Latin-1 here and in drawLabel; the two must match, or the measured
        // width would not fit the drawn text.
        width = std::max(width, fm.horizontalAdvance(QString::fromLatin1(line.c_str())));
    }
    const int height = fm.lineSpacing() * static_cast<int>(lines.size());
    const Point a = p[best - 1], b = p[best];
    const int midX = (a.x + b.x) / 2, midY = (a.y + b.y) / 2;
    // A segment more level than steep, or at exactly 45 degrees, has its label above the middle; a
    // steeper one has it to the right, so the text stays off the line.
    const bool above = std::abs(a.x - b.x) >= std::abs(a.y - b.y);
    QRect r = above ? QRect(midX - width / 2, midY - labelGap - height, width + 1, height)
                    : QRect(midX + labelGap, midY - height / 2, width + 1, height);  // right
    // Beside a short segment the text would run over the discs at its ends; a radius further
    // from the line clears discs that sit on it.
    for (const State* s : {connection.fromState, connection.toState}) {
        if (!s) {
            continue;  // a damaged file's connection
        }
        const QRect disc(s->x - State::radius, s->y - State::radius, 2 * State::radius + 1,
                         2 * State::radius + 1);
        if (r.intersects(disc)) {
            // The label moves away from the line on the side it already is. Returning here limits
            // this to one shift, even when it meets both discs.
            return r.translated(above ? 0 : State::radius, above ? -State::radius : 0);
        }
    }
    return r;
}

int DiagramPainter::connectionReach() const {
    // The back corners of a head lie hypot(10, 4), about 10.8 units, from its tip, so 11 units
    // cover it in any direction.
    return options.arrowheads ? static_cast<int>(headLength) + 1 : markerHalf;
}

QRect DiagramPainter::labelBounds(const Connection& connection) const {
    return options.transitionLabels ? labelRect(connection, labelLines(connection)) : QRect();
}

QRect DiagramPainter::connectionBounds(const Connection& connection) const {
    // pointsBox reads the first point, so a connection without points has to leave before it.
    if (connection.points.empty()) {
        return {};
    }
    const int reach = connectionReach();
    QRect r = pointsBox(connection.points).adjusted(-reach, -reach, reach, reach);
    if (options.transitionLabels) {
        r = r.united(labelBounds(connection));
    }
    return r;
}

QRect DiagramPainter::bounds() const {
    // The null rectangle adds nothing to a union, so elements without a box do not pull the result
    // towards the origin.
    QRect r;
    for (const auto& s : model.states) {
        r = r.united(stateBounds(*s));
    }
    for (const auto& c : model.connections) {
        r = r.united(connectionBounds(*c));
    }
    return r;
}

// --- Drawing -------------------------------------------------------------------------------

template <class Each>
void DiagramPainter::drawAll(QPainter& painter, Each each) const {
    // Together with the restore below, this gives the caller its hints, transform and font back.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, options.smooth);
    painter.setRenderHint(QPainter::TextAntialiasing, options.smooth);
    if (options.smooth) {
        // Antialiased, a one-pixel line on a pixel's edge smears over two pixels at half the
        // colour: black lines turn grey and the markers pale. Half a device pixel puts the
        // lines of whole units on pixel centres at the whole zoom factors.
        const double half = 0.5 / painter.device()->devicePixelRatio();
        // Multiplied from the right, the shift applies after the zoom and stays half a device
        // pixel. A plain translate would be scaled with the drawing. At a device pixel ratio of 2
        // it is 0.25.
        painter.setTransform(painter.transform() * QTransform::fromTranslate(half, half));
    }
    painter.setFont(font);
    each();
    painter.restore();
}

void DiagramPainter::paint(QPainter& painter, const QRect& exposed) const {
    drawAll(painter, [&] {
        // States come first, so that lines and the filled markers of connections lie on top of the
        // discs.
        for (const auto& s : model.states) {
            drawState(painter, *s, exposed);
        }
        for (const auto& c : model.connections) {
            drawConnection(painter, *c, exposed);
        }
    });
}

void DiagramPainter::paint(QPainter& painter, const QRect& exposed,
                           const std::vector<int>& statePositions,
                           const std::vector<int>& connectionPositions) const {
    drawAll(painter, [&] {
        // Positions are used unchecked, so they must come from an index built on the model as it
        // is now.
        for (int i : statePositions) {
            drawState(painter, *model.states[static_cast<std::size_t>(i)], exposed);
        }
        for (int i : connectionPositions) {
            drawConnection(painter, *model.connections[static_cast<std::size_t>(i)], exposed);
        }
    });
}

void DiagramPainter::paintFitted(QPainter& painter, const QRectF& target, double maxScale) const {
    // Filled before the test for an empty diagram, so that one still gets its background.
    painter.fillRect(target, colours.background);
    const QRect box = bounds();
    if (box.isEmpty()) {
        return;
    }
    const QRectF framed =
        QRectF(box).adjusted(-pictureMargin, -pictureMargin, pictureMargin, pictureMargin);
    // The smallest factor wins and serves both axes, which keeps the proportions. A box of 160 by
    // 60 is framed to 200 by 100; in a target of 400 by 400 with maxScale 4 the factors are 4, 2
    // and 4, so the scale is 2.
    const double s =
        std::min({maxScale, target.width() / framed.width(), target.height() / framed.height()});
    painter.save();
    // The last call applies to the points first: the framed centre moves to the origin, is scaled
    // there, and then goes to the centre of the target.
    painter.translate(target.center());
    painter.scale(s, s);
    painter.translate(-framed.center());
    // toAlignedRect rounds outwards, so no element at the edge is skipped.
    paint(painter, framed.toAlignedRect());
    painter.restore();
}

void DiagramPainter::drawState(QPainter& painter, const State& s, const QRect& exposed) const {
    if (!stateBounds(s).intersects(exposed)) {
        return;
    }
    // A pen of width 0 is cosmetic: it stays one pixel wide at every zoom.
    painter.setPen(QPen(states, 0));
    painter.setBrush(Qt::NoBrush);
    const QRect circle(s.x - State::radius, s.y - State::radius, 2 * State::radius,
                       2 * State::radius);
    painter.drawEllipse(circle);
    if (options.smooth) {
        painter.drawText(circle, Qt::AlignCenter | Qt::TextDontClip, QString::number(s.stateId));
    } else {
        // drawText takes the baseline, so the ascent is added to get from the top of the number's
        // box to it.
        painter.drawText(QPoint(s.x - labelOffset, s.y - labelOffset + measures().ascent),
                         QString::number(s.stateId));
    }
}

void DiagramPainter::drawConnection(QPainter& painter, const Connection& connection,
                                    const QRect& exposed) const {
    const PointList& points = connection.points;
    if (points.empty() || !connectionBounds(connection).intersects(exposed)) {
        return;
    }
    if (points.size() > 1) {
        // Up to 64 points fit without a heap allocation; longer lines still work.
        QVarLengthArray<QPoint, 64> line;
        for (const Point& p : points) {
            line.append(QPoint(p.x, p.y));
        }
        painter.setPen(QPen(colours.lines, 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(line.constData(), static_cast<int>(line.size()));
        if (options.arrowheads) {
            drawArrowhead(painter, connection);
        }
        if (options.transitionLabels) {
            drawLabel(painter, connection);
        }
    }
    // The markers are filled with the background to hide the line under them, so they have to
    // follow it. The end marker comes last and covers the start marker where both points are the
    // same, as with a single point.
    painter.setBrush(colours.background);
    painter.setPen(QPen(starts, 0));
    painter.drawRect(points.front().x - markerHalf, points.front().y - markerHalf, 2 * markerHalf,
                     2 * markerHalf);
    painter.setPen(QPen(ends, 0));
    painter.drawRect(points.back().x - markerHalf, points.back().y - markerHalf, 2 * markerHalf,
                     2 * markerHalf);
}

void DiagramPainter::drawArrowhead(QPainter& painter, const Connection& connection) const {
    const PointList& p = connection.points;
    const Point tip = p.back();
    // The direction of the last segment that has a length.
    std::size_t i = p.size() - 1;
    // Repeated end points have no direction. For (0, 0), (10, 0), (10, 0) the loop goes from 2 to
    // 1 and the direction is taken from the first point.
    while (i > 0 && p[i - 1] == tip) {
        --i;
    }
    // All points are the same; the length would be 0 and the division below would fail to give a
    // direction.
    if (i == 0) {
        return;
    }
    const double dx = tip.x - p[i - 1].x, dy = tip.y - p[i - 1].y;
    const double length = std::hypot(dx, dy);
    const double ux = dx / length, uy = dy / length;
    const QPointF t(tip.x, tip.y);
    const QPointF base = t - QPointF(ux, uy) * headLength;
    // The unit direction turned by a right angle. A tip at (50, 0) reached from (20, 0) has its
    // base at (40, 0) and its corners at (40, 4) and (40, -4).
    const QPointF side(-uy * headHalfWidth, ux * headHalfWidth);
    const QPolygonF head({t, base + side, base - side});
    painter.setPen(QPen(colours.lines, 0));
    painter.setBrush(colours.lines);
    painter.drawPolygon(head);
    painter.setBrush(Qt::NoBrush);
}

void DiagramPainter::drawLabel(QPainter& painter, const Connection& connection) const {
    // m11 is the horizontal scale, which is the zoom as long as the painter is not rotated. A font
    // of 12 pixels at zoom 0.5 counts as 6. The default limit of 0 keeps every label.
    if (measures().fontPixels * painter.transform().m11() < smallestLabel) {
        return;
    }
    const std::vector<std::string> lines = labelLines(connection);
    const QRect box = labelRect(connection, lines);
    if (box.isEmpty()) {
        return;
    }
    const QFontMetrics fm(font);
    painter.setPen(colours.lines);
    // Baselines start one ascent below the top and step by lineSpacing, the same step labelRect
    // uses for the height, so the rows fill the box exactly.
    int y = box.top() + fm.ascent();
    for (const std::string& text : lines) {
        painter.drawText(QPoint(box.left(), y), QString::fromLatin1(text.c_str()));
        y += fm.lineSpacing();
    }
}
