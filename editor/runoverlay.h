#pragma once
// What a replayed run shows over the diagram: the states and the connection of the selected
// firing, and what never fired, faded. By position in the edited diagram's lists; the canvas
// only draws it (positions beyond the lists are passed over) and never stores it in the model.

#include <vector>

struct RunOverlay {
    std::vector<int> highlightedStates;  // the state before and after the firing
    int highlightedConnection = -1;      // the connection that fired, -1 for none
    std::vector<char> fadedStates;       // per state: 1 when it never fired in the run
    std::vector<char> fadedConnections;  // per connection: 1 when none of its transitions fired

    bool operator==(const RunOverlay&) const = default;
    bool empty() const {
        return highlightedStates.empty() && highlightedConnection < 0 && fadedStates.empty() &&
               fadedConnections.empty();
    }
};
