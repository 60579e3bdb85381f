#pragma once
// The text output of a run read back, line by line, in the grammar of docs/simulation.md
// ("STEP  IC(ID)  what happened"). A line that does not follow it (an IC manager of another
// make) is kept as plain text. Instances get their type from their final-state lines.

#include <string>
#include <string_view>
#include <vector>

namespace tarvel::sim {

enum class RunLineKind { Text, Fire, Event, Final, Never, Error };

struct RunLine {
    std::string text;  // the line as written
    RunLineKind kind = RunLineKind::Text;
    int step = 0;
    std::string ic;
    long long id = 0;
    std::string type;     // the instance's type, from its final line (empty when unknown)
    int from = 0;         // Fire
    int to = 0;           // Fire
    std::string message;  // Fire
    int transition = 0;   // Fire: the place in the listing, from 1
};

struct RunTrace {
    std::vector<RunLine> lines;

    void parse(std::string_view text);
    bool anyParsed() const;
};

}  // namespace tarvel::sim
