/*
 * Lays a grid of cells over the drawn boxes of states and connections, so that a rectangle can be
 * answered with the elements near it. Both rebuild and update go through index, which replaces the
 * records and the grid together; update first moves the old records aside and compares them with
 * the new ones to list what must be redrawn. Answers are positions in the model's lists as they
 * stood at the last indexing, so a changed model has to be indexed again before the next query. A
 * query writes seen and queryStamp although it is const, so two queries on one index must not run
 * at the same time.
 */
#include "render/diagramindex.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "model/connection.h"
#include "model/ictmodel.h"
#include "model/state.h"
#include "render/diagrampainter.h"

namespace {

// At most this many cells a side, so that a diagram spread over the whole 16-bit range costs
// no more memory than a dense one.
constexpr int maxCellsPerSide = 256;
// Cells stay at 32 units up to a side of 256 * 32 = 8192 units; beyond that index makes them
// larger, up to 256 units for a side of 65536.
constexpr int minCellSize = 32;

// The hash depends on the order of the points. Each coordinate enters as 16 bits, so -1 counts as
// 65535 and its sign does not spread over the upper bits.
std::uint64_t shapeOf(const Connection& c) {
    std::uint64_t h = 1469598103934665603ull;
    for (const Point& p : c.points) {
        for (int v : {int{p.x}, int{p.y}}) {
            h = (h ^ static_cast<std::uint16_t>(v)) * 1099511628211ull;
        }
    }
    return h ^ c.points.size();
}

// A segment cut into pieces whose boxes stay close to it, each widened by reach.
template <class Out>
void segmentPieces(Point a, Point b, int reach, int pieceSize, Out out) {
    const int dx = b.x - a.x, dy = b.y - a.y;
    // The shorter side decides the number of pieces, because a level or upright segment already
    // has a thin box. With pieceSize 32, a segment from (0, 0) to (100, 100) gives (100 + 31) / 32
    // = 4 pieces, while one to (100, 0) gives 0, raised to 1.
    const int minor = std::min(std::abs(dx), std::abs(dy));
    const int n = std::max(1, (minor + pieceSize - 1) / pieceSize);
    for (int k = 0; k < n; ++k) {
        // Multiplying before dividing makes each piece start exactly where the one before ended,
        // and the last end exactly on b.
        const int x0 = a.x + dx * k / n, x1 = a.x + dx * (k + 1) / n;
        const int y0 = a.y + dy * k / n, y1 = a.y + dy * (k + 1) / n;
        // The cut points are truncated to whole units and can lie slightly off the true line; the
        // one unit beyond reach covers that.
        out(QRect(QPoint(std::min(x0, x1), std::min(y0, y1)),
                  QPoint(std::max(x0, x1), std::max(y0, y1)))
                .adjusted(-reach - 1, -reach - 1, reach + 1, reach + 1));
    }
}

// Hands report the boxes of every record of before and now that differ: changed, added or
// removed. Most elements keep their position or move one place up after a removal, so those
// are tried before a lookup.
template <class Record, class Key, class Report, class Same>
void compare(const std::vector<Record>& before, const std::vector<Record>& now, Key key,
             Report report, Same same) {
    // Filled at the first failed guess, so an unchanged list costs no hashing.
    std::unordered_map<const void*, std::size_t> where;
    std::vector<bool> kept(before.size(), false);
    auto find = [&](const void* element, std::size_t i) -> std::ptrdiff_t {
        // After the element at position 3 is removed, the one now at 3 was at 4, which the second
        // guess finds. Insertions and larger moves fall through to the map.
        for (std::size_t guess : {i, i + 1}) {
            if (guess < before.size() && before[guess].*key == element) {
                return static_cast<std::ptrdiff_t>(guess);
            }
        }
        if (where.empty()) {
            where.reserve(before.size());
            for (std::size_t k = 0; k < before.size(); ++k) {
                where.emplace(before[k].*key, k);
            }
        }
        auto it = where.find(element);
        return it == where.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
    };
    for (std::size_t i = 0; i < now.size(); ++i) {
        const std::ptrdiff_t was = find(now[i].*key, i);
        if (was < 0) {
            // An empty rectangle stands for "not drawn": before for an added element, after for a
            // removed one.
            report(QRect(), now[i].bounds);
            continue;
        }
        const Record& old = before[static_cast<std::size_t>(was)];
        kept[static_cast<std::size_t>(was)] = true;
        if (!same(old, now[i])) {
            report(old.bounds, now[i].bounds);
        }
    }
    for (std::size_t k = 0; k < before.size(); ++k) {
        // An old record that no new one claimed belongs to a removed element; its old box still
        // has to be repainted.
        if (!kept[k]) {
            report(before[k].bounds, QRect());
        }
    }
}

}  // namespace

void DiagramIndex::clear() {
    stateRecords.clear();
    connectionRecords.clear();
    area = {};
    columns = rows = 0;
    cellStart.clear();
    entries.clear();
    seen.clear();
}

void DiagramIndex::rebuild(const IctModel& model, const DiagramPainter& painter) {
    index(painter, model);
}

int DiagramIndex::cellColumn(int x) const {
    // Needs columns to be at least 1, since clamp requires an ordered range. Pieces are widened by
    // one unit more than the bounds that make up area, so they can stick out of it; clamping puts
    // them in the edge cells.
    return std::clamp((x - area.left()) / cellSize, 0, columns - 1);
}

int DiagramIndex::cellRow(int y) const {
    return std::clamp((y - area.top()) / cellSize, 0, rows - 1);
}

void DiagramIndex::index(const DiagramPainter& painter, const IctModel& model) {
    stateRecords.clear();
    connectionRecords.clear();
    stateRecords.reserve(model.states.size());
    connectionRecords.reserve(model.connections.size());
    area = {};
    // Every element gets a record, even one with an empty box, so that a record's position is also
    // its position in the model.
    for (const auto& s : model.states) {
        stateRecords.push_back({s.get(), painter.stateBounds(*s), s->x, s->y, s->stateId});
        area = area.united(stateRecords.back().bounds);
    }
    for (const auto& c : model.connections) {
        connectionRecords.push_back({c.get(), painter.connectionBounds(*c), shapeOf(*c)});
        area = area.united(connectionRecords.back().bounds);
    }
    cellStart.clear();
    entries.clear();
    seen.assign(connectionRecords.size(), 0);
    // The first query raises the stamp to 1, so the zeros in seen mean "not taken".
    queryStamp = 0;
    if (area.isEmpty()) {
        columns = rows = 0;
        return;
    }
    // Rounded up so that the longer side fits into 256 cells: 10000 units give (10000 + 255) / 256
    // = 40 units a cell and 250 cells.
    cellSize = std::max(minCellSize, (std::max(area.width(), area.height()) + maxCellsPerSide - 1) /
                                         maxCellsPerSide);
    columns = (area.width() + cellSize - 1) / cellSize;
    rows = (area.height() + cellSize - 1) / cellSize;

    // Every piece with its entry, then counted into cells and laid out cell by cell.
    std::vector<std::pair<std::uint32_t, QRect>> pieces;
    pieces.reserve(stateRecords.size() + 4 * connectionRecords.size());
    for (std::size_t i = 0; i < stateRecords.size(); ++i) {
        pieces.emplace_back(static_cast<std::uint32_t>(2 * i), stateRecords[i].bounds);
    }
    const int reach = painter.connectionReach();
    for (std::size_t i = 0; i < model.connections.size(); ++i) {
        const Connection& c = *model.connections[i];
        const auto entry = static_cast<std::uint32_t>(2 * i + 1);
        auto add = [&](const QRect& r) { pieces.emplace_back(entry, r); };
        const PointList& p = c.points;
        if (p.empty()) {
            continue;
        }
        // A single point has no segment but its markers are drawn, so it is indexed as a segment
        // of no length.
        if (p.size() == 1) {
            segmentPieces(p[0], p[0], reach, cellSize, add);
        }
        for (std::size_t k = 1; k < p.size(); ++k) {
            segmentPieces(p[k - 1], p[k], reach, cellSize, add);
        }
        const QRect label = painter.labelBounds(c);
        if (!label.isEmpty()) {
            add(label);
        }
    }
    const auto cellCount = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    // Counts go one slot above their cell, so that the running sum turns them into starts: counts
    // 2, 0, 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
    cellStart.assign(cellCount + 1, 0);
    auto eachCell = [&](const QRect& r, auto&& f) {
        const int c0 = cellColumn(r.left()), c1 = cellColumn(r.right());
        const int r0 = cellRow(r.top()), r1 = cellRow(r.bottom());
        for (int row = r0; row <= r1; ++row) {
            for (int col = c0; col <= c1; ++col) {
                f(static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                  static_cast<std::size_t>(col));
            }
        }
    };
    for (const auto& [entry, box] : pieces) {
        eachCell(box, [&](std::size_t cell) { ++cellStart[cell + 1]; });
    }
    for (std::size_t k = 0; k < cellCount; ++k) {
        cellStart[k + 1] += cellStart[k];
    }
    entries.resize(cellStart[cellCount]);
    // The next free slot of each cell; the final total is left out because it belongs to no cell.
    std::vector<std::uint32_t> fill(cellStart.begin(), cellStart.end() - 1);
    for (const auto& [entry, box] : pieces) {
        eachCell(box, [&, e = entry](std::size_t cell) {
            // A connection's pieces in one cell follow each other: keep one entry.
            const std::uint32_t at = fill[cell];
            // The first test keeps the comparison inside this cell: without it, an empty cell
            // would look at its neighbour's last entry, or before the start of the array in cell
            // 0.
            if (at == cellStart[cell] || entries[at - 1] != e) {
                entries[fill[cell]++] = e;
            }
        });
    }
    // Close the gaps the kept-once entries left, cell by cell.
    std::uint32_t out = 0;
    // Entries move only towards the front, so none is overwritten before it is read. The old start
    // must be read before it is replaced; the old end comes from fill.
    for (std::size_t k = 0; k < cellCount; ++k) {
        const std::uint32_t from = cellStart[k], to = fill[k];
        cellStart[k] = out;
        for (std::uint32_t i = from; i < to; ++i) {
            entries[out++] = entries[i];
        }
    }
    cellStart[cellCount] = out;
    entries.resize(out);
}

std::vector<QRect> DiagramIndex::update(const IctModel& model, const DiagramPainter& painter,
                                        int relabelled) {
    // The old records have to be taken before index clears them. The list answered may hold
    // overlapping or repeated rectangles.
    std::vector<StateRecord> oldStates = std::move(stateRecords);
    std::vector<ConnectionRecord> oldConnections = std::move(connectionRecords);
    QRect oldRelabelled;
    // The same position is looked up in the old and the new records, so relabelled must mean the
    // same connection in both.
    if (relabelled >= 0 && static_cast<std::size_t>(relabelled) < oldConnections.size()) {
        oldRelabelled = oldConnections[static_cast<std::size_t>(relabelled)].bounds;
    }
    index(painter, model);

    std::vector<QRect> changed;
    auto both = [&changed](const QRect& before, const QRect& after) {
        if (!before.isEmpty()) {
            changed.push_back(before);
        }
        if (!after.isEmpty() && after != before) {
            changed.push_back(after);
        }
    };
    // Elements are matched by identity.
    compare(oldStates, stateRecords, &StateRecord::state, both,
            [](const StateRecord& a, const StateRecord& b) {
                // The box reserves room for the widest number, so a new id can leave bounds as
                // they were and has to be compared itself.
                return a.x == b.x && a.y == b.y && a.id == b.id && a.bounds == b.bounds;
            });
    compare(oldConnections, connectionRecords, &ConnectionRecord::connection, both,
            [](const ConnectionRecord& a, const ConnectionRecord& b) {
                // An inner point can move without changing the box; the hash of the points shows
                // that.
                return a.shape == b.shape && a.bounds == b.bounds;
            });
    if (relabelled >= 0 && static_cast<std::size_t>(relabelled) < connectionRecords.size()) {
        both(oldRelabelled, connectionRecords[static_cast<std::size_t>(relabelled)].bounds);
    }
    return changed;
}

void DiagramIndex::query(const QRect& r, std::vector<int>& states,
                         std::vector<int>& connections) const {
    states.clear();
    connections.clear();
    if (columns == 0 || !r.intersects(area)) {
        return;
    }
    // When the counter wraps to 0, stamps left by old queries could match new ones, so all are
    // wiped and counting restarts at 1.
    if (++queryStamp == 0) {
        std::fill(seen.begin(), seen.end(), 0);
        queryStamp = 1;
    }
    const QRect in = r.intersected(area);
    const int c0 = cellColumn(in.left()), c1 = cellColumn(in.right());
    const int r0 = cellRow(in.top()), r1 = cellRow(in.bottom());
    for (int row = r0; row <= r1; ++row) {
        for (int col = c0; col <= c1; ++col) {
            const std::size_t cell =
                static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                static_cast<std::size_t>(col);
            for (std::uint32_t k = cellStart[cell]; k < cellStart[cell + 1]; ++k) {
                const std::uint32_t e = entries[k];
                const std::uint32_t position = e / 2;
                if (e % 2 == 0) {
                    // A state sits in every cell its box meets: take it in the first of them.
                    const QRect& b = stateRecords[position].bounds;
                    // The box is cut to the query first, or a state starting left of or above the
                    // visited cells would be missed. With cells of 32 from 0, a box from 20 to 60
                    // and a query from 40, max gives 40 and so column 1, the first one visited.
                    if (b.intersects(r) && cellColumn(std::max(b.left(), in.left())) == col &&
                        cellRow(std::max(b.top(), in.top())) == row) {
                        states.push_back(static_cast<int>(position));
                    }
                } else if (seen[position] != queryStamp) {
                    // A shared cell is enough here, without a box test, so connections close to r
                    // but not meeting it can be answered too; drawConnection tests their bounds
                    // again.
                    seen[position] = queryStamp;
                    connections.push_back(static_cast<int>(position));
                }
            }
        }
    }
    // Cells are visited row by row, which mixes the positions; sorting brings back the model's
    // order, on which overlapping drawings depend.
    std::sort(states.begin(), states.end());
    std::sort(connections.begin(), connections.end());
}
