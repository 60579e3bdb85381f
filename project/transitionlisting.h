#pragma once
// Reads a transition listing back, as the IC manager needs it: the blocks the export writes,
// one per transition, in listing order. A line splits at its last " // " into its value and its
// comment. Counts are only followed as far as there are lines, so a damaged count never
// allocates or loops beyond the text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::sim {

// An input or output message entry "id:W[,R] // name".
struct ListedEntry {
    int number = 0;
    std::string fuzzy;      // W: the fuzzy value of an input, the fuzzy choice of an output
    double fuzzyValue = 0;  // W read as a number (inputs only; their W must be one)
    std::string parameter;  // R, empty when the line has no comma
    std::string name;       // the comment: the message name as the diagram holds it
};

// An output IC line "id" or "id,name".
struct ListedIc {
    int code = 0;
    std::string name;  // empty for the "id" form
};

// An action line "id,R // name file" or "id // name file ".
struct ListedAction {
    int number = 0;
    std::string parameters;
    std::string name;
    std::string file;
};

struct ListedTransition {
    int from = 0;
    int to = 0;
    std::vector<ListedEntry> inputs;
    std::vector<std::string> predicates;
    bool manyToMany = false;  // the "-1 // many to many" form of the output ICs
    std::vector<ListedIc> outputIcs;
    std::vector<ListedEntry> outputs;
    std::vector<ListedAction> actions;
};

struct TransitionListing {
    std::vector<ListedTransition> transitions;

    // False with error saying which line is wrong ("line N: ...").
    bool parse(std::string_view text, std::string& error);
};

}  // namespace tarvel::sim
