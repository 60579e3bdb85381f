#pragma once
// The project as the IC manager runs it, read from what the export leaves in the IC manager
// directory: proj.ini, ic.dat and one transition listing per project word (never a .gra file).
// Messages, parameters and predicates are numbered densely here, so that a delivery compares
// integers only.

#include <algorithm>
#include <optional>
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
    int toIndex = 0;  // index of `to` in the type's states
    int ordinal = 0;  // 1-based place in the listing
    std::vector<SimEntry> inputs;
    std::vector<int> predicates;  // dense predicate indexes
    std::vector<SimOutput> outputs;
    std::vector<SimAction> actions;
};

// The transitions of one state that have an input entry for one message, in listing order.
struct SimCandidates {
    int message = 0;
    std::vector<int> transitions;
};

struct SimType {
    std::string name;     // the word's file part before its first dot, upper-cased
    std::string listing;  // the listing as the word gives it
    double threshold = 0.6;
    int initialState = 0;
    std::vector<SimTransition> transitions;
    std::vector<int> states;                          // every state id of the listing, ascending
    std::vector<std::vector<SimCandidates>> byState;  // per state index, sorted by message

    // Index of a state id in states, or -1.
    int stateIndex(int state) const;
    // The candidates for a message in a state (by index), or null. Inline: one call a delivery.
    const std::vector<int>* candidates(int stateIndex, int message) const {
        if (stateIndex < 0) {
            return nullptr;
        }
        const std::vector<SimCandidates>& list = byState[static_cast<std::size_t>(stateIndex)];
        // Few messages per state: a linear scan beats a search, until there are many.
        if (list.size() > 8) {
            auto it = std::lower_bound(
                list.begin(), list.end(), message,
                [](const SimCandidates& c, int wanted) { return c.message < wanted; });
            return it != list.end() && it->message == message ? &it->transitions : nullptr;
        }
        for (const SimCandidates& c : list) {
            if (c.message == message) {
                return &c.transitions;
            }
            if (c.message > message) {
                break;
            }
        }
        return nullptr;
    }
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

private:
    int internMessage(int number, const std::string& listedName);
    int internParameter(const std::string& text);
    int internPredicate(const std::string& text);
    bool addType(const std::string& dir, const std::string& word, const IcDatFile& icDat,
                 std::string& error);

    std::vector<std::string> messageNames;
    std::vector<int> messageNumbers;
    std::unordered_map<int, int> messageByNumber;
    std::unordered_map<std::string, int> messageByUpperName;  // the lowest number's index
    std::unordered_map<std::string, int> typeByUpperName;
    std::vector<std::string> parameters{std::string()};
    std::unordered_map<std::string, int> parameterByText{{std::string(), 0}};
    std::vector<std::string> predicates;
    std::unordered_map<std::string, int> predicateByText;
};

}  // namespace tarvel::sim
