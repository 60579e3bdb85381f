#pragma once
// What the IC manager takes from the code generator's input ic.dat: the message and action
// names by number, the IC ids and the thresholds. Lines are read as the export writes them
// ("NAME/number..."); comment lines ("//"), empty lines and the sections it does not need are
// passed over. Where a number or a type is given twice the first line counts.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::sim {

struct IcDatAction {
    std::string name;
    std::string file;
};

struct IcDatIc {
    std::string name;
    int id = 0;
};

struct IcDatFile {
    std::map<int, std::string> messages;       // $MESSAGE: number -> name
    std::map<int, IcDatAction> actions;        // $ACTION: number -> name and file
    std::vector<IcDatIc> ics;                  // $IC_ID after UNKNOWN/0, first line of each id
    std::map<std::string, double> thresholds;  // $THRESHOLD: TYPE (or DEFAULT) upper-cased -> value

    // False with error saying which line is wrong ("line N: ...").
    bool parse(std::string_view text, std::string& error);

    // The threshold of a type: its own line, else DEFAULT, else 0.6 (names in any case).
    double thresholdOf(const std::string& type) const;
};

}  // namespace tarvel::sim
