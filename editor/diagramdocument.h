#pragma once
// The one door to the edited diagram: owns the IctModel, makes every change to it through the
// operations below, is the only writer of the modified flag, and says after each change what
// changed and which part of the diagram it covers. The canvas repaints from that notice; the
// dialogs call the operations. Each operation names what it changes by positions in the
// model's lists and takes values, never pointers, so that an undo command can hold what it
// needs to do it again or take it back.
//
// Every change is one step of the undo stack, named for the Edit menu ("Add State"); undo
// restores exactly what was there, the same objects at the same positions. The modified flag
// follows the stack: it is clear exactly when the diagram is back at the step last saved. A
// transition dialog's session (its Adds, Deletes and the message dialogs' OKs) is one step.

#include <QObject>
#include <QRect>
#include <QUndoStack>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/ictmodel.h"
#include "model/point.h"
#include "model/statemove.h"

class DiagramStep;

// What one operation changed. area is in diagram units: the circles and markers involved (the
// canvas adds the labels it draws beside a state); empty when nothing drawn changed.
struct DiagramChange {
    enum class What : int16_t {
        StateAdded,          // index: the new state's position
        StateRemoved,        // index: where it was; its connections went with it
        StateIdChanged,      // index: the state's position
        ConnectionAdded,     // index: the new connection's position
        ConnectionRemoved,   // index: where it was
        TransitionsChanged,  // index: the connection whose transitions changed
        StateMoved,          // index: the state; area: where it and its connections were and are
        Replaced,            // the whole diagram: New, Open
    };
    What what = What::Replaced;
    int16_t index = -1;
    QRect area;
};

class DiagramDocument : public QObject {
    Q_OBJECT
public:
    DiagramDocument();
    ~DiagramDocument() override;

    // The diagram, for reading. Tests and benchmarks may build fixtures in it directly; the
    // program changes it only through the operations.
    IctModel& model() { return *diagram; }
    const IctModel& model() const { return *diagram; }

    // The modified flag lives where the application keeps it (its global); until this is
    // called, in the document itself.
    void useModifiedFlag(int16_t& flag);
    bool isModified() const { return *modified == 1; }
    // After a save, New or Open: nothing is unsaved; the step reached is the one on disk.
    void markSaved();
    // A save that leaves the flag set (Exit's Yes): the file holds the diagram as it is, so no
    // undo reaches a step known to be on disk any more.
    void markSavedKeepingFlag();

    // The steps, for the Edit menu's Undo and Redo. New and Open empty it.
    QUndoStack& undoStack() { return steps; }

    // --- Edits. Positions must be valid; each sets the flag when it changed something.
    // Appends a state; answers its position.
    int16_t addState(int16_t stateId, Point at);
    // Removes the state and every connection from or to it.
    void removeState(int16_t index);
    // Appends a connection from the state at fromIndex to the one at toIndex along points
    // (first and last point are its start and end); answers its position.
    int16_t addConnection(int16_t fromIndex, int16_t toIndex, PointList points);
    void removeConnection(int16_t index);
    // false (and no change) when the state has that id already.
    bool setStateId(int16_t index, int16_t stateId);
    // The connection's transition list, one element at a time (the transition dialog acts on
    // the diagram at once): an empty transition appended, answering its position; or one
    // removed.
    int16_t appendTransition(int16_t connection);
    void removeTransition(int16_t connection, int16_t transition);
    // Gives one transition the lists of lists; false (and no change) when they are equal.
    bool replaceTransition(int16_t connection, int16_t transition, const OneTrans& lists);
    // Moves the state by offset, taking the ends of its connections along (statemove.h); the
    // offset is cut at the 16-bit range. false (and no step) when nothing moves. mergeKeyMoves:
    // consecutive such moves of one state are one step (the arrow keys).
    bool moveState(int16_t index, Offset offset, bool mergeKeyMoves = false);

    // A transition dialog's session on one connection: what its transition operations change
    // in between is one step, "Transitions of 1 -> 2", pushed at the end if the list changed.
    void beginTransitions(int16_t connection);
    void endTransitions();

    // --- The file. None of these set the flag; the file commands decide about it.
    // Empties the diagram and names it (New), or empties it and reads the file (Open; the
    // model's answer, see IctModel::loadFromFile). Both leave the flag cleared.
    void newDiagram(std::string fileName);
    int open(std::string fileName);
    void setFileName(std::string fileName) { diagram->setFileName(std::move(fileName)); }
    int save() { return diagram->saveToFile(); }

    // Positions of the model's elements (-1 when absent), for callers that hold a hit test's
    // answer.
    int16_t indexOf(const State* state) const;
    int16_t indexOf(const Connection* connection) const;

    // The diagram area of one state's circle, and of one connection's line with its markers.
    static QRect stateArea(const State& state);
    static QRect connectionArea(const Connection& connection);
    static QRect pointsArea(std::span<const Point> points);

signals:
    void changed(const DiagramChange& change);
    // The modified flag went from 0 to 1 or back (the window title shows it).
    void modifiedChanged();

private:
    void touched(DiagramChange::What what, int16_t index, const QRect& area);
    void updateFlag();
    void push(DiagramStep* step);
    State& stateAt(int16_t index) const;
    Connection& connectionAt(int16_t index) const;
    // "1 -> 2": the ids of the connection's states ("?" for one a damaged file lacks).
    QString stateIds(const Connection& connection) const;
    // The transition operations: straight on the diagram inside a session, else as a session
    // of their own.
    template <class Edit>
    auto onTransitions(int16_t connection, Edit edit);
    void setTransitions(int16_t connection, const std::vector<OneTrans>& lists);
    std::vector<OneTrans> transitionsOf(int16_t connection) const;

    std::unique_ptr<IctModel> diagram;
    QUndoStack steps;
    int16_t ownFlag = 0;
    int16_t* modified = &ownFlag;
    // The open transition session: its connection and its list when it began.
    std::optional<int16_t> sessionConnection;
    std::vector<OneTrans> sessionBefore;
    bool sessionChanged = false;
};
