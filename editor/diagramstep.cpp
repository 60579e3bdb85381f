#include "editor/diagramstep.h"

namespace {

// The one kind of step that merges; which steps merge is told by their keys.
constexpr int mergingSteps = 1;

}  // namespace

DiagramStep::DiagramStep(const QString& text, Action apply, Action revert)
    : QUndoCommand(text), apply(std::move(apply)), revert(std::move(revert)) {}

void DiagramStep::redo() {
    if (appliedAlready) {
        appliedAlready = false;
        return;
    }
    apply();
}

void DiagramStep::undo() {
    revert();
}

int DiagramStep::id() const {
    return mergeKey < 0 ? -1 : mergingSteps;
}

bool DiagramStep::mergeWith(const QUndoCommand* other) {
    const auto* newer = dynamic_cast<const DiagramStep*>(other);
    if (!newer || newer->mergeKey != mergeKey || mergeKey < 0) {
        return false;
    }
    apply = newer->apply;
    // The newer step was made already: the diagram is where the merged step takes it.
    setObsolete(backAtStart && backAtStart());
    return true;
}
