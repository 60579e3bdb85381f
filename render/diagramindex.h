#pragma once
// A uniform grid over what a diagram draws: each state by its drawn box, each connection by
// short pieces of its segments (so that a long diagonal does not fill every cell of its box)
// and by its label. A redraw of a small rectangle then visits only the elements near it, in
// the order a whole drawing visits them.
//
// The index keeps what each element looked like when it was indexed, so that after a change
// it can say which rectangles were drawn differently, including those of elements that are
// gone.

#include <QRect>
#include <cstdint>
#include <vector>

class Connection;
class DiagramPainter;
class IctModel;
class State;

class DiagramIndex {
public:
    // Indexes the model as painter draws it.
    void rebuild(const IctModel& model, const DiagramPainter& painter);
    // Indexes the model again and answers the diagram rectangles whose drawing changed since
    // the last indexing: where changed, added or removed elements were drawn and are drawn
    // now. The connection at relabelled (-1: none) counts as changed even where its geometry
    // is the same (its transitions, and so its label text, changed).
    std::vector<QRect> update(const IctModel& model, const DiagramPainter& painter,
                              int relabelled = -1);
    void clear();

    // Positions of the states and connections whose indexed pieces meet r, ascending.
    void query(const QRect& r, std::vector<int>& states, std::vector<int>& connections) const;

    // The drawn box of an indexed element, by position.
    QRect stateBounds(int position) const {
        return stateRecords[static_cast<std::size_t>(position)].bounds;
    }
    QRect connectionBounds(int position) const {
        return connectionRecords[static_cast<std::size_t>(position)].bounds;
    }
    std::size_t stateCount() const { return stateRecords.size(); }
    std::size_t connectionCount() const { return connectionRecords.size(); }

private:
    // What an element looked like when it was indexed; the pointer only identifies it and is
    // never followed (the element may be gone).
    struct StateRecord {
        const State* state = nullptr;
        QRect bounds;
        int16_t x = 0, y = 0, id = 0;
    };
    struct ConnectionRecord {
        const Connection* connection = nullptr;
        QRect bounds;
        std::uint64_t shape = 0;  // hash of its points
    };
    void index(const DiagramPainter& painter, const IctModel& model);
    int cellColumn(int x) const;
    int cellRow(int y) const;

    std::vector<StateRecord> stateRecords;
    std::vector<ConnectionRecord> connectionRecords;

    // Cells over area, row by row, in compressed form: the entries of cell k are
    // entries[cellStart[k] .. cellStart[k + 1]); an entry is 2 * position for a state and
    // 2 * position + 1 for a connection.
    QRect area;
    int cellSize = 32;
    int columns = 0;
    int rows = 0;
    std::vector<std::uint32_t> cellStart;
    std::vector<std::uint32_t> entries;
    // Which connections one query has taken already (a connection sits in many cells).
    mutable std::vector<std::uint32_t> seen;
    mutable std::uint32_t queryStamp = 0;
};
