/*
 * Loads a project from its directory and lays it out for fast lookup by state and message. Loading
 * takes ic.dat first, then the listing of each word in the project's file list, and turns
 * messages, parameters and predicates into indexes on the way. Once every type is known, paired
 * names become type indexes and the IC ids are collected; flattening comes last because it copies
 * those results and sizes its table by the final number of messages. The first failure ends the
 * load with an error text. Types and IC ids are appended without clearing, so a load is meant for
 * a fresh object.
 */
#include "project/simproject.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "model/filebytes.h"
#include "model/ictmodel.h"
#include "project/icdatfile.h"
#include "project/paths.h"
#include "project/projectsettings.h"
#include "project/simtext.h"
#include "project/transitionlisting.h"

namespace tarvel::sim {
namespace {

const std::string exportFirst = ": export the project first.";

// Every word other than 1 and 2, an empty one included, means Min.
FuzzyChoice choiceOf(const std::string& w) {
    if (w == "1") {
        return FuzzyChoice::Max;
    }
    if (w == "2") {
        return FuzzyChoice::Average;
    }
    return FuzzyChoice::Min;
}

// The listing of a project word, named as the export names it (sub\door.gra gives sub\door.in).
std::string listingOf(const std::string& word) {
    IctModel model;
    model.setFileName(word);
    return model.listingFileName();
}

// The error code overload doesn't throw when the check itself fails; such a path counts as
// missing.
bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

}  // namespace

// The binary search needs the states sorted and free of duplicates, as addType leaves them. With
// states 2, 5 and 9, state 5 gives 1, while 6 stops at 9 and gives -1.
int SimType::stateIndex(int state) const {
    auto it = std::lower_bound(states.begin(), states.end(), state);
    return it != states.end() && *it == state ? static_cast<int>(it - states.begin()) : -1;
}

// Names are compared in upper case, so the case of the caller's text doesn't matter; an unknown
// name gives -1.
int SimProject::messageByName(std::string_view name) const {
    auto it = messageByUpperName.find(upperAscii(name));
    return it == messageByUpperName.end() ? -1 : it->second;
}

// Unlike message and type names, parameter texts must match exactly, case included.
int SimProject::parameterIndex(std::string_view text) const {
    auto it = parameterByText.find(std::string(text));
    return it == parameterByText.end() ? -1 : it->second;
}

int SimProject::predicateIndex(std::string_view text) const {
    auto it = predicateByText.find(std::string(text));
    return it == predicateByText.end() ? -1 : it->second;
}

int SimProject::typeByName(std::string_view name) const {
    auto it = typeByUpperName.find(upperAscii(name));
    return it == typeByUpperName.end() ? -1 : it->second;
}

// The number identifies a message: a number seen before keeps its index and its first name,
// whatever name comes with it now.
int SimProject::internMessage(int number, const std::string& name) {
    if (auto it = messageByNumber.find(number); it != messageByNumber.end()) {
        return it->second;
    }
    const int index = static_cast<int>(messageNames.size());
    messageNames.push_back(name);
    messageNumbers.push_back(number);
    messageByNumber.emplace(number, index);
    auto [it, added] = messageByUpperName.emplace(upperAscii(name), index);
    // When several numbers share a name, the name leads to the lowest number. If 12 came first and
    // 7 follows under the same name, the name moves to the index of 7, while both stay reachable
    // by number.
    if (!added && messageNumbers[static_cast<std::size_t>(it->second)] > number) {
        it->second = index;
    }
    return index;
}

int SimProject::internParameter(const std::string& text) {
    // The size before the insertion is the index the text will have, so map and vector agree only
    // if the push follows at once for a new text.
    auto [it, added] = parameterByText.emplace(text, static_cast<int>(parameters.size()));
    if (added) {
        parameters.push_back(text);
    }
    return it->second;
}

int SimProject::internPredicate(const std::string& text) {
    auto [it, added] = predicateByText.emplace(text, static_cast<int>(predicates.size()));
    if (added) {
        predicates.push_back(text);
    }
    return it->second;
}

bool SimProject::load(const std::string& dir, std::string& error) {
    const std::string icDatPath = joinPath(dir, "ic.dat");
    if (!fileExists(icDatPath)) {
        error = "No ic.dat" + exportFirst;
        return false;
    }
    std::string bytes;
    std::string reason;
    IcDatFile icDat;
    if (!readFileBytes(icDatPath, bytes, reason)) {
        error = "Bad ic.dat: " + reason + ".";
        return false;
    }
    if (!icDat.parse(bytes, reason)) {
        error = "Bad ic.dat: " + reason + ".";
        return false;
    }
    // These go in before any listing is read, so that the names in ic.dat win over those a listing
    // gives for the same number.
    for (const auto& [number, name] : icDat.messages) {
        internMessage(number, name);
    }
    std::vector<std::string> words;
    if (!readFileList(projectFilePath(dir), words, error)) {
        return false;  // taken as empty, it would run no type of the user's project
    }
    for (const std::string& word : words) {
        if (!addType(dir, word, icDat, error)) {
            return false;
        }
    }
    // Paired IC names may name any type of the project, also a later one.
    for (SimType& type : types) {
        for (SimTransition& t : type.transitions) {
            for (SimOutput& out : t.outputs) {
                // An output without a paired name and one whose name is no type of the project
                // both end up with -1.
                out.pairedType = out.pairedName.empty() ? -1 : typeByName(out.pairedName);
            }
        }
    }
    for (const IcDatIc& ic : icDat.ics) {
        const int type = typeByName(ic.name);
        // Ids of 0 and below name no IC (the message types of the output dialog).
        if (type >= 0 && ic.id > 0) {
            icIds.push_back({ic.name, ic.id, type});
        }
    }
    flatten();
    return true;
}

// Each type gets consecutive rows, one per state in ascending order. The cells of row r run from
// rowCells[r] up to rowCells[r + 1], and each cell holds a message and its range in
// candidateSteps.
void SimProject::flatten() {
    // Rows times messages up to this get the table (2 MB at most); beyond, rows are searched.
    constexpr std::size_t tableLimit = std::size_t{1} << 18;
    // The leading 0 is the start of the first row; from here on there is one entry more than there
    // are rows.
    rowCells.assign(1, 0);
    std::vector<SimStep> steps;  // of one type, in listing order
    for (SimType& type : types) {
        // After a first type with 3 states rowCells has 4 entries, so the next type starts at row
        // 3.
        type.firstRow = static_cast<int>(rowCells.size()) - 1;
        steps.clear();
        for (const SimTransition& t : type.transitions) {
            SimStep step;
            // Each start is taken before its items are appended; the step then refers to its part
            // of the shared array by start and count.
            step.firstInput = static_cast<int>(stepInputs.size());
            step.inputCount = static_cast<int>(t.inputs.size());
            stepInputs.insert(stepInputs.end(), t.inputs.begin(), t.inputs.end());
            step.firstPredicate = static_cast<int>(stepPredicates.size());
            step.predicateCount = static_cast<int>(t.predicates.size());
            stepPredicates.insert(stepPredicates.end(), t.predicates.begin(), t.predicates.end());
            step.firstSend = static_cast<int>(stepSends.size());
            step.sendCount = static_cast<int>(t.outputs.size());
            for (const SimOutput& out : t.outputs) {
                // The optional code is split into a flag and a value, so the 0 stored for a
                // missing code can be told from a real 0.
                stepSends.push_back({out.message, out.parameter, out.choice, out.code.has_value(),
                                     out.code.value_or(0), out.pairedType});
            }
            step.firstAction = static_cast<int>(stepActions.size());
            step.actionCount = static_cast<int>(t.actions.size());
            stepActions.insert(stepActions.end(), t.actions.begin(), t.actions.end());
            step.to = t.to;
            step.toRow = rowOf(type, t.to);
            step.ordinal = t.ordinal;
            steps.push_back(step);
        }
        // (state index, message, transition) of every input entry, sorted: the cells in one
        // pass, where inserting into sorted lists would cost the square of a large listing.
        struct Key {
            int state;
            int message;
            int transition;
            // The comparison follows the order of the members, and the pass below depends on it:
            // rows first, then messages within a row, then listing order within a message.
            auto operator<=>(const Key&) const = default;
        };
        std::vector<Key> keys;
        for (std::size_t i = 0; i < type.transitions.size(); ++i) {
            const SimTransition& t = type.transitions[i];
            for (const SimEntry& e : t.inputs) {
                // The from state is always among the type's states, so the index is never -1 and
                // no key is skipped below.
                keys.push_back({type.stateIndex(t.from), e.message, static_cast<int>(i)});
            }
        }
        std::sort(keys.begin(), keys.end());
        // One place per transition, also when two of its entries carry the message.
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        std::size_t k = 0;
        for (int s = 0; s < static_cast<int>(type.states.size()); ++s) {
            for (; k < keys.size() && keys[k].state == s; ++k) {
                // A cell starts when the row has none yet or the message changes. Without the
                // first test, a row beginning with the message that ended the previous row would
                // add its candidates to that row's cell; it also keeps back() from being called on
                // an empty vector.
                if (cells.size() == rowCells.back() || cells.back().message != keys[k].message) {
                    cells.push_back(
                        {keys[k].message, {static_cast<int>(candidateSteps.size()), 0}});
                }
                // The step is copied, so a transition waiting for two messages appears in both
                // ranges, and the candidates of a cell lie side by side.
                candidateSteps.push_back(steps[static_cast<std::size_t>(keys[k].transition)]);
                ++cells.back().range.count;
            }
            // States that no transition leaves get an entry too, which makes an empty row and
            // keeps row numbers in line with state indexes.
            rowCells.push_back(cells.size());
        }
    }
    const std::size_t rows = rowCells.size() - 1;
    // 500 rows and 500 messages make 250000 places and get the table; 600 rows and 500 messages
    // make 300000 and don't.
    if (rows > 0 && rows * messageNames.size() <= tableLimit) {
        rangeTable.assign(rows * messageNames.size(), SimRange{});
        for (std::size_t row = 0; row < rows; ++row) {
            for (std::size_t c = rowCells[row]; c < rowCells[row + 1]; ++c) {
                // The table is laid out row by row with one place per message; pairs without a
                // cell keep the default range.
                rangeTable[row * messageNames.size() + static_cast<std::size_t>(cells[c].message)] =
                    cells[c].range;
            }
        }
    }
}

// The row must be a valid one, since it is not checked here. Both ways of searching rely on the
// cells of a row ascending by message, which the sort in flatten ensures.
SimRange SimProject::sparseRange(int row, int message) const {
    const SimCell* cell = cells.data() + rowCells[static_cast<std::size_t>(row)];
    const SimCell* end = cells.data() + rowCells[static_cast<std::size_t>(row) + 1];
    // Few messages per state: a linear scan beats a search, until there are many.
    if (end - cell > 8) {
        cell = std::lower_bound(cell, end, message,
                                [](const SimCell& c, int wanted) { return c.message < wanted; });
    } else {
        while (cell != end && cell->message < message) {
            ++cell;
        }
    }
    // Both searches stop at the first cell not below the message, which need not be the one
    // wanted: with cells for 3 and 8, looking for 5 stops at 8 and gives the default range.
    return cell != end && cell->message == message ? cell->range : SimRange{};
}

// The failing returns all come before anything is interned or stored, so a listing that can't be
// used leaves the project's tables as they were.
bool SimProject::addType(const std::string& dir, const std::string& word, const IcDatFile& icDat,
                         std::string& error) {
    const std::string name = diagramName(word);
    if (typeByUpperName.contains(upperAscii(name))) {
        return true;  // a later word of a type name already taken is left out
    }
    const std::string listing = listingOf(word);
    const std::string path = joinPath(dir, listing);
    if (!fileExists(path)) {
        error = "No listing " + listing + exportFirst;
        return false;
    }
    std::string bytes;
    std::string reason;
    TransitionListing parsed;
    // Parsing is tried only after a successful read, so the reason comes from whichever of the two
    // failed.
    if (!readFileBytes(path, bytes, reason) || !parsed.parse(bytes, reason)) {
        error = "Bad listing " + listing + ": " + reason + ".";
        return false;
    }

    SimType type;
    type.name = name;
    type.listing = listing;
    type.threshold = icDat.thresholdOf(name);
    int ordinal = 0;
    for (const ListedTransition& listed : parsed.transitions) {
        SimTransition t;
        t.from = listed.from;
        t.to = listed.to;
        t.ordinal = ++ordinal;
        for (const ListedEntry& e : listed.inputs) {
            // The listing's name counts only if the number is new; otherwise the message keeps the
            // name it already has.
            t.inputs.push_back({internMessage(e.number, upperAscii(e.name)), e.fuzzyValue,
                                internParameter(e.parameter)});
        }
        for (const std::string& p : listed.predicates) {
            t.predicates.push_back(internPredicate(p));
        }
        for (std::size_t i = 0; i < listed.outputs.size(); ++i) {
            const ListedEntry& e = listed.outputs[i];
            SimOutput out;
            out.message = internMessage(e.number, upperAscii(e.name));
            out.choice = choiceOf(e.fuzzy);
            out.parameter = internParameter(e.parameter);
            // A many-to-many listing gives every output the code -1 and no paired name. Otherwise
            // outputs and IC lines are matched by position: with two outputs and one IC line, the
            // second output is left without a code.
            if (listed.manyToMany) {
                out.code = -1;
            } else if (i < listed.outputIcs.size()) {
                out.code = listed.outputIcs[i].code;
                out.pairedName = listed.outputIcs[i].name;
            }
            t.outputs.push_back(std::move(out));
        }
        for (const ListedAction& a : listed.actions) {
            // For an action number that ic.dat knows, its name and file replace the listing's; the
            // parameters come from the listing either way.
            auto known = icDat.actions.find(a.number);
            if (known != icDat.actions.end()) {
                t.actions.push_back({known->second.name, known->second.file, a.parameters});
            } else {
                t.actions.push_back({upperAscii(a.name), a.file, a.parameters});
            }
        }
        // Both ends are recorded, so a state that is only ever entered has a row as well.
        type.states.push_back(t.from);
        type.states.push_back(t.to);
        type.transitions.push_back(std::move(t));
    }
    // Sorting comes first because unique removes only neighbouring duplicates. Transitions 3 to 1
    // and 1 to 2 give the states 1, 2, 3 and the initial state 1.
    std::sort(type.states.begin(), type.states.end());
    type.states.erase(std::unique(type.states.begin(), type.states.end()), type.states.end());
    type.initialState = type.states.empty() ? 0 : type.states.front();
    // The index is the size before the push, so this has to stay ahead of it.
    typeByUpperName.emplace(upperAscii(name), static_cast<int>(types.size()));
    types.push_back(std::move(type));
    return true;
}

}  // namespace tarvel::sim
