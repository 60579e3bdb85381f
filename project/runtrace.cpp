#include "project/runtrace.h"

#include <map>

#include "project/simtext.h"
#include "project/textfile.h"

namespace tarvel::sim {
namespace {

constexpr std::string_view gap = "  ";

// "NAME(ID)" with the id in the last parentheses (a name may hold some of its own).
bool parseInstance(std::string_view field, std::string& name, long long& id) {
    std::size_t open = field.rfind('(');
    if (open == std::string_view::npos || open == 0 || !field.ends_with(')')) {
        return false;
    }
    name = std::string(field.substr(0, open));
    return parseInteger(field.substr(open + 1, field.size() - open - 2), id);
}

// "FROM -> TO  on MESSAGE DEGREE  transition T"
bool parseFire(std::string_view body, RunLine& line) {
    std::size_t arrow = body.find(" -> ");
    std::size_t on = body.find("  on ");
    std::size_t transition = body.rfind("  transition ");
    if (arrow == std::string_view::npos || on == std::string_view::npos ||
        transition == std::string_view::npos || !(arrow < on && on < transition)) {
        return false;
    }
    std::string_view what = body.substr(on + 5, transition - on - 5);
    std::size_t blank = what.find(' ');
    double degree = 0;
    if (blank == std::string_view::npos || !parseDecimal(what.substr(blank + 1), degree)) {
        return false;
    }
    line.message = std::string(what.substr(0, blank));
    return parseInteger(body.substr(0, arrow), line.from) &&
           parseInteger(body.substr(arrow + 4, on - arrow - 4), line.to) &&
           parseInteger(body.substr(transition + 13), line.transition);
}

bool parseEvent(std::string_view body) {
    for (std::string_view start :
         {"action ", "sends ", "cannot deliver ", "ignores ", "waits with ", "on "}) {
        if (body.starts_with(start) && body.size() > start.size()) {
            return true;
        }
    }
    return false;
}

void parseLine(RunLine& line) {
    std::string_view text = line.text;
    std::size_t first = text.find(gap);
    if (first == std::string_view::npos || first == 0) {
        return;
    }
    std::string_view head = text.substr(0, first);
    std::string_view rest = text.substr(first + gap.size());
    if (head == "never") {
        line.kind =
            rest.find(gap) != std::string_view::npos ? RunLineKind::Never : RunLineKind::Text;
        return;
    }
    if (!parseInteger(head, line.step) || line.step < 0) {
        return;
    }
    if (rest.starts_with("error: ")) {
        line.kind = RunLineKind::Error;
        return;
    }
    std::size_t second = rest.find(gap);
    if (second == std::string_view::npos ||
        !parseInstance(rest.substr(0, second), line.ic, line.id)) {
        return;
    }
    std::string_view body = rest.substr(second + gap.size());
    if (parseFire(body, line)) {
        line.kind = RunLineKind::Fire;
    } else if (body.starts_with("final state ")) {
        std::string_view what = body.substr(12);
        std::size_t of = what.find(" of ");
        int state = 0;
        if (of != std::string_view::npos && parseInteger(what.substr(0, of), state) &&
            of + 4 < what.size()) {
            line.kind = RunLineKind::Final;
            line.type = std::string(what.substr(of + 4));
        }
    } else if (parseEvent(body)) {
        line.kind = RunLineKind::Event;
    }
}

}  // namespace

void RunTrace::parse(std::string_view text) {
    lines.clear();
    std::map<long long, std::string> types;
    for (std::string& raw : splitLines(text)) {
        RunLine line;
        line.text = std::move(raw);
        parseLine(line);
        if (line.kind == RunLineKind::Final) {
            types[line.id] = line.type;
        }
        lines.push_back(std::move(line));
    }
    for (RunLine& line : lines) {
        if (line.kind == RunLineKind::Fire || line.kind == RunLineKind::Event) {
            if (auto it = types.find(line.id); it != types.end()) {
                line.type = it->second;
            }
        }
    }
}

bool RunTrace::anyParsed() const {
    for (const RunLine& line : lines) {
        if (line.kind != RunLineKind::Text) {
            return true;
        }
    }
    return false;
}

}  // namespace tarvel::sim
