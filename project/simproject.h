#pragma once
// The project as the IC manager runs it, read from what the export leaves in the IC manager
// directory: proj.ini, ic.dat and one transition listing per project word (never a .gra file).
// Messages, parameters and predicates are numbered densely here, so that a delivery compares
// integers only.

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarvel::sim {

struct IcDatFile;

enum class FuzzyChoice { Min, Max, Average };

struct SimEntry {
    int message = 0;    // dense message index
    double fuzzy = 0;   // W of an input entry
    int parameter = 0;  // dense parameter index; 0 is the empty parameter
};

struct SimOutput {
    int message = 0;
    FuzzyChoice choice = FuzzyChoice::Min;
    int parameter = 0;
    std::optional<int> code;  // none: the message has no paired output IC line
    std::string pairedName;   // the paired IC line's name, empty for the "id" form
    int pairedType = -1;      // the type pairedName names (codes 0, -3, -4), or -1
};

struct SimAction {
    std::string name;
    std::string file;
    std::string parameters;
};

struct SimTransition {
    int from = 0;
    int to = 0;
    int ordinal = 0;  // 1-based place in the listing
    std::vector<SimEntry> inputs;
    std::vector<int> predicates;  // dense predicate indexes
    std::vector<SimOutput> outputs;
    std::vector<SimAction> actions;
};

struct SimType {
    std::string name;     // the word's file part before its first dot, upper-cased
    std::string listing;  // the listing as the word gives it
    double threshold = 0.6;
    int initialState = 0;
    std::vector<SimTransition> transitions;
    std::vector<int> states;  // every state id of the listing, ascending
    int firstRow = 0;         // the row of states[0] in SimProject's tables

    // Index of a state id in states, or -1.
    int stateIndex(int state) const;
};

// What a delivery weighs, in a few contiguous arrays of the project shared by all types and
// filled once after loading, so that a delivery follows a short chain of indexes instead of
// nested vectors. A row is one state of one type. Each (row, message) has a range of steps:
// the transitions from that state with an input entry for the message, in listing order, each
// copied into the range so that finding a candidate is one load more than finding the range.
struct SimSend {
    int message = 0;
    int parameter = 0;
    FuzzyChoice choice = FuzzyChoice::Min;
    bool hasCode = false;  // false: the message has no paired output IC line
    int code = 0;
    int pairedType = -1;
};

struct SimStep {
    int firstInput = 0;  // in SimProject::stepInputs
    int inputCount = 0;
    int firstPredicate = 0;  // in stepPredicates
    int predicateCount = 0;
    int firstSend = 0;  // in stepSends
    int sendCount = 0;
    int firstAction = 0;  // in stepActions
    int actionCount = 0;
    int to = 0;
    int toRow = 0;
    int ordinal = 0;  // 1-based place in the listing
};

struct SimRange {
    int first = 0;  // in SimProject::candidateSteps
    int count = 0;
};

// A (row, message) range of the sparse form, which the rows keep sorted by message.
struct SimCell {
    int message = 0;
    SimRange range;
};

struct SimIcId {
    std::string name;
    int id = 0;
    int type = 0;
};

class SimProject {
public:
    // Reads the project of the IC manager directory dir. False with error, the text of the run's
    // error event ("No listing X: export the project first.", "Bad listing X: ...").
    bool load(const std::string& dir, std::string& error);

    std::vector<SimType> types;
    std::vector<SimIcId> icIds;  // the $IC_ID entries that name a type, in file order

    // Message names by dense index, as ic.dat writes them (upper case).
    const std::string& messageName(int message) const { return messageNames[message]; }
    // The lowest-numbered message of that name (case not regarded), or -1.
    int messageByName(std::string_view name) const;
    // The dense index of a parameter text, or -1 when no entry uses it.
    int parameterIndex(std::string_view text) const;
    const std::string& parameterText(int parameter) const { return parameters[parameter]; }
    int predicateIndex(std::string_view text) const;
    const std::string& predicateText(int predicate) const { return predicates[predicate]; }
    std::size_t predicateCount() const { return predicates.size(); }
    // The type of that name (case not regarded), or -1.
    int typeByName(std::string_view name) const;

    // The candidate steps of a delivery of the message in the state row (none for row -1).
    // Inline: one call a delivery.
    std::span<const SimStep> candidates(int row, int message) const {
        if (row < 0) {
            return {};
        }
        SimRange range;
        if (!rangeTable.empty()) {
            range = rangeTable[static_cast<std::size_t>(row) * messageNames.size() +
                               static_cast<std::size_t>(message)];
        } else {
            range = sparseRange(row, message);
        }
        return {candidateSteps.data() + range.first, static_cast<std::size_t>(range.count)};
    }
    // The state row of a state id of a type, or -1 when its listing has no such state.
    int rowOf(const SimType& type, int state) const {
        const int index = type.stateIndex(state);
        return index < 0 ? -1 : type.firstRow + index;
    }

    std::vector<SimStep> candidateSteps;
    std::vector<SimEntry> stepInputs;
    std::vector<int> stepPredicates;
    std::vector<SimSend> stepSends;
    std::vector<SimAction> stepActions;

private:
    int internMessage(int number, const std::string& listedName);
    int internParameter(const std::string& text);
    int internPredicate(const std::string& text);
    bool addType(const std::string& dir, const std::string& word, const IcDatFile& icDat,
                 std::string& error);
    void flatten();
    SimRange sparseRange(int row, int message) const;

    std::vector<std::string> messageNames;
    std::vector<int> messageNumbers;
    std::unordered_map<int, int> messageByNumber;
    std::unordered_map<std::string, int> messageByUpperName;  // the lowest number's index
    std::unordered_map<std::string, int> typeByUpperName;
    std::vector<std::string> parameters{std::string()};
    std::unordered_map<std::string, int> parameterByText{{std::string(), 0}};
    std::vector<std::string> predicates;
    std::unordered_map<std::string, int> predicateByText;
    // The ranges by (row, message), when rows times messages is small enough; otherwise each
    // row's cells, found by a scan or a search.
    std::vector<SimRange> rangeTable;
    std::vector<std::size_t> rowCells;  // per row, its first cell; one more at the end
    std::vector<SimCell> cells;
};

}  // namespace tarvel::sim
