#pragma once
// The JSON form of a run: one object per line and event, with exactly the fields
// docs/simulation.md lists for it; texts are Latin-1 bytes written as UTF-8.

#include "project/simwriter.h"

namespace tarvel::sim {

class SimJsonWriter : public SimWriter {
public:
    using SimWriter::SimWriter;

    void event(const SimEvent& e) override;
};

// A JSON string literal of a Latin-1 text.
std::string jsonString(std::string_view text);

}  // namespace tarvel::sim
