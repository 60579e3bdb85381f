#pragma once
// The common part of the two output forms of a run: the bytes are gathered and written to the
// output file in large pieces, and a failed write is remembered (the run then ends in error,
// never in a cut file that looks complete).

#include <cstdio>
#include <string>
#include <vector>

#include "project/simevent.h"

namespace tarvel::sim {

class SimProject;

class SimWriter : public SimEventSink {
public:
    // file may be null: the bytes then stay in text() (for tests and the editor's tools).
    explicit SimWriter(std::FILE* file = nullptr) : file(file) {}

    // After the engine has finished: what follows the final events (the text form's lines of
    // what never fired, then the error). False when a write failed.
    virtual bool finish(const SimProject* project, const std::vector<std::vector<char>>* fired);

    const std::string& text() const { return out; }
    bool failed() const { return writeFailed; }

protected:
    void line(const std::string& text);
    bool flush();

    std::string out;

private:
    std::FILE* file;
    bool writeFailed = false;
};

}  // namespace tarvel::sim
