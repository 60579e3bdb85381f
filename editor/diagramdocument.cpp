/*
 * Turns edits of the diagram into steps of an undo stack and reports each change through the
 * changed signal. For states and connections, a method builds an apply and a revert action from
 * positions and values and pushes them; the push itself carries out the edit. Transition edits
 * change the list at once inside a session, and the session's end pushes one step made of the list
 * before and after. Because the stack undoes and redoes in strict order, a position noted by a
 * step is right again whenever its action runs. The modified flag is derived from the stack's
 * clean state and from changes of an open session that are not on the stack yet.
 */
#include "editor/diagramdocument.h"

#include <algorithm>
#include <limits>

#include "editor/diagramstep.h"
#include "model/hooks.h"
#include "model/limits.h"
#include "model/objectpool.h"
#include "render/diagrampainter.h"

namespace {

// Positions in the diagram's lists are 16-bit.
constexpr std::size_t maxCount = tarvel::max16;

// Compares addresses, not contents. A null element gives -1 even if the search should meet an
// empty slot.
template <class T>
int16_t positionOf(const std::vector<std::unique_ptr<T>>& list, const T* element) {
    auto it = std::find_if(list.begin(), list.end(),
                           [element](const std::unique_ptr<T>& e) { return e.get() == element; });
    return element && it != list.end() ? static_cast<int16_t>(it - list.begin()) : int16_t{-1};
}

// What a removal took out of the diagram, kept by its step until the removal is undone.
struct Removed {
    std::unique_ptr<State> state;
    std::vector<std::pair<int16_t, std::unique_ptr<Connection>>> connections;  // ascending
};

QString number(int v) {
    return QString::number(v);
}

}  // namespace

DiagramDocument::DiagramDocument() : diagram(std::make_unique<IctModel>()) {
    // Written when the stack moves or reaches the saved step, never when nothing changed.
    connect(&steps, &QUndoStack::cleanChanged, this, &DiagramDocument::updateFlag);
    connect(&steps, &QUndoStack::indexChanged, this, &DiagramDocument::updateFlag);
}

DiagramDocument::~DiagramDocument() {
    // The steps hold actions on this document: they go before it, telling no one (the window
    // that follows the stack may be half destroyed).
    steps.blockSignals(true);
    steps.clear();
}

// The address is kept, so the flag must stay valid as long as the document updates it. Its value
// is left alone here; the next updateFlag brings it in line.
void DiagramDocument::useModifiedFlag(int16_t& flag) {
    modified = &flag;
}

void DiagramDocument::markSaved() {
    steps.setClean();
    // setClean signals nothing when the stack is clean already; the direct call still corrects a
    // flag that differs, such as one just handed to useModifiedFlag.
    updateFlag();
}

void DiagramDocument::markSavedKeepingFlag() {
    // Without a clean step isClean is false at each position, so undo and redo leave the flag at 1
    // until markSaved or an emptied stack sets a clean step again.
    steps.resetClean();
    updateFlag();
}

void DiagramDocument::updateFlag() {
    // A session's edits reach the stack when it ends. After one Add in the dialog on a saved
    // diagram the stack is still clean, and sessionChanged alone makes this 1.
    const int16_t now = steps.isClean() && !sessionChanged ? 0 : 1;
    // Several paths lead here for one edit, both stack signals and push among them; the comparison
    // keeps modifiedChanged to real changes.
    if (*modified != now) {
        *modified = now;
        emit modifiedChanged();
    }
}

void DiagramDocument::push(DiagramStep* step) {
    // The stack takes ownership and calls the step's redo at once, which is why the edit methods
    // don't run apply themselves. A step merged into the one before is deleted in here, so don't
    // use the pointer afterwards.
    steps.push(step);
    updateFlag();
}

// Called after the lists have been changed, so a slot that reads the model finds what the notice
// describes. An area that covers something removed must therefore be taken beforehand.
void DiagramDocument::touched(DiagramChange::What what, int16_t index, const QRect& area) {
    emit changed(DiagramChange{what, index, area});
}

// Hands out a changeable state from a const method, since constness does not pass through the
// unique_ptr. The check makes a bad position an internal error instead of a stray access.
State& DiagramDocument::stateAt(int16_t index) const {
    TVL_CHECK(index >= 0 && static_cast<std::size_t>(index) < diagram->states.size());
    return *diagram->states[index];
}

Connection& DiagramDocument::connectionAt(int16_t index) const {
    TVL_CHECK(index >= 0 && static_cast<std::size_t>(index) < diagram->connections.size());
    return *diagram->connections[index];
}

int16_t DiagramDocument::indexOf(const State* state) const {
    return positionOf(diagram->states, state);
}

int16_t DiagramDocument::indexOf(const Connection* connection) const {
    return positionOf(diagram->connections, connection);
}

QString DiagramDocument::stateIds(const Connection& connection) const {
    auto id = [](const State* s) { return s ? number(s->stateId) : QStringLiteral("?"); };
    return id(connection.fromState) + QStringLiteral(" -> ") + id(connection.toState);
}

QRect DiagramDocument::stateArea(const State& state) {
    constexpr int r = State::radius;
    // QRect counts both edges: x - r to x + r are 2 * r + 1 units.
    return QRect(state.x - r, state.y - r, 2 * r + 1, 2 * r + 1);
}

QRect DiagramDocument::connectionArea(const Connection& connection) {
    return pointsArea(connection.points);
}

QRect DiagramDocument::pointsArea(std::span<const Point> points) {
    // Without this return the marker margin would make a real area out of no points. The null
    // rectangle is ignored by united, so callers can combine it freely.
    if (points.empty()) {
        return {};
    }
    constexpr int h = Connection::markerHalf;
    return pointsBox(points).adjusted(-h, -h, h, h);
}

// --- Edits ---------------------------------------------------------------------------------
// Each step's actions keep what they took out (a removed state with its connections) and put
// the same objects back at the same positions, so that pointers between them stay valid and a
// save after any undo and redo gives the bytes of the diagram reached directly.

int16_t DiagramDocument::addState(int16_t stateId, Point at) {
    // Tested before the append, so that the new position, equal to the present size, fits in 16
    // bits.
    TVL_CHECK(diagram->states.size() < maxCount);
    const auto index = static_cast<int16_t>(diagram->states.size());
    // Both actions share this holder: the state moves from it into the diagram and back, owned by
    // one side at a time. It is the same object after each redo, so connections that point to it
    // stay valid. A shared_ptr is used because a lambda that captures a unique_ptr cannot be
    // copied.
    auto kept = std::make_shared<Removed>();
    kept->state = std::make_unique<State>(stateId, at.x, at.y);
    auto apply = [this, index, kept] {
        auto& list = diagram->states;
        list.insert(list.begin() + index, std::move(kept->state));
        touched(DiagramChange::What::StateAdded, index, stateArea(*list[index]));
    };
    auto revert = [this, index, kept] {
        // Measured first, because the next line leaves the slot empty.
        const QRect area = stateArea(stateAt(index));
        kept->state = std::move(diagram->states[index]);
        diagram->states.erase(diagram->states.begin() + index);
        touched(DiagramChange::What::StateRemoved, index, area);
    };
    push(new DiagramStep(QStringLiteral("Add State"), apply, revert));
    return index;
}

void DiagramDocument::removeState(int16_t index) {
    auto kept = std::make_shared<Removed>();
    auto apply = [this, index, kept] {
        State* doomed = &stateAt(index);
        QRect area = stateArea(*doomed);
        auto& connections = diagram->connections;
        for (std::size_t i = 0; i < connections.size(); ++i) {
            if (touches(*connections[i], *doomed)) {
                area = area.united(connectionArea(*connections[i]));
                // This pass notes positions and leaves the owner null; moving connections out here
                // would disturb the indices still being walked. Redo collects the list afresh,
                // relying on revert to have emptied it.
                kept->connections.emplace_back(static_cast<int16_t>(i), nullptr);
            }
        }
        // From the back, so that the positions noted stay those of the diagram as it was.
        for (auto it = kept->connections.rbegin(); it != kept->connections.rend(); ++it) {
            // With connections 1 and 3 of five doomed, 3 goes first and then 1. The other way
            // round, erasing 1 would shift 3 to position 2 and the wrong one would be taken.
            it->second = std::move(connections[it->first]);
            connections.erase(connections.begin() + it->first);
        }
        kept->state = std::move(diagram->states[index]);
        diagram->states.erase(diagram->states.begin() + index);
        touched(DiagramChange::What::StateRemoved, index, area);
    };
    auto revert = [this, index, kept] {
        auto& states = diagram->states;
        // The state returns before its connections, so a connection that is back in the list has
        // its state in the diagram when the notice goes out.
        states.insert(states.begin() + index, std::move(kept->state));
        touched(DiagramChange::What::StateAdded, index, stateArea(*states[index]));
        // Ascending order rebuilds the old positions: with 1 and 3 missing from five, inserting at
        // 1 makes four, and inserting at 3 then lands between the old 2 and 4.
        for (auto& [position, connection] : kept->connections) {
            // Taken before the insert moves the connection out of the holder and leaves a null
            // pointer.
            const QRect area = connectionArea(*connection);
            diagram->connections.insert(diagram->connections.begin() + position,
                                        std::move(connection));
            touched(DiagramChange::What::ConnectionAdded, position, area);
        }
        // The next redo appends to this list; leftover entries would make it remove connections
        // twice.
        kept->connections.clear();
    };
    // The name is built before push runs apply, while the state is still in the list; stateAt also
    // checks the index at this point.
    push(new DiagramStep(QStringLiteral("Delete State ") + number(stateAt(index).stateId), apply,
                         revert));
}

int16_t DiagramDocument::addConnection(int16_t fromIndex, int16_t toIndex, PointList points) {
    TVL_CHECK(!points.empty());
    TVL_CHECK(diagram->connections.size() < maxCount);
    // Plain pointers can be stored in the connection because removed states are kept by their
    // steps and put back as the same objects.
    State* from = &stateAt(fromIndex);
    State* to = &stateAt(toIndex);
    auto made = std::make_unique<Connection>(points.front().x, points.front().y, points.back().x,
                                             points.back().y, fromIndex, toIndex, from, to);
    // Moved only now, since the constructor call above still reads the first and last point.
    made->points = std::move(points);
    const auto index = static_cast<int16_t>(diagram->connections.size());
    // Built here because made gives up the connection on the next line.
    const QString name = QStringLiteral("Connect ") + stateIds(*made);
    auto kept = std::make_shared<std::unique_ptr<Connection>>(std::move(made));
    auto apply = [this, index, kept] {
        auto& list = diagram->connections;
        const QRect area = connectionArea(**kept);
        list.insert(list.begin() + index, std::move(*kept));
        touched(DiagramChange::What::ConnectionAdded, index, area);
    };
    auto revert = [this, index, kept] {
        auto& list = diagram->connections;
        const QRect area = connectionArea(*list[index]);
        *kept = std::move(list[index]);
        list.erase(list.begin() + index);
        touched(DiagramChange::What::ConnectionRemoved, index, area);
    };
    push(new DiagramStep(name, apply, revert));
    return index;
}

void DiagramDocument::removeConnection(int16_t index) {
    // Empty until apply runs: the step owns the connection while it is deleted, and the diagram
    // owns it otherwise.
    auto kept = std::make_shared<std::unique_ptr<Connection>>();
    auto apply = [this, index, kept] {
        auto& list = diagram->connections;
        const QRect area = connectionArea(*list[index]);
        *kept = std::move(list[index]);  // kept with its transitions for an undo
        list.erase(list.begin() + index);
        touched(DiagramChange::What::ConnectionRemoved, index, area);
    };
    auto revert = [this, index, kept] {
        auto& list = diagram->connections;
        const QRect area = connectionArea(**kept);
        list.insert(list.begin() + index, std::move(*kept));
        touched(DiagramChange::What::ConnectionAdded, index, area);
    };
    // connectionAt checks the index while the name is built, before push runs apply, which indexes
    // the list without a check of its own.
    push(new DiagramStep(QStringLiteral("Delete Link ") + stateIds(connectionAt(index)), apply,
                         revert));
}

bool DiagramDocument::setStateId(int16_t index, int16_t stateId) {
    const int16_t old = stateAt(index).stateId;
    if (old == stateId) {
        return false;
    }
    // Serves both directions, with the new id for redo and the old one for undo. It looks the
    // state up by position each time and holds no reference between runs.
    auto give = [this, index](int16_t id) {
        State& state = stateAt(index);
        state.stateId = id;
        touched(DiagramChange::What::StateIdChanged, index, stateArea(state));
    };
    push(new DiagramStep(
        QStringLiteral("State Id %1 -> %2").arg(old).arg(stateId),
        [give, stateId] { give(stateId); }, [give, old] { give(old); }));
    return true;
}

bool DiagramDocument::moveState(int16_t index, Offset offset, bool mergeKeyMoves) {
    const State& state = stateAt(index);
    // Cut before anything is computed from it, so that the casts to 16 bits below keep their
    // values. An offset cut down to nothing counts as no move.
    offset = limitOffset(*diagram, state, offset);
    if (offset.isZero()) {
        return false;
    }
    // Where everything is and goes, as values: the step sets them, either way.
    struct Place {
        Point state;
        std::vector<std::pair<int16_t, ConnectionGeometry>> connections;
    };
    // Both places are recorded as absolute values before the model changes. Undo sets the old
    // geometry again instead of moving by the opposite offset, so it need not be the inverse of a
    // calculation.
    Place before{{state.x, state.y}, {}};
    Place after{
        {static_cast<int16_t>(state.x + offset.dx), static_cast<int16_t>(state.y + offset.dy)}, {}};
    for (std::size_t i = 0; i < diagram->connections.size(); ++i) {
        const Connection& c = *diagram->connections[i];
        if (touches(c, state)) {
            before.connections.emplace_back(static_cast<int16_t>(i), geometryOf(c));
            after.connections.emplace_back(static_cast<int16_t>(i),
                                           movedGeometry(c, state, offset));
        }
    }
    auto place = [this, index](const Place& to) {
        State& s = stateAt(index);
        // The area grows by the state and each attached connection, both before and after the
        // change, so a repaint covers where they were as well as where they are.
        QRect area = stateArea(s);
        s.x = to.state.x;
        s.y = to.state.y;
        area = area.united(stateArea(s));
        for (const auto& [position, geometry] : to.connections) {
            Connection& c = connectionAt(position);
            area = area.united(connectionArea(c));
            applyGeometry(c, geometry);
            area = area.united(connectionArea(c));
        }
        touched(DiagramChange::What::StateMoved, index, area);
    };
    auto* step = new DiagramStep(
        QStringLiteral("Move State ") + number(state.stateId), [place, after] { place(after); },
        [place, before] { place(before); });
    if (mergeKeyMoves) {
        // Key moves that bring the state back where the first of them found it are no step.
        step->setMergeKey(index, [this, index, before] {
            // A state moved from x = 100 to 105 and back to 100 passes this test, but its
            // connections must match as well: their points may differ although the circle is back.
            const State& s = stateAt(index);
            if (s.x != before.state.x || s.y != before.state.y) {
                return false;
            }
            return std::all_of(
                before.connections.begin(), before.connections.end(),
                [this](const auto& c) { return geometryOf(connectionAt(c.first)) == c.second; });
        });
    }
    push(step);
    return true;
}

// --- Transitions ---------------------------------------------------------------------------

std::vector<OneTrans> DiagramDocument::transitionsOf(int16_t connection) const {
    // Copies by value, so the snapshot stays as it is while the list is edited.
    std::vector<OneTrans> copies;
    for (const auto& t : connectionAt(connection).transitions) {
        copies.push_back(*t);
    }
    return copies;
}

// Used by undo and redo of a session's step. Unlike states and connections, the transitions are
// made anew, so pointers or references to the old ones end here. The empty area says that nothing
// drawn changed.
void DiagramDocument::setTransitions(int16_t connection, const std::vector<OneTrans>& lists) {
    auto& list = connectionAt(connection).transitions;
    list.clear();
    for (const OneTrans& t : lists) {
        list.push_back(std::make_unique<OneTrans>(t));
    }
    touched(DiagramChange::What::TransitionsChanged, connection, {});
}

void DiagramDocument::beginTransitions(int16_t connection) {
    // Sessions do not nest: there is one snapshot, and a second begin would overwrite it.
    TVL_CHECK(!sessionConnection);
    sessionConnection = connection;
    sessionBefore = transitionsOf(connection);
    sessionChanged = false;
}

void DiagramDocument::endTransitions() {
    TVL_CHECK(sessionConnection.has_value());
    const int16_t connection = *sessionConnection;
    // Remembered because the session is closed before the push: updateFlag, called from there,
    // must judge by the stack alone.
    const bool changedMeanwhile = sessionChanged;
    sessionConnection.reset();
    sessionChanged = false;
    std::vector<OneTrans> after = transitionsOf(connection);
    // Compared by content: an Add followed by a Delete of the same entry leaves equal lists and no
    // step.
    if (after != sessionBefore) {
        auto* step = new DiagramStep(
            QStringLiteral("Transitions of ") + stateIds(connectionAt(connection)),
            [this, connection, after] { setTransitions(connection, after); },
            [this, connection, before = std::move(sessionBefore)] {
                setTransitions(connection, before);
            });
        // The list already holds the result, and push calls redo at once; the step must be told
        // before it is pushed.
        step->setAppliedAlready();
        push(step);
    } else if (changedMeanwhile) {
        updateFlag();  // back as it was: the flag says what the stack says
    }
    // Empties the snapshot in both cases, whether or not the step has taken its contents.
    sessionBefore.clear();
}

// Stands ahead of its callers because the auto return type must be deduced from the body before
// they use it.
template <class Edit>
auto DiagramDocument::onTransitions(int16_t connection, Edit edit) {
    // With no session open, the edit is wrapped in one of its own and so becomes one step. Inside
    // a dialog's session it just adds to that.
    const bool own = !sessionConnection;
    if (own) {
        beginTransitions(connection);
    }
    // An open session has a snapshot of one connection; an edit of another would be missing from
    // its step.
    TVL_CHECK(*sessionConnection == connection);
    const auto answer = edit(connectionAt(connection));
    if (own) {
        endTransitions();
    } else if (sessionChanged) {
        // The step comes when the session ends, but the flag has to show the change now.
        updateFlag();
    }
    return answer;
}

int16_t DiagramDocument::appendTransition(int16_t connection) {
    return onTransitions(connection, [this, connection](Connection& c) {
        TVL_CHECK(c.transitions.size() < maxCount);
        c.transitions.push_back(std::make_unique<OneTrans>());
        sessionChanged = true;
        touched(DiagramChange::What::TransitionsChanged, connection, {});
        return static_cast<int16_t>(c.transitions.size() - 1);
    });
}

void DiagramDocument::removeTransition(int16_t connection, int16_t transition) {
    onTransitions(connection, [this, connection, transition](Connection& c) {
        TVL_CHECK(transition >= 0 && static_cast<std::size_t>(transition) < c.transitions.size());
        // Later transitions move down by one: after removing 1 of three, the former 2 is at 1.
        c.transitions.erase(c.transitions.begin() + transition);
        sessionChanged = true;
        touched(DiagramChange::What::TransitionsChanged, connection, {});
        // onTransitions stores the edit's answer in a variable, so the edit cannot return void.
        return 0;
    });
}

bool DiagramDocument::replaceTransition(int16_t connection, int16_t transition,
                                        const OneTrans& lists) {
    return onTransitions(connection, [this, connection, transition, &lists](Connection& c) {
        TVL_CHECK(transition >= 0 && static_cast<std::size_t>(transition) < c.transitions.size());
        OneTrans& target = *c.transitions[transition];
        // Leaves sessionChanged and the listeners alone, so a session of its own ends without a
        // step.
        if (target == lists) {
            return false;
        }
        // Assigns into the existing object, which keeps its place and address.
        target = lists;
        sessionChanged = true;
        touched(DiagramChange::What::TransitionsChanged, connection, {});
        return true;
    });
}

// --- The file ------------------------------------------------------------------------------

void DiagramDocument::newDiagram(std::string fileName) {
    // The steps go first, since their actions refer to positions and objects of the diagram
    // emptied next. What they kept is freed as well before the pool gives memory back.
    steps.clear();
    diagram->removeAll();
    tarvel::ObjectPool::releaseUnused();  // the closed diagram's memory is not kept for nothing
    diagram->setFileName(std::move(fileName));
    markSaved();
    emit changed(DiagramChange{DiagramChange::What::Replaced, -1, {}});
}

int DiagramDocument::open(std::string fileName) {
    steps.clear();
    diagram->removeAll();  // a file that cannot be read leaves an empty diagram
    diagram->setFileName(std::move(fileName));
    const int loaded = diagram->loadFromFile();
    // The new diagram took what it needed of the closed one's memory; the rest goes back.
    tarvel::ObjectPool::releaseUnused();
    markSaved();
    // Sent whatever loadFromFile answered, because the former diagram is gone in either case. The
    // flag is settled by then, so listeners read its new value.
    emit changed(DiagramChange{DiagramChange::What::Replaced, -1, {}});
    return loaded;
}
