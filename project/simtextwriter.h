#pragma once
// The text form of a run, one line per event, in the grammar docs/simulation.md fixes (the Run
// dock of the editor reads it back): "STEP  IC(ID)  what happened". After the final states come
// the states and transitions that never fired, then the error if there was one.

#include "project/simwriter.h"

namespace tarvel::sim {

class SimTextWriter : public SimWriter {
public:
    using SimWriter::SimWriter;

    void event(const SimEvent& e) override;
    bool finish(const SimProject* project, const std::vector<std::vector<char>>* fired) override;

private:
    std::string heldError;  // written last, after what never fired
};

}  // namespace tarvel::sim
