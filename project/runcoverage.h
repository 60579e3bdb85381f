#pragma once
// A replayed run laid over the edited diagram: which of its states and connections fired, how
// many of its transitions, and where a firing took place. The diagram's type is its file name's
// type name; a firing names its transition by its place in the listing, which the export
// writes connection by connection, so the place finds the connection while the diagram is as
// exported (else the connection between the two state ids with an input of that message).

#include <string>
#include <vector>

#include "project/runtrace.h"

class IctModel;

namespace tarvel::sim {

struct RunCoverage {
    std::string type;
    bool inRun = false;  // the run has an instance of the diagram's type
    int transitions = 0;
    int firedTransitions = 0;
    std::vector<char> firedStates;       // per state of the diagram
    std::vector<char> firedConnections;  // per connection of the diagram

    static RunCoverage of(const IctModel& model, const RunTrace& trace);
    // The connection a fire line of this type fired on, or -1.
    static int connectionOf(const IctModel& model, const RunLine& fire);
    // The positions of the states before and after a fire line.
    static std::vector<int> statesOf(const IctModel& model, const RunLine& fire);
    // Whether a line is about an instance of the diagram's type.
    bool concerns(const RunLine& line) const;
};

}  // namespace tarvel::sim
