/*
 * Turns the events of a run into text lines, one per event, and adds a closing report. Events are
 * written as they come, except an error, whose text waits in heldError until the end. The closing
 * step reads the fired flags against the project's types to list the states and transitions that
 * were never used, then writes the held error. It has to come after the last event, because it
 * also flushes the buffer that the lines are gathered in.
 */
#include "project/simtextwriter.h"

#include <algorithm>

#include "project/simproject.h"
#include "project/simtext.h"

namespace tarvel::sim {
namespace {

// Gives the form "pump(3)" for the name "pump" and the id 3.
std::string named(std::string_view name, long long id) {
    std::string text(name);
    text += '(';
    text += decimal(id);
    text += ')';
    return text;
}

std::string receiverList(const SimEvent& e) {
    if (e.receivers.empty()) {
        return "nobody";
    }
    std::string text;
    for (const SimReceiver& r : e.receivers) {
        if (!text.empty()) {
            text += ", ";
        }
        text += named(r.name, r.id);
    }
    return text;
}

}  // namespace

void SimTextWriter::event(const SimEvent& e) {
    if (e.kind == SimEventKind::Error) {
        // A later error would replace this one, since a single text is held. The usual IC prefix
        // is left out: an error line has the step and the text.
        heldError = decimal(e.step) + "  error: " + std::string(e.text);
        return;
    }
    std::string text = decimal(e.step) + "  " + named(e.ic, e.id) + "  ";
    const std::string message(e.message);
    switch (e.kind) {
        case SimEventKind::Fire:
            text += decimal(e.from) + " -> " + decimal(e.to) + "  on " + message + " " +
                    fixed2(e.degree) + "  transition " + decimal(e.transition);
            break;
        case SimEventKind::Action:
            text += "action " + std::string(e.name) + " " +
                    (e.file.empty() ? "-" : std::string(e.file));
            if (!e.params.empty()) {
                text += " " + std::string(e.params);
            }
            break;
        case SimEventKind::Send: {
            text += "sends " + message;
            if (!e.parameter.empty()) {
                text += " " + std::string(e.parameter);
            }
            text += " " + fixed2(e.degree) + " to " + receiverList(e);
            // The code is plain from the receiver when it is that receiver's id.
            const bool plain =
                e.code && *e.code > 0 && e.receivers.size() == 1 && e.receivers[0].id == *e.code;
            // With code 7 and the one receiver B(7) the line ends "to B(7)". Code 0, a negative
            // code, several receivers or none add " by" and the code; a missing code adds " by
            // none".
            if (!plain) {
                text += " by " + (e.code ? decimal(*e.code) : std::string("none"));
            }
            break;
        }
        case SimEventKind::Undeliverable:
            text += "cannot deliver " + message;
            break;
        case SimEventKind::Ignore:
            text += "ignores " + message + " in state " + decimal(e.state);
            break;
        case SimEventKind::Wait:
            text += "waits with " + message + " in state " + decimal(e.state);
            break;
        case SimEventKind::Below:
            text += "on " + message + " " + fixed2(e.degree) + " below " + fixed2(e.threshold);
            break;
        case SimEventKind::Predicate:
            text += "on " + message + " false: " + std::string(e.predicate);
            break;
        case SimEventKind::Final:
            text += "final state " + decimal(e.state) + " of " + std::string(e.type);
            break;
        // Handled by the early return above; the case keeps the switch complete over the kinds.
        case SimEventKind::Error:
            break;
    }
    line(text);
}

bool SimTextWriter::finish(const SimProject* project, const std::vector<std::vector<char>>* fired) {
    // Both are null when the project did not load; then only the held error is left to write.
    if (project && fired) {
        for (std::size_t i = 0; i < project->types.size(); ++i) {
            const SimType& type = project->types[i];
            // The flags run parallel to project->types, with one flag per transition of the type.
            const std::vector<char>& flags = (*fired)[i];
            std::vector<int> firedStates;
            for (const SimTransition& t : type.transitions) {
                // Ordinals start at 1 and flags at 0: transition 1 is flags[0].
                if (flags[static_cast<std::size_t>(t.ordinal - 1)]) {
                    // A state counts as used when a fired transition leaves or enters it, so an
                    // initial state that no fired transition touches is listed as never used.
                    firedStates.push_back(t.from);
                    firedStates.push_back(t.to);
                }
            }
            // The binary search below needs sorted states; duplicates do no harm.
            std::sort(firedStates.begin(), firedStates.end());
            for (int state : type.states) {
                if (!std::binary_search(firedStates.begin(), firedStates.end(), state)) {
                    line("never  " + type.name + "  state " + decimal(state));
                }
            }
            for (const SimTransition& t : type.transitions) {
                if (flags[static_cast<std::size_t>(t.ordinal - 1)]) {
                    continue;
                }
                std::string text = "never  " + type.name + "  transition " + decimal(t.ordinal) +
                                   ": " + decimal(t.from) + " -> " + decimal(t.to);
                for (std::size_t k = 0; k < t.inputs.size(); ++k) {
                    // Two inputs A and B read " on A + B".
                    text += (k == 0 ? " on " : " + ") + project->messageName(t.inputs[k].message);
                }
                line(text);
            }
        }
    }
    if (!heldError.empty()) {
        line(heldError);
        heldError.clear();
    }
    // Comes last, because the base class writes out what the lines above have buffered.
    return SimWriter::finish(project, fired);
}

}  // namespace tarvel::sim
