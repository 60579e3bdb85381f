/*
 * Reads the text output of a run back into RunLine records by matching its lines against fixed
 * forms. parse splits the text; parseLine cuts a line at its double blanks and tries the body as a
 * firing, a final state or another event. The helpers work on views into the line's own text and
 * copy what they keep. A line that fits no form keeps the kind Text, so unknown output is carried
 * along and not refused. A second pass fills in the types, since an instance's type is known only
 * from its final line.
 */
#include "project/runtrace.h"

#include <map>

#include "project/simtext.h"
#include "project/textfile.h"

namespace tarvel::sim {
namespace {

constexpr std::string_view gap = "  ";

// A name of the grammar: at least one character, no blank or tab.
bool isName(std::string_view text) {
    return !text.empty() && text.find_first_of(" \t") == std::string_view::npos;
}

bool isInteger(std::string_view text) {
    long long value = 0;
    return parseInteger(text, value);
}

// A degree or threshold as the output writes it: two decimals.
bool isDegree(std::string_view text) {
    std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    if (whole.starts_with('-')) {
        whole.remove_prefix(1);
    }
    // The size test demands exactly two decimals: in "0.75" the point is at 1, and 1 + 3 is the
    // size 4. A leading minus sign is accepted.
    return point != std::string_view::npos && point + 3 == text.size() && !whole.empty() &&
           whole.find_first_not_of("0123456789") == std::string_view::npos &&
           text.substr(point + 1).find_first_not_of("0123456789") == std::string_view::npos;
}

// Takes prefix off the front of text; false when text does not start with it.
bool take(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) {
        return false;
    }
    text.remove_prefix(prefix.size());
    return true;
}

// "NAME(ID)" with the id in the last parentheses (a name may hold some of its own).
bool parseInstance(std::string_view field, std::string& name, long long& id) {
    // "A(1)(7)" gives the name "A(1)" and the id 7. An empty name or one with a blank is refused.
    std::size_t open = field.rfind('(');
    if (open == std::string_view::npos || open == 0 || !field.ends_with(')') ||
        !isName(field.substr(0, open))) {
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
    // The order is checked before the substr calls below, whose lengths are differences of these
    // positions and would wrap around if the parts stood in another order.
    if (arrow == std::string_view::npos || on == std::string_view::npos ||
        transition == std::string_view::npos || !(arrow < on && on < transition)) {
        return false;
    }
    std::string_view what = body.substr(on + 5, transition - on - 5);
    std::size_t blank = what.find(' ');
    if (blank == std::string_view::npos || !isName(what.substr(0, blank)) ||
        !isDegree(what.substr(blank + 1))) {
        return false;
    }
    // The message is stored before the numbers are read, so a false result can leave the line
    // partly filled; its kind tells whether the fields count.
    line.message = std::string(what.substr(0, blank));
    return parseInteger(body.substr(0, arrow), line.from) &&
           parseInteger(body.substr(arrow + 4, on - arrow - 4), line.to) &&
           parseInteger(body.substr(transition + 13), line.transition);
}

// "NAME(ID)" joined by ", ", or "nobody".
bool isReceiverList(std::string_view text) {
    if (text == "nobody") {
        return true;
    }
    // For the last receiver comma is npos, and substr then takes the rest of the text. An empty
    // list is refused, since it holds no instance.
    for (;;) {
        std::size_t comma = text.find(", ");
        std::string name;
        long long id = 0;
        if (!parseInstance(text.substr(0, comma), name, id)) {
            return false;
        }
        if (comma == std::string_view::npos) {
            return true;
        }
        text.remove_prefix(comma + 2);
    }
}

// "MESSAGE[ PARAMETER] DEGREE to RECEIVERS[ by CODE]" after "sends ".
bool isSend(std::string_view body) {
    // A parameter may itself contain " by ", so the tail is cut off only when it is a code. In "M
    // a by b 1.00 to X(1)" the text after " by " is no code, and the body stays whole.
    if (std::size_t by = body.rfind(" by "); by != std::string_view::npos) {
        std::string_view code = body.substr(by + 4);
        if (code == "none" || isInteger(code)) {
            body = body.substr(0, by);
        }
    }
    std::size_t to = body.rfind(" to ");
    if (to == std::string_view::npos || !isReceiverList(body.substr(to + 4))) {
        return false;
    }
    std::string_view what = body.substr(0, to);
    // The degree is the last word before the receivers. Whatever stands between the message and
    // the degree is the parameter, which may hold blanks and is not checked.
    std::size_t last = what.rfind(' ');
    if (last == std::string_view::npos || !isDegree(what.substr(last + 1))) {
        return false;
    }
    what = what.substr(0, last);
    return isName(what.substr(0, what.find(' ')));
}

// "MESSAGE in state STATE" after "ignores " or "waits with ".
bool isInState(std::string_view body) {
    std::size_t in = body.find(" in state ");
    return in != std::string_view::npos && isName(body.substr(0, in)) &&
           isInteger(body.substr(in + 10));
}

// The events other than fire and final, each in its exact form.
bool parseEvent(std::string_view body) {
    if (take(body, "action ")) {
        // "NAME FILE[ PARAMETERS]"
        std::size_t blank = body.find(' ');
        if (blank == std::string_view::npos || !isName(body.substr(0, blank))) {
            return false;
        }
        std::string_view rest = body.substr(blank + 1);
        return isName(rest.substr(0, rest.find(' ')));
    }
    if (take(body, "sends ")) {
        return isSend(body);
    }
    if (take(body, "cannot deliver ")) {
        return isName(body);
    }
    if (take(body, "ignores ") || take(body, "waits with ")) {
        return isInState(body);
    }
    if (take(body, "on ")) {
        // "MESSAGE DEGREE below THRESHOLD" or "MESSAGE false: PREDICATE"
        std::size_t blank = body.find(' ');
        if (blank == std::string_view::npos || !isName(body.substr(0, blank))) {
            return false;
        }
        std::string_view rest = body.substr(blank + 1);
        // A predicate is free text, so nothing after the colon is checked.
        if (take(rest, "false: ")) {
            return true;
        }
        std::size_t below = rest.find(" below ");
        return below != std::string_view::npos && isDegree(rest.substr(0, below)) &&
               isDegree(rest.substr(below + 7));
    }
    return false;
}

// "TYPE  state STATE" or "TYPE  transition T: FROM -> TO[ on MESSAGE[ + MESSAGE...]]" after
// "never  ".
bool isNever(std::string_view rest) {
    std::size_t gapAt = rest.find(gap);
    if (gapAt == std::string_view::npos || !isName(rest.substr(0, gapAt))) {
        return false;
    }
    std::string_view what = rest.substr(gapAt + gap.size());
    if (take(what, "state ")) {
        return isInteger(what);
    }
    if (!take(what, "transition ")) {
        return false;
    }
    std::size_t colon = what.find(": ");
    if (colon == std::string_view::npos || !isInteger(what.substr(0, colon))) {
        return false;
    }
    what.remove_prefix(colon + 2);
    // Without messages on is npos, and states becomes the whole remainder. "2: 1 -> 3 on A + B"
    // gives transition 2, the states 1 and 3, and the messages A and B.
    std::size_t on = what.find(" on ");
    std::string_view states = what.substr(0, on);
    std::size_t arrow = states.find(" -> ");
    if (arrow == std::string_view::npos || !isInteger(states.substr(0, arrow)) ||
        !isInteger(states.substr(arrow + 4))) {
        return false;
    }
    if (on == std::string_view::npos) {
        return true;
    }
    std::string_view messages = what.substr(on + 4);
    for (;;) {
        std::size_t plus = messages.find(" + ");
        if (!isName(messages.substr(0, plus))) {
            return false;
        }
        if (plus == std::string_view::npos) {
            return true;
        }
        messages.remove_prefix(plus + 3);
    }
}

// Sets kind only once a whole form has matched; a return before that leaves it at Text. "4  A(3)
// 1 -> 2  on GO 0.80  transition 5" splits into step 4, instance A with id 3, and the body from "1
// -> 2" on.
void parseLine(RunLine& line) {
    std::string_view text = line.text;
    std::size_t first = text.find(gap);
    if (first == std::string_view::npos || first == 0) {
        return;
    }
    std::string_view head = text.substr(0, first);
    std::string_view rest = text.substr(first + gap.size());
    if (head == "never") {
        line.kind = isNever(rest) ? RunLineKind::Never : RunLineKind::Text;
        return;
    }
    if (!parseInteger(head, line.step) || line.step < 0) {
        return;
    }
    // An error line names no instance, so it has to be recognized before the next column is read
    // as one.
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
            isName(what.substr(of + 4))) {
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
    // Types by instance id. The final lines follow the events they explain, so types are handed
    // out only after the last line is read. If two final lines share an id, the later one wins.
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

// False for empty output too; one line of a known form is enough for true.
bool RunTrace::anyParsed() const {
    for (const RunLine& line : lines) {
        if (line.kind != RunLineKind::Text) {
            return true;
        }
    }
    return false;
}

}  // namespace tarvel::sim
