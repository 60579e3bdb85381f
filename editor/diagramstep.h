#pragma once
// One edit of the diagram as an undo step. The document makes it from two actions, one that
// makes the edit and one that takes it back; they hold positions and values, and what a removal
// took out of the diagram, never pointers into it that a later edit could free.

#include <QUndoCommand>
#include <functional>

class DiagramStep : public QUndoCommand {
public:
    using Action = std::function<void()>;

    // text: the step's name in the Edit menu ("Add State").
    DiagramStep(const QString& text, Action apply, Action revert);

    // Consecutive steps with the same key (not -1) merge into one: the first step's revert and
    // the last one's apply (the arrow-key moves of one state). atStart tells, after a merge,
    // whether the diagram is back where the first step found it: the merged step then changes
    // nothing and leaves the stack.
    void setMergeKey(int key, std::function<bool()> atStart = {}) {
        mergeKey = key;
        backAtStart = std::move(atStart);
    }
    // The edit was made already when the step is pushed (the transition dialog's session acts
    // on the diagram at once): the push does not apply it again.
    void setAppliedAlready() { appliedAlready = true; }

    void redo() override;
    void undo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    Action apply;
    Action revert;
    int mergeKey = -1;
    std::function<bool()> backAtStart;
    bool appliedAlready = false;
};
