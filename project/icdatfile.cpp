/*
 * Turns line-based ic.dat text into tables of messages, actions, ICs and thresholds, and answers
 * threshold lookups from them. parse goes through the text once: a line starting with '$' selects
 * the section, which decides how the NAME/VALUE lines after it are read until '%' or the next
 * header. Entries are added to the object's tables as they are met, so a failure leaves those of
 * earlier lines in place.
 */
#include "project/icdatfile.h"

#include "project/paths.h"
#include "project/simtext.h"
#include "project/textfile.h"

namespace tarvel::sim {
namespace {

enum class Section { None, Message, Action, IcId, Threshold, Other };

Section sectionOf(std::string_view header) {
    // Without a '/', find gives npos and substr keeps the whole header; "$ACTION/7" is cut to
    // "$ACTION".
    std::string_view name = header.substr(0, header.find('/'));
    if (name == "$MESSAGE") {
        return Section::Message;
    }
    if (name == "$ACTION") {
        return Section::Action;
    }
    if (name == "$IC_ID") {
        return Section::IcId;
    }
    if (name == "$THRESHOLD") {
        return Section::Threshold;
    }
    return Section::Other;
}

// "NAME/rest": the name before the first '/' and what follows it.
bool splitName(std::string_view line, std::string_view& name, std::string_view& rest) {
    std::size_t slash = line.find('/');
    // An empty name is refused here, but an empty rest passes and is left to the caller's number
    // parsing.
    if (slash == std::string_view::npos || slash == 0) {
        return false;
    }
    name = line.substr(0, slash);
    rest = line.substr(slash + 1);
    return true;
}

}  // namespace

bool IcDatFile::parse(std::string_view text, std::string& error) {
    Section section = Section::None;
    bool unknownSeen = false;
    int lineNumber = 0;
    for (const std::string& raw : splitLines(text)) {
        // Counted before blank and comment lines are skipped, so error messages give the 1-based
        // line of the text.
        ++lineNumber;
        std::string_view line = trimBlanks(raw);
        if (line.empty() || line.starts_with("//")) {
            continue;
        }
        if (line.front() == '$') {
            section = sectionOf(line);
            continue;
        }
        if (line == "%") {
            section = Section::None;
            continue;
        }
        // Must come before splitName: lines outside the known sections need not have the
        // NAME/VALUE form.
        if (section == Section::None || section == Section::Other) {
            continue;
        }
        const std::string where = "line " + decimal(lineNumber) + ": ";
        std::string_view name;
        std::string_view rest;
        if (!splitName(line, name, rest)) {
            error = where + "\"" + std::string(line) + "\" is not NAME/VALUE";
            return false;
        }
        if (section == Section::Threshold) {
            double value = 0;
            if (!parseDecimal(rest, value)) {
                error = where + "the threshold \"" + std::string(rest) + "\" is not a number";
                return false;
            }
            // Type names are matched without regard to case, as $IC_ID names are: a line
            // written by hand in the review dialog as "door/0.8" is DOOR's.
            thresholds.emplace(upperAscii(name), value);
            continue;
        }
        std::string_view numberText = rest.substr(0, rest.find('/'));
        int number = 0;
        if (!parseInteger(numberText, number)) {
            error = where + "\"" + std::string(numberText) + "\" is not a number";
            return false;
        }
        if (section == Section::Message) {
            messages.emplace(number, std::string(name));
        } else if (section == Section::Action) {
            // NAME/number/function/file: the file is everything after the third '/'.
            std::string file;
            // rest has already lost the line's first '/', so this finds the second. With rest
            // "12/f/src/a.c", second is 2, third is 4 and the file is "src/a.c".
            std::size_t second = rest.find('/');
            if (second != std::string_view::npos) {
                std::size_t third = rest.find('/', second + 1);
                if (third != std::string_view::npos) {
                    file = std::string(rest.substr(third + 1));
                }
            }
            // With fewer than three slashes the action is still stored, with an empty file.
            actions.emplace(number, IcDatAction{std::string(name), file});
        } else if (section == Section::IcId) {
            // The fixed first line stands for no IC.
            if (!unknownSeen && name == "UNKNOWN" && number == 0) {
                // Only the first UNKNOWN/0 is dropped; a later one is treated as an ordinary IC.
                unknownSeen = true;
                continue;
            }
            bool taken = false;
            // The first IC with a given number wins, and ics keeps the order of the text.
            for (const IcDatIc& ic : ics) {
                taken = taken || ic.id == number;
            }
            if (!taken) {
                ics.push_back({std::string(name), number});
            }
        }
    }
    return true;
}

// Tries the type's own threshold, then the DEFAULT entry, then 0.6. Keys are stored upper-cased,
// so a line "default/0.7" also serves as DEFAULT.
double IcDatFile::thresholdOf(const std::string& type) const {
    if (auto it = thresholds.find(upperAscii(type)); it != thresholds.end()) {
        return it->second;
    }
    if (auto it = thresholds.find("DEFAULT"); it != thresholds.end()) {
        return it->second;
    }
    return 0.6;
}

}  // namespace tarvel::sim
