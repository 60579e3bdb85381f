/*
 * Inspects diagrams and returns findings with a severity, a code, a place in words and the indexes
 * of that place. A diagram is checked in one pass over its connections, which also feeds the state
 * graph and the search for look-alike transitions; those two report after the pass, when their
 * data is complete. A project check loads the diagrams, compares their file, listing and type
 * names, checks them singly and then compares messages, actions and ICs across them. Findings come
 * out in the order found, and sorting is a separate step.
 */
#include "project/designchecks.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>
#include <tuple>
#include <unordered_map>

#include "model/ictmodel.h"
#include "model/wordreader.h"
#include "project/paths.h"
#include "project/projectexport.h"
#include "project/projectsettings.h"

namespace tarvel {
namespace {

// Names and the texts the listing cuts: longer input is refused where it is entered.
constexpr std::size_t maxText = WordReader::maxRest;
// Earlier transitions compared with a later one of the same state and messages; bounds the work
// on a diagram of many look-alike transitions.
constexpr int maxShadowCompares = 32;

// The order of an item's list within a transition, for the findings' order.
enum ItemList { InputItem = 1, PredicateItem, OutputItem, OutputICItem, ActionItem };

// The list number fills the bits above the lowest 16 and the one-based position the rest, so
// values sort by list first and by position second. The third predicate (list 2, index 2) gives 2
// * 65536 + 3 = 131075. The order holds while a list has fewer than 65536 items.
int itemOrder(ItemList list, std::size_t index) {
    return static_cast<int>(list) * 65536 + static_cast<int>(index) + 1;
}

// A signed 64-bit number needs at most 20 characters with its sign, so 24 suffice and the error
// code of to_chars is not looked at. to_chars writes no terminating zero, hence the string built
// from two ends.
std::string number(long long n) {
    char buffer[24];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, n).ptr);
}

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// A missing state shows as "?", which lets a damaged connection be named, as in "connection 3 ->
// ?".
std::string stateName(const State* s) {
    return s ? number(s->stateId) : std::string("?");
}

std::string connectionWhat(const Connection& c) {
    return "connection " + stateName(c.fromState) + " -> " + stateName(c.toState);
}

// Transitions are counted from 1 in texts and from 0 in the model: t = 0 gives "connection 3 -> 7,
// transition 1". stillPointsAt relies on the place starting with the connection's name and on the
// comma right after it.
std::string transitionWhat(const Connection& c, std::size_t t) {
    return connectionWhat(c) + ", transition " + number(static_cast<long long>(t + 1));
}

const char* listLabel(ItemList list) {
    switch (list) {
        case InputItem:
            return "input message";
        case PredicateItem:
            return "predicate";
        case OutputItem:
            return "output message";
        case OutputICItem:
            return "output IC";
        case ActionItem:
            return "action";
    }
    return "";
}

// True for an empty text as well, so a predicate of no characters is reported like one of blanks.
bool allWhite(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return WordReader::isWhite(c); });
}

bool hasWhite(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return WordReader::isWhite(c); });
}

// The first word of an item's other text and its rest as the listing writes them: the rest is
// cut to maxText characters and counts as none when it is only blanks.
struct Split {
    std::string_view first;
    std::string_view rest;  // uncut
};

// Cuts at the first white character and drops just that one: "0.8 red" gives "0.8" and "red",
// while a second blank would stay at the front of the rest. Leading white space makes the first
// word empty. Both parts are views, so the text must outlive them.
Split split(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() && !WordReader::isWhite(text[end])) {
        ++end;
    }
    return {text.substr(0, end), end < text.size() ? text.substr(end + 1) : std::string_view()};
}

// The cut comes before the test for blanks, so a rest whose first maxText characters are blanks
// counts as none even when letters follow. The test knows the space alone; a tab is kept as a
// parameter.
std::string_view listedParameter(std::string_view rest) {
    rest = rest.substr(0, maxText);
    return rest.find_first_not_of(' ') == std::string_view::npos ? std::string_view() : rest;
}

std::string typeList(const TypeNames& types) {
    if (types.empty()) {
        return "the project has no types";
    }
    // The set is copied and sorted so that the same project yields the same text whatever order
    // the set has. Six names are shown at most: A to H gives "its types: A, B, C, D, E, F, ...".
    std::vector<std::string> sorted(types.begin(), types.end());
    std::sort(sorted.begin(), sorted.end());
    std::string out = "its types: ";
    for (std::size_t i = 0; i < sorted.size() && i < 6; ++i) {
        out += (i ? ", " : "") + sorted[i];
    }
    if (sorted.size() > 6) {
        out += ", ...";
    }
    return out;
}

// Collects the findings of one diagram file.
class Findings {
public:
    Findings(std::vector<Finding>& out, const std::string& file) : out(out), file(file) {}

    // The reference returned points into the vector and is good until the next add; the functions
    // below fill in their indexes through it at once.
    Finding& add(Severity severity, const char* code, std::string what, std::string text) {
        Finding& f = out.emplace_back();
        f.severity = severity;
        f.code = code;
        f.file = file;
        f.what = std::move(what);
        f.text = std::move(text);
        return f;
    }
    void atState(Severity severity, const char* code, const IctModel& m, std::size_t s,
                 std::string text) {
        add(severity, code, "state " + number(m.states[s]->stateId), std::move(text)).state =
            static_cast<int>(s);
    }
    void atConnection(Severity severity, const char* code, const IctModel& m, std::size_t c,
                      std::string text) {
        add(severity, code, connectionWhat(*m.connections[c]), std::move(text)).connection =
            static_cast<int>(c);
    }
    void atTransition(Severity severity, const char* code, const IctModel& m, std::size_t c,
                      std::size_t t, std::string text) {
        Finding& f = add(severity, code, transitionWhat(*m.connections[c], t), std::move(text));
        f.connection = static_cast<int>(c);
        f.transition = static_cast<int>(t + 1);
    }
    void atItem(Severity severity, const char* code, const IctModel& m, std::size_t c,
                std::size_t t, ItemList list, std::size_t i, std::string text) {
        Finding& f = add(severity, code,
                         transitionWhat(*m.connections[c], t) + ", " + listLabel(list) + " " +
                             number(static_cast<long long>(i + 1)),
                         std::move(text));
        f.connection = static_cast<int>(c);
        f.transition = static_cast<int>(t + 1);
        f.item = itemOrder(list, i);
    }

private:
    std::vector<Finding>& out;
    const std::string& file;
};

// --- The checks of one diagram ------------------------------------------------------------

void checkItemNames(Findings& out, const IctModel& m, std::size_t c, std::size_t t, ItemList list,
                    const ::ItemList& items) {
    // The enum ItemList of this namespace hides the model's list type of the same name, hence the
    // :: in the parameter. The tests are independent, so one item can get several findings.
    const char* label = listLabel(list);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ICObject& item = *items[i];
        if (item.name.empty() || hasWhite(item.name)) {
            out.atItem(Severity::Error, "D104", m, c, t, list, i,
                       item.name.empty()
                           ? std::string("The ") + label +
                                 " has no name, which the listing and ic.dat cannot show; "
                                 "give it a name of one word."
                           : std::string("The ") + label + " name " + inQuotes(item.name) +
                                 " holds white space, so reading it back splits it into "
                                 "several words; rename it to one word.");
        }
        if (item.name.size() > maxText) {
            out.atItem(Severity::Error, "D105", m, c, t, list, i,
                       std::string("The ") + label + " name is " +
                           number(static_cast<long long>(item.name.size())) +
                           " characters long; names have at most 99. Shorten it.");
        }
        if (list == OutputICItem) {
            continue;  // its other text is not listed
        }
        // Only a text longer than a rest can be has a rest the listing cuts.
        if (item.otherInfo.size() <= maxText + 1) {
            continue;
        }
        // The test above just saves work, and the split decides. With a limit of 99, a text of 101
        // bytes gets here: "a", a blank and 99 more fit, while a leading blank and 100 more do
        // not.
        const Split parts = split(item.otherInfo);
        if (parts.rest.size() > maxText) {
            out.atItem(Severity::Error, "D105", m, c, t, list, i,
                       std::string(list == ActionItem ? "The parameters of action "
                                                      : "The parameter of ") +
                           (list == ActionItem ? "" : std::string(label) + " ") +
                           inQuotes(item.name) + " are " +
                           number(static_cast<long long>(parts.rest.size())) +
                           " characters long; the listing keeps only the first 99. Shorten "
                           "them.");
        }
    }
}

// One input entry of a transition as the IC manager matches it: the message name and the
// listed parameter, with the fuzzy value's text.
struct Entry {
    std::string_view name;
    std::string_view parameter;
    std::string_view fuzzy;
};

Entry entryOf(const ICObject& item) {
    // An input item's other text starts with its fuzzy value: "0.8 red" on message M becomes name
    // M, parameter "red" and fuzzy "0.8".
    const Split parts = split(item.otherInfo);
    return {item.name, listedParameter(parts.rest), parts.first};
}

// A transition that can fire, under the key of its state and input messages.
struct Candidate {
    // Equal keys are a hint, since different names can hash alike; stateId and shadows() settle
    // it. The pointer stays in the scratch array after the check, so it must not be followed
    // before the array is cleared and refilled.
    uint64_t key;
    const OneTrans* transition;
    uint32_t connectionIndex;
    uint32_t transitionIndex;
    int16_t stateId;
};

// Working arrays of one diagram's checks, kept between calls on each thread: the editor checks
// after every edit, and fresh arrays for a large diagram would cost more in page faults than
// the checks themselves.
struct Scratch {
    // Data of the previous diagram is still in these arrays when a check starts, so whoever uses
    // one must assign or clear it first; both keep the capacity already gained. Two checks must
    // not be interleaved on one thread, because they would share the arrays.
    std::vector<int32_t> byId, start, targets, fill, queue, table, previous;
    std::vector<char> leaves, entered, reached;
    std::vector<std::pair<int32_t, int32_t>> edges;
    std::vector<Candidate> candidates;
};

uint64_t mix(uint64_t h) {
    // Both kinds of step can be undone, so different inputs stay different. The last one brings
    // high bits into the low ones, which pick the slot in Shadowing::report.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

// FNV-1a: names are short, and this runs for every input message on every edit.
uint64_t nameHash(std::string_view name) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (char c : name) {
        // Through unsigned char a byte above 127 changes the low 8 bits alone; as a negative char
        // it would flip the whole upper part and make the hash depend on the platform's char.
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    }
    return h;
}

// The whole text has to be a number: "0.8" is read; "", "0.8x" and "+0.8" are not. from_chars
// expects the decimal point whatever the locale is.
bool readFuzzy(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// True when earlier fires whenever later could: the same entries (names and parameters), the
// earlier one's fuzzy values no lower, its predicates none or all among the later one's.
bool shadows(const OneTrans& earlier, const OneTrans& later) {
    if (earlier.inMessages.size() != later.inMessages.size()) {
        return false;
    }
    std::vector<Entry> e;
    std::vector<Entry> l;
    for (const auto& item : earlier.inMessages) {
        e.push_back(entryOf(*item));
    }
    for (const auto& item : later.inMessages) {
        l.push_back(entryOf(*item));
    }
    auto same = [](const Entry& a, const Entry& b) {
        return a.name == b.name && a.parameter == b.parameter;
    };
    // Looks for a partner of each later entry and compares the fuzzy values as numbers: an earlier
    // 0.9 covers a later 0.5, but not the reverse. A missing or unreadable value gives false, so
    // nothing is claimed about such a pair.
    for (const Entry& le : l) {
        auto match =
            std::find_if(e.begin(), e.end(), [&](const Entry& ee) { return same(ee, le); });
        double earlierFuzzy = 0;
        double laterFuzzy = 0;
        if (match == e.end() || !readFuzzy(match->fuzzy, earlierFuzzy) ||
            !readFuzzy(le.fuzzy, laterFuzzy) || earlierFuzzy < laterFuzzy) {
            return false;
        }
    }
    // Needed in spite of the equal counts, because entries can repeat: later A, A against earlier
    // A, B passes the first loop, and B without a partner is found here.
    for (const Entry& ee : e) {
        if (std::none_of(l.begin(), l.end(), [&](const Entry& le) { return same(ee, le); })) {
            return false;
        }
    }
    for (const std::string& p : earlier.predicates) {
        if (std::find(later.predicates.begin(), later.predicates.end(), p) ==
            later.predicates.end()) {
            return false;
        }
    }
    return true;
}

// Transitions are tried in listing order (connection by connection); a later one whose state
// and input messages equal an earlier one's never gets its turn when the earlier one fires
// first. Collected during the pass over the connections, compared at its end.
class Shadowing {
public:
    // Room for one transition of one input message per connection, the common case.
    Shadowing(Scratch& scratch, std::size_t connections)
        : candidates(scratch.candidates), table(scratch.table), previous(scratch.previous) {
        candidates.clear();
        candidates.reserve(connections);
    }
    void add(std::size_t c, std::size_t t, const Connection& conn, const OneTrans& tr) {
        if (!conn.fromState || !conn.toState || tr.inMessages.empty()) {
            return;  // not in the listing, or never a candidate
        }
        // The key: the state and the message names, order-free (the entries are a set to the
        // IC manager). Parameters and fuzzy values are compared only when keys meet.
        uint64_t sum = 0;
        // A sum is the same in whatever order the messages stand, and it counts repeats, where an
        // exclusive or would cancel them: A, A and B, B would both give 0.
        for (const auto& item : tr.inMessages) {
            sum += mix(nameHash(item->name));
        }
        const int16_t id = conn.fromState->stateId;
        // The id passes through uint16_t so that a negative one sets 16 bits, not 64: -1 enters as
        // 65535. The final mix spreads the id over the key, so the same messages in different
        // states get different keys.
        candidates.push_back({mix(sum ^ static_cast<uint64_t>(static_cast<uint16_t>(id))), &tr,
                              static_cast<uint32_t>(c), static_cast<uint32_t>(t), id});
    }

    void report(Findings& out, const IctModel& m) const {
        if (candidates.size() < 2) {
            return;
        }
        // Open addressing from key to the latest candidate; each candidate links to the
        // previous one with the same key.
        std::size_t slots = 1;
        // A power of two lets the mask below stand for a modulo, and having at least twice as many
        // slots as candidates leaves free ones, so the probing ends. 3 candidates need 6 and get 8
        // slots.
        while (slots < candidates.size() * 2) {
            slots <<= 1;
        }
        table.assign(slots, -1);
        previous.assign(candidates.size(), -1);
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const Candidate& l = candidates[i];
            std::size_t slot = l.key & (slots - 1);
            // Steps over slots held by other keys and stops at a free slot (-1) or at the one of
            // this key. A key thus keeps one slot however many candidates share it.
            while (table[slot] >= 0 &&
                   candidates[static_cast<std::size_t>(table[slot])].key != l.key) {
                slot = (slot + 1) & (slots - 1);
            }
            // The old head is saved as this candidate's link before it is replaced. If candidates
            // 0, 2 and 5 share a key, previous[5] is 2, previous[2] is 0 and previous[0] is -1, so
            // the walk goes from the nearest earlier transition back to the first.
            previous[i] = table[slot];
            table[slot] = static_cast<int32_t>(i);
            // Skipped candidates count towards the limit too, because the increment is in the loop
            // header. The break after a hit leaves at most one note for a transition, naming the
            // nearest earlier one that shadows it.
            int compares = 0;
            for (int32_t j = previous[i]; j >= 0 && compares < maxShadowCompares;
                 j = previous[static_cast<std::size_t>(j)], ++compares) {
                const Candidate& e = candidates[static_cast<std::size_t>(j)];
                if (e.stateId != l.stateId) {
                    continue;
                }
                if (!shadows(*e.transition, *l.transition)) {
                    continue;
                }
                const Connection& ec = *m.connections[e.connectionIndex];
                out.atTransition(Severity::Note, "D302", m, l.connectionIndex, l.transitionIndex,
                                 "This transition waits in state " + number(l.stateId) +
                                     " for the same input messages as " +
                                     transitionWhat(ec, e.transitionIndex) +
                                     ", which comes first and fires whenever this one could: "
                                     "this one never fires. Tell them apart by a message or a "
                                     "predicate, or delete one.");
                break;
            }
        }
    }

private:
    std::vector<Candidate>& candidates;
    std::vector<int32_t>& table;
    std::vector<int32_t>& previous;
};

// The states as the listing and the IC manager know them, by id: the first state of each id
// stands for all of them. Edges are gathered during the pass over the connections.
class StateGraph {
public:
    StateGraph(Findings& out, const IctModel& m, Scratch& scratch)
        : m(m),
          scratch(scratch),
          byId(scratch.byId),
          leaves(scratch.leaves),
          entered(scratch.entered),
          edges(scratch.edges) {
        byId.assign(65536, -1);
        const std::size_t n = m.states.size();
        for (std::size_t i = 0; i < n; ++i) {
            const State& s = *m.states[i];
            int32_t& first = byId[slot(s.stateId)];
            if (first < 0) {
                first = static_cast<int32_t>(i);
                continue;
            }
            const State& other = *m.states[static_cast<std::size_t>(first)];
            // Reported at each state after the first: three states of id 5 give two findings, and
            // both name the first one's place. The first keeps its entry, so the edges of the
            // others are counted as its own.
            out.atState(Severity::Error, "D101", m, i,
                        "Another state has the id " + number(s.stateId) + " too (the one at " +
                            number(other.x) + "," + number(other.y) +
                            "); the listing cannot tell them apart. Give one of them a free id.");
        }
        leaves.assign(n, 0);
        entered.assign(n, 0);
        edges.clear();
        edges.reserve(m.connections.size());
    }

    void add(const Connection& c) {
        if (!c.fromState || !c.toState) {
            return;
        }
        const int32_t from = node(c.fromState);
        const int32_t to = node(c.toState);
        // A connection without transitions still counts as leaving and entering, so it keeps D301
        // quiet, but it makes no edge, because no IC moves along it. A loop from a state to itself
        // sets both marks on that state.
        leaves[static_cast<std::size_t>(from)] = 1;
        entered[static_cast<std::size_t>(to)] = 1;
        if (!c.transitions.empty()) {
            edges.emplace_back(from, to);
            initialId = std::min<int32_t>({initialId, c.fromState->stateId, c.toState->stateId});
        }
    }

    void report(Findings& out) const {
        const std::size_t n = m.states.size();
        // There is no initial state when no complete connection has transitions. The walk and D201
        // are then dropped, since there is no place to start from; D301 is still tested.
        const bool hasInitial = initialId != noState;
        std::vector<char>& reached = scratch.reached;
        reached.assign(n, 0);
        if (hasInitial) {
            // The edges by their start, then a breadth-first walk from the initial state.
            std::vector<int32_t>& start = scratch.start;
            // Packs the edges by start state into one array: count into the entry after the start,
            // then add up, so the targets of state i lie from start[i] up to start[i + 1]. With 3
            // states and the edges 0-1, 0-2 and 2-1, the counts 0, 2, 0, 1 add up to 0, 2, 2, 3,
            // and targets becomes 1, 2, 1.
            start.assign(n + 1, 0);
            for (const auto& e : edges) {
                ++start[static_cast<std::size_t>(e.first) + 1];
            }
            for (std::size_t i = 0; i < n; ++i) {
                start[i + 1] += start[i];
            }
            std::vector<int32_t>& targets = scratch.targets;
            targets.assign(edges.size(), 0);
            std::vector<int32_t>& fill = scratch.fill;
            // A moving copy of the starts: an edge is put at its state's next free place, while
            // start itself stays intact for the walk.
            fill.assign(start.begin(), start.end() - 1);
            for (const auto& e : edges) {
                targets[static_cast<std::size_t>(fill[static_cast<std::size_t>(e.first)]++)] =
                    e.second;
            }
            std::vector<int32_t>& queue = scratch.queue;
            queue.clear();
            queue.reserve(n);
            const int32_t initial = byId[slot(static_cast<int16_t>(initialId))];
            reached[static_cast<std::size_t>(initial)] = 1;
            queue.push_back(initial);
            // The queue grows while it is read, so the loop goes by index and asks for the size
            // again each time. A state is marked reached when it is queued, not when it is read,
            // so it enters once and cycles end.
            for (std::size_t q = 0; q < queue.size(); ++q) {
                const std::size_t at = static_cast<std::size_t>(queue[q]);
                for (int32_t k = start[at]; k < start[at + 1]; ++k) {
                    const int32_t to = targets[static_cast<std::size_t>(k)];
                    if (!reached[static_cast<std::size_t>(to)]) {
                        reached[static_cast<std::size_t>(to)] = 1;
                        queue.push_back(to);
                    }
                }
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (static_cast<std::size_t>(node(m.states[i].get())) != i) {
                continue;  // a second state of an id: D101 says it; the id is said once
            }
            const auto id = [&] { return number(m.states[i]->stateId); };
            if (hasInitial && !reached[i]) {
                out.atState(Severity::Warning, "D201", m, i,
                            "No connection with transitions leads to state " + id() +
                                " from the initial state " + number(initialId) +
                                ", so no IC ever gets there. Connect it or delete it.");
            }
            // A state that no connection touches is not an end state yet; D201 covers it.
            if (entered[i] && !leaves[i]) {
                out.atState(Severity::Note, "D301", m, i,
                            "State " + id() +
                                " has no outgoing connection: an IC that gets there stays "
                                "there. Connect it onward unless it is meant as an end state.");
            }
        }
    }

private:
    static constexpr int32_t noState = 65536;
    // The cast maps negative ids to the upper half, so -1 uses slot 65535 and no two ids share a
    // slot.
    static std::size_t slot(int16_t id) { return static_cast<uint16_t>(id); }
    // A connection's states are members of the list, so both ids have a first state.
    int32_t node(const State* s) const { return byId[slot(s->stateId)]; }

    const IctModel& m;
    Scratch& scratch;
    std::vector<int32_t>& byId;
    std::vector<char>& leaves;
    std::vector<char>& entered;
    std::vector<std::pair<int32_t, int32_t>>& edges;
    int32_t initialId = noState;  // the lowest id that connections with transitions join
};

// One pass over the connections: their own checks, and what the graph and the shadowing
// checks need of them.
void checkConnections(Findings& out, const IctModel& m, const TypeNames& types, StateGraph& graph,
                      Shadowing& shadowing) {
    for (std::size_t c = 0; c < m.connections.size(); ++c) {
        const Connection& conn = *m.connections[c];
        graph.add(conn);
        if (!conn.fromState || !conn.toState) {
            out.atConnection(Severity::Error, "D102", m, c,
                             std::string("The connection has no ") +
                                 (conn.fromState ? "end" : "start") +
                                 " state (damaged file), so the listing leaves its transitions "
                                 "out. Delete it and draw it again.");
        }
        if (conn.transitions.empty()) {
            out.atConnection(Severity::Warning, "D202", m, c,
                             "The connection has no transitions, so no IC ever moves along it. "
                             "Add a transition or delete the connection.");
        }
        for (std::size_t t = 0; t < conn.transitions.size(); ++t) {
            const OneTrans& tr = *conn.transitions[t];
            shadowing.add(c, t, conn, tr);
            // The two lists are read in pairs, message i going to IC i, so they must be equally
            // long.
            if (tr.outMessages.size() != tr.outICs.size()) {
                out.atTransition(
                    Severity::Error, "D103", m, c, t,
                    "The transition has " + number(static_cast<long long>(tr.outMessages.size())) +
                        " output messages but " + number(static_cast<long long>(tr.outICs.size())) +
                        " output ICs (damaged file), so a message has no receiver "
                        "or a receiver no message. Delete its output messages and "
                        "add them again.");
            }
            if (tr.inMessages.empty()) {
                out.atTransition(Severity::Warning, "D203", m, c, t,
                                 "The transition has no input messages, so it never fires. Add "
                                 "an input message or delete the transition.");
            }
            checkItemNames(out, m, c, t, InputItem, tr.inMessages);
            checkItemNames(out, m, c, t, OutputItem, tr.outMessages);
            checkItemNames(out, m, c, t, OutputICItem, tr.outICs);
            checkItemNames(out, m, c, t, ActionItem, tr.actions);
            for (std::size_t p = 0; p < tr.predicates.size(); ++p) {
                if (allWhite(tr.predicates[p])) {
                    out.atItem(Severity::Warning, "D204", m, c, t, PredicateItem, p,
                               "The predicate is empty. Write its condition or delete it.");
                }
            }
            for (std::size_t a = 0; a < tr.actions.size(); ++a) {
                const std::string& text = tr.actions[a]->otherInfo;
                if (text.empty() || WordReader::isWhite(text.front())) {  // no first word
                    out.atItem(Severity::Warning, "D205", m, c, t, ActionItem, a,
                               "Action " + inQuotes(tr.actions[a]->name) +
                                   " has no file name, so ic.dat gives the code generator none. "
                                   "Give the action its file name.");
                }
            }
            for (std::size_t i = 0; i < tr.outICs.size(); ++i) {
                // A positive id is tested in checkAcross instead, for P202. The name is put in
                // upper case for the lookup, so the case in which the user wrote the type does not
                // matter.
                const ICObject& ic = *tr.outICs[i];
                // New IC, broadcast or contention among the ICs of a type named by the IC name.
                if ((ic.id == 0 || ic.id == -3 || ic.id == -4) &&
                    !types.contains(upperAscii(ic.name))) {
                    // The guard is for lists of unequal length (D103), where IC i may have no
                    // message; the finding then leaves the name out.
                    const std::string message =
                        i < tr.outMessages.size() ? inQuotes(tr.outMessages[i]->name) : "";
                    out.atItem(Severity::Warning, "D206", m, c, t, OutputICItem, i,
                               "Output message " + message +
                                   (ic.id == 0 ? " goes to a new IC" : " goes to the ICs") +
                                   " of the type named " + inQuotes(ic.name) +
                                   ", but the project has no such type (" + typeList(types) +
                                   "), so nothing receives it. Give the name of a type as the "
                                   "IC name.");
                }
            }
        }
    }
}

// --- The project -----------------------------------------------------------------------------

std::string canonical(const std::string& path) {
    // Brings different spellings of a path to one string, so that they can be compared.
    // weakly_canonical also accepts a path whose last parts do not exist, as for a listed file
    // that is gone. If it fails, the path is tidied as text alone, without following links.
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(localPath(path), ec);
    if (ec) {
        return std::filesystem::path(localPath(path)).lexically_normal().string();
    }
    return p.string();
}

// One diagram of the project, loaded or the edited one.
struct ProjectDiagram {
    std::string file;
    // Borrowed from the loaded project or from the caller, so both must outlive the list of
    // diagrams.
    const IctModel* model;
    bool edited;
};

struct Place {
    std::string file;
    std::string what;
    std::string name;  // the action's file name, the IC's name
};

std::string placeText(const Place& p) {
    return p.file + " (" + p.what + ")";
}

void checkAcross(std::vector<Finding>& findings, const std::vector<ProjectDiagram>& diagrams,
                 const TypeNames& types, const std::string& projectFile) {
    // The export's merge, in the export's order: the first item of a name or id wins.
    std::unordered_map<std::string_view, Place> actionFirst;
    std::unordered_map<int16_t, Place> icFirst;
    // These sets and actionFirst hold views of names inside the models, so the models must stay
    // alive and unchanged through the function. The maps by upper case own their strings, and
    // try_emplace keeps the first spelling met.
    std::unordered_set<std::string_view> taken, sent;
    std::unordered_map<std::string, std::string> takenByUpper, sentByUpper;
    // The first pass fills the sets over the whole project; the message checks need them complete,
    // so they wait for a second pass.
    for (const ProjectDiagram& d : diagrams) {
        Findings out(findings, d.file);
        const IctModel& m = *d.model;
        for (std::size_t c = 0; c < m.connections.size(); ++c) {
            const Connection& conn = *m.connections[c];
            for (std::size_t t = 0; t < conn.transitions.size(); ++t) {
                const OneTrans& tr = *conn.transitions[t];
                for (const auto& item : tr.inMessages) {
                    taken.insert(item->name);
                    takenByUpper.try_emplace(upperAscii(item->name), item->name);
                }
                for (const auto& item : tr.outMessages) {
                    sent.insert(item->name);
                    sentByUpper.try_emplace(upperAscii(item->name), item->name);
                }
                for (std::size_t a = 0; a < tr.actions.size(); ++a) {
                    const ICObject& item = *tr.actions[a];
                    const std::string file(split(item.otherInfo).first);
                    // try_emplace changes nothing when the name is known and returns the first
                    // place. If action open has a.c first, then b.c, then a.c again, just the
                    // second is reported, against the first.
                    auto [it, added] = actionFirst.try_emplace(
                        item.name, Place{d.file,
                                         transitionWhat(conn, t) + ", action " +
                                             number(static_cast<long long>(a + 1)),
                                         file});
                    if (!added && it->second.name != file) {
                        out.atItem(Severity::Error, "P101", m, c, t, ActionItem, a,
                                   "Action " + inQuotes(item.name) + " has the file name " +
                                       inQuotes(file) + " here but " + inQuotes(it->second.name) +
                                       " in " + placeText(it->second) +
                                       ", which the export keeps; the export reports this "
                                       "one. Give the action one file name.");
                    }
                }
                for (std::size_t i = 0; i < tr.outICs.size(); ++i) {
                    const ICObject& ic = *tr.outICs[i];
                    if (ic.id < 1) {
                        continue;  // a message type, not an IC
                    }
                    auto [it, added] =
                        icFirst.try_emplace(ic.id, Place{d.file,
                                                         transitionWhat(conn, t) + ", output IC " +
                                                             number(static_cast<long long>(i + 1)),
                                                         ic.name});
                    if (!added && it->second.name != ic.name) {
                        out.atItem(Severity::Error, "P102", m, c, t, OutputICItem, i,
                                   "IC id " + number(ic.id) + " is named " + inQuotes(ic.name) +
                                       " here but " + inQuotes(it->second.name) + " in " +
                                       placeText(it->second) +
                                       ", which the export keeps; the export reports this "
                                       "one. Give the id one name.");
                    }
                }
            }
        }
    }

    // Counts a name in both sets once: taken A, B and sent B, C give 2 + 1 = 3.
    std::size_t messages = taken.size();
    for (std::string_view name : sent) {
        messages += taken.contains(name) ? 0 : 1;
    }
    if (messages > maxNumberedItems || actionFirst.size() > maxNumberedItems) {
        Findings(findings, projectFile)
            .add(Severity::Error, "P105", "project",
                 "The project has " + number(static_cast<long long>(messages)) + " messages and " +
                     number(static_cast<long long>(actionFirst.size())) +
                     " actions; at most 32767 of each can be numbered, so the export writes "
                     "nothing. Split the project.");
    }

    // Messages and ICs that lead nowhere, once per diagram and name at their first place.
    auto caseHint = [](const std::unordered_map<std::string, std::string>& byUpper,
                       const std::string& name) {
        // Called after an exact lookup has failed, so a hit here differs in nothing but letter
        // case, as with Open sent and OPEN taken. Otherwise the hint is empty and the sentence
        // around it still reads whole.
        auto it = byUpper.find(upperAscii(name));
        return it == byUpper.end() ? std::string()
                                   : " (" + inQuotes(it->second) +
                                         " differs only in letter case; names are compared "
                                         "exactly)";
    };
    for (const ProjectDiagram& d : diagrams) {
        Findings out(findings, d.file);
        const IctModel& m = *d.model;
        // New for each diagram, so a name can be reported again in the next one. One set serves
        // both message checks: a name in P201 is sent but not taken, one in P301 taken but not
        // sent, so they cannot meet.
        std::unordered_set<std::string_view> reported;
        std::unordered_set<int32_t> reportedICs;
        for (std::size_t c = 0; c < m.connections.size(); ++c) {
            const Connection& conn = *m.connections[c];
            for (std::size_t t = 0; t < conn.transitions.size(); ++t) {
                const OneTrans& tr = *conn.transitions[t];
                for (std::size_t i = 0; i < tr.outMessages.size(); ++i) {
                    const std::string& name = tr.outMessages[i]->name;
                    if (!taken.contains(name) && reported.insert(name).second) {
                        out.atItem(Severity::Warning, "P201", m, c, t, OutputItem, i,
                                   "Message " + inQuotes(name) +
                                       " is sent here, but no diagram of the project takes it "
                                       "as input" +
                                       caseHint(takenByUpper, name) +
                                       ". Add it to a transition of the receiving type or "
                                       "correct its name.");
                    }
                }
                for (std::size_t i = 0; i < tr.inMessages.size(); ++i) {
                    const std::string& name = tr.inMessages[i]->name;
                    if (!sent.contains(name) && reported.insert(name).second) {
                        out.atItem(Severity::Note, "P301", m, c, t, InputItem, i,
                                   "Message " + inQuotes(name) +
                                       " is taken here, but nothing in the project sends it" +
                                       caseHint(sentByUpper, name) +
                                       "; that is right when only the outside (the message "
                                       "file) sends it.");
                    }
                }
                for (std::size_t i = 0; i < tr.outICs.size(); ++i) {
                    const ICObject& ic = *tr.outICs[i];
                    // Remembered by id, not by name, so one id gives one finding in a diagram even
                    // if it has several names there.
                    if (ic.id >= 1 && !types.contains(upperAscii(ic.name)) &&
                        reportedICs.insert(ic.id).second) {
                        out.atItem(Severity::Warning, "P202", m, c, t, OutputICItem, i,
                                   "Output IC " + inQuotes(ic.name) + " (id " + number(ic.id) +
                                       ") names no IC type of the project (" + typeList(types) +
                                       "), so no IC gets the id " + number(ic.id) +
                                       " and nothing receives the message. Name the type of "
                                       "the receiving diagram.");
                    }
                }
            }
        }
    }
}

TypeNames typesOf(const std::vector<std::string>& words) {
    TypeNames types;
    for (const std::string& w : words) {
        types.insert(diagramName(w));
    }
    return types;
}

}  // namespace

const char* severityName(Severity severity) {
    switch (severity) {
        case Severity::Error:
            return "error";
        case Severity::Warning:
            return "warning";
        case Severity::Note:
            return "note";
    }
    return "";
}

std::vector<Finding> checkDiagram(const IctModel& model, const std::string& file,
                                  const TypeNames& types) {
    std::vector<Finding> findings;
    Findings out(findings, file);
    thread_local Scratch scratch;
    // The order of calls matters: graph and shadowing reset their shares of the scratch arrays
    // when constructed, checkConnections fills them, and the two reports read them. D101 is
    // already added by the constructor of graph.
    StateGraph graph(out, model, scratch);
    Shadowing shadowing(scratch, model.connections.size());
    checkConnections(out, model, types, graph, shadowing);
    graph.report(out);
    shadowing.report(out, model);
    return findings;
}

TypeNames projectTypeNames(const std::string& icManagerDir, const std::string& fileName) {
    TypeNames types = typesOf(readFileList(projectFilePath(icManagerDir)));
    // The diagram's own name is added so that an output to its own type is no finding even before
    // the project lists the file. An unnamed diagram adds nothing.
    if (!fileName.empty()) {
        types.insert(diagramName(fileName));
    }
    return types;
}

// Goes through the project's words in order, drops those that cannot be loaded or whose listing is
// already claimed, and hands the rest to checkDiagram and checkAcross. The open diagram stands in
// for its file, so unsaved edits are judged; edited may be null.
std::vector<Finding> checkProject(const std::string& icManagerDir, const IctModel* edited,
                                  bool withEditedDiagram) {
    std::vector<Finding> findings;
    const std::string projectFile = projectFilePath(icManagerDir);
    ProjectDiagrams project = loadProjectDiagrams(icManagerDir);
    const TypeNames types = typesOf(project.words);

    std::error_code ec;
    if (project.words.empty()) {
        Findings(findings, projectFile)
            .add(Severity::Note, "P302", "project",
                 std::filesystem::exists(localPath(projectFile), ec)
                     ? "The project lists no diagram, so the export writes an ic.dat without "
                       "any type. Add the diagrams in the project dialog."
                     : "There is no project file, so the export writes an ic.dat without any "
                       "type. List the diagrams in the project dialog.");
    }

    const std::string editedPath =
        edited && !edited->getFileName().empty() ? canonical(edited->getFileName()) : "";
    std::vector<ProjectDiagram> diagrams;
    struct Owner {
        std::string file;
        std::string path;  // canonical
    };
    std::unordered_map<std::string, Owner> listingOwner;
    std::unordered_map<std::string, std::string> typeOwner;  // type name -> its first file
    // wordOf lists the positions of the loaded words and loadErrors the reasons of the others,
    // both in word order, so two counters walk them in step. With three words of which the second
    // fails, wordOf is 0, 2: word 1 does not match wordOf[1] and takes loadErrors[0], and word 2
    // takes loaded[1].
    std::size_t nextLoaded = 0;
    std::size_t nextFailed = 0;
    for (std::size_t w = 0; w < project.words.size(); ++w) {
        const std::string path = storedPath(formedPath(icManagerDir, project.words[w]));
        const IctModel* model = nullptr;
        const bool loaded = nextLoaded < project.wordOf.size() && project.wordOf[nextLoaded] == w;
        if (loaded) {
            model = project.loaded[nextLoaded++].get();
        }
        const bool isEdited = !editedPath.empty() && canonical(path) == editedPath;
        if (isEdited) {
            // This also gives a model to a listed file that could not be loaded but is the edited
            // one; without it model would stay null.
            model = edited;
        }
        const std::string file = isEdited ? edited->getFileName() : path;
        if (!loaded) {
            // Read before the test of isEdited, since the counter has to move on for a failed word
            // in either case.
            const std::string reason = project.loadErrors[nextFailed++];
            if (!isEdited) {
                Findings(findings, path)
                    .add(Severity::Error, "P103", "diagram",
                         "The project lists this file, but it cannot be loaded (" + reason +
                             "); the export leaves it out without a word. Correct the project "
                             "list or restore the file.");
                continue;
            }
        }

        // The export refuses to write a listing over the diagram it was made from (a diagram
        // named door.in).
        IctModel named;
        // An empty model that carries the path alone, used to ask for the names derived from it.
        // P106 does not skip the diagram; its contents are still checked.
        named.setFileName(path);
        if (named.listingReplacesDiagram()) {
            Findings(findings, file)
                .add(Severity::Error, "P106", "diagram",
                     "The listing of this diagram would be the diagram file itself, so the export "
                     "writes none. Rename the file to end in .gra.");
        }

        // Two words whose listings are one file: the later export overwrites the earlier.
        const std::string listing = listingKey(named);
        // The first word with a listing owns it. The canonical path tells one diagram listed twice
        // from two diagrams that share a listing.
        auto [owner, first] = listingOwner.try_emplace(listing, Owner{file, canonical(path)});
        if (!first) {
            Findings(findings, file)
                .add(Severity::Error, "P104", "diagram",
                     owner->second.path == canonical(path)
                         ? "The project lists this diagram twice; its listing is written twice "
                           "and the IC manager leaves the second out. Remove one of them from "
                           "the project."
                         : "The listing of this diagram, " + named.listingFileName() +
                               ", is also the listing of " + owner->second.file +
                               ", so the export writes one over the other. Rename one of the "
                               "files.");
            // Left out of diagrams, so its contents are not reported a second time and it claims
            // no type name.
            continue;
        }

        // The IC manager makes one type of a name, the first word's; a later diagram of the
        // same type name (door.gra and sub/door.gra) is exported but never simulated.
        const std::string type = diagramName(project.words[w]);
        // Unlike a repeated listing, a repeated type name keeps the diagram in the list: it is
        // exported, so its contents and messages still count.
        auto [typeFirst, firstOfType] = typeOwner.try_emplace(type, file);
        if (!firstOfType) {
            Findings(findings, file)
                .add(Severity::Warning, "P203", "diagram",
                     "The IC type name " + type + " of this diagram is also that of " +
                         typeFirst->second +
                         ", listed before it, so the IC manager leaves this diagram out of the "
                         "simulation. Rename one of the files.");
        }
        diagrams.push_back({file, model, isEdited});
    }

    for (const ProjectDiagram& d : diagrams) {
        // With withEditedDiagram false the open diagram's own findings are left out, but
        // checkAcross below still sees it.
        if (!d.edited || withEditedDiagram) {
            std::vector<Finding> own = checkDiagram(*d.model, d.file, types);
            findings.insert(findings.end(), std::make_move_iterator(own.begin()),
                            std::make_move_iterator(own.end()));
        }
    }
    checkAcross(findings, diagrams, types, projectFile);
    return findings;
}

void sortFindings(std::vector<Finding>& findings) {
    // The diagram as a whole first, then its states, then its connections.
    auto key = [](const Finding& f) {
        // A state finding (group 1) comes before a connection finding (group 2) of the same file
        // whatever their indexes. The code goes through string_view to be compared as text; a
        // plain pointer would be compared by address. Equal keys keep the order found.
        const int group = f.connection >= 0 ? 2 : f.state >= 0 ? 1 : 0;
        const int index = f.connection >= 0 ? f.connection : f.state;
        return std::make_tuple(std::string_view(f.file), group, index, f.transition, f.item,
                               std::string_view(f.code));
    };
    std::stable_sort(findings.begin(), findings.end(),
                     [&](const Finding& a, const Finding& b) { return key(a) < key(b); });
}

// A finding may be older than the model, so its index is checked for range and the name at that
// position is built anew and compared. If state 3 is deleted, another state may move to its
// position, and the names differ. Findings without a state or connection give false. The
// transition and the item are not looked at.
bool stillPointsAt(const Finding& f, const IctModel& model) {
    std::string named;
    if (f.state >= 0 && static_cast<std::size_t>(f.state) < model.states.size()) {
        named = "state " + number(model.states[static_cast<std::size_t>(f.state)]->stateId);
    } else if (f.connection >= 0 &&
               static_cast<std::size_t>(f.connection) < model.connections.size()) {
        named = connectionWhat(*model.connections[static_cast<std::size_t>(f.connection)]);
    } else {
        return false;
    }
    // "state 3" must not pass for "state 31": the name ends where the place does.
    return f.what.starts_with(named) &&
           (f.what.size() == named.size() || f.what[named.size()] == ',');
}

std::string findingLine(const Finding& f) {
    return f.file + ":" + f.what + ": " + severityName(f.severity) + " " + f.code + ": " + f.text;
}

FindingCounts countFindings(const std::vector<Finding>& findings) {
    FindingCounts counts;
    for (const Finding& f : findings) {
        switch (f.severity) {
            case Severity::Error:
                ++counts.errors;
                break;
            case Severity::Warning:
                ++counts.warnings;
                break;
            case Severity::Note:
                ++counts.notes;
                break;
        }
    }
    return counts;
}

}  // namespace tarvel
