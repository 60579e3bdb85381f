/*
 * Parses a transition listing line by line into ListedTransition records. A cursor hands out the
 * lines in order, and the reader takes them in the fixed order of a block: states, inputs,
 * predicates, output ICs, outputs, actions. Each group starts with a count that says how many
 * lines follow, so one line read too many or too few would shift everything after it. Any mismatch
 * throws a Failure, which parse turns into an error text with the line number, leaving no
 * transitions behind.
 */
#include "project/transitionlisting.h"

#include "project/simtext.h"
#include "project/textfile.h"

namespace tarvel::sim {
namespace {

constexpr std::string_view commentMark = " // ";
constexpr std::string_view predicateSuffix = "   // predicate";

// A cursor over the split lines. take() does not check the end, so callers ask atEnd() first; the
// reference it returns stays valid because the lines are not changed after construction.
class ListingLines {
public:
    explicit ListingLines(std::string_view text) : lines(splitLines(text)) {}

    bool atEnd() const { return next >= lines.size(); }
    std::size_t remaining() const { return lines.size() - next; }
    const std::string& take() { return lines[next++]; }
    int lineNumber() const { return static_cast<int>(next); }  // of the line taken last

    // Empty lines between blocks are passed over; the export writes none.
    void skipEmpty() {
        while (!atEnd() && lines[next].empty()) {
            ++next;
        }
    }

private:
    std::vector<std::string> lines;
    std::size_t next = 0;
};

// Thrown by Reader and caught in parse, which adds the line number.
struct Failure {
    std::string what;
};

// The value and the comment of a line, split at its last " // ".
void splitComment(std::string_view line, std::string_view& value, std::string_view& comment) {
    // Searching from the right keeps an earlier mark in the value: "a // b // c" gives "a // b"
    // and "c". Both results are views into the line and must not outlive it.
    std::size_t mark = line.rfind(commentMark);
    if (mark == std::string_view::npos) {
        value = line;
        comment = {};
    } else {
        value = line.substr(0, mark);
        comment = line.substr(mark + commentMark.size());
    }
}

class Reader {
public:
    explicit Reader(std::string_view text) : lines(text) {}

    void readAll(std::vector<ListedTransition>& out) {
        // Empty lines are skipped only here, between blocks. Within a block an empty line is taken
        // as the line expected there, and fails where a number is due.
        for (lines.skipEmpty(); !lines.atEnd(); lines.skipEmpty()) {
            ListedTransition t;
            t.from = number("a current state");
            t.to = number("a next state");
            // The count is read once, in the loop's initializer, before the first entry line is
            // taken.
            for (int n = count("an input message count"); n > 0; --n) {
                t.inputs.push_back(entry("an input message", true));
            }
            for (int n = count("a predicate count"); n > 0; --n) {
                t.predicates.push_back(predicate());
            }
            int ics = number("an output IC count");
            // Must be tested before checkedCount, which refuses negative values.
            if (ics == -1) {
                // "-1 \t// many to many" and its "0  \t// " line: one message to every other IC.
                t.manyToMany = true;
                // Taken only to move past it; its content is not looked at.
                line("the line after \"many to many\"");
            } else {
                for (int n = checkedCount(ics, "an output IC count"); n > 0; --n) {
                    t.outputIcs.push_back(outputIc());
                }
            }
            for (int n = outputCount(); n > 0; --n) {
                t.outputs.push_back(entry("an output message", false));
            }
            for (int n = count("an action count"); n > 0; --n) {
                t.actions.push_back(action());
            }
            out.push_back(std::move(t));
        }
    }

    int lastLine() const { return lines.lineNumber(); }

private:
    const std::string& line(const char* what) {
        if (lines.atEnd()) {
            throw Failure{std::string("the listing ends where ") + what + " was expected"};
        }
        return lines.take();
    }

    int number(const char* what) {
        const std::string& text = line(what);
        int value = 0;
        if (!parseLeadingInteger(text, value)) {
            throw Failure{std::string(what) + " was expected, not \"" + text + "\""};
        }
        return value;
    }

    int checkedCount(int value, const char* what) {
        // The count's own line is already taken, so a count of 5 with 3 lines left is refused
        // before the loop starts. Zero passes and reads nothing.
        if (value < 0 || static_cast<std::size_t>(value) > lines.remaining()) {
            throw Failure{std::string(what) + " of " + decimal(value) +
                          " does not fit the listing"};
        }
        return value;
    }

    int count(const char* what) { return checkedCount(number(what), what); }

    // "%d\t// %d output message(s)", or "-1\t// %d output message(s)" for the flag 2 and 4
    // forms, whose count is the one in the comment.
    int outputCount() {
        const char* what = "an output message count";
        const std::string& text = line(what);
        int value = 0;
        if (!parseLeadingInteger(text, value)) {
            throw Failure{std::string(what) + " was expected, not \"" + text + "\""};
        }
        // "-1\t// 3 output message(s)" gives 3: the 3 characters of "// " are skipped and the
        // number after them is parsed. It still goes through the same check as a plain count.
        if (value == -1) {
            std::size_t mark = text.find("// ");
            if (mark == std::string::npos ||
                !parseLeadingInteger(std::string_view(text).substr(mark + 3), value)) {
                throw Failure{std::string(what) + " was expected, not \"" + text + "\""};
            }
        }
        return checkedCount(value, what);
    }

    ListedEntry entry(const char* what, bool fuzzyNumber) {
        const std::string& text = line(what);
        std::string_view value;
        std::string_view comment;
        splitComment(text, value, comment);
        std::size_t colon = value.find(':');
        ListedEntry e;
        // The text before the first colon must be an integer as a whole, so "12:0.8,R // name"
        // gives number 12, while "12 :0.8" fails.
        if (colon == std::string_view::npos || !parseInteger(value.substr(0, colon), e.number)) {
            throw Failure{std::string(what) + " \"id:value // name\" was expected, not \"" + text +
                          "\""};
        }
        std::string_view rest = value.substr(colon + 1);
        std::size_t comma = rest.find(',');
        // Only the first comma separates, so a parameter keeps its own commas: "0.8,a,b" gives
        // "0.8" and "a,b". Without a comma the whole rest is the fuzzy text.
        e.fuzzy = std::string(rest.substr(0, comma));
        if (comma != std::string_view::npos) {
            e.parameter = std::string(rest.substr(comma + 1));
        }
        e.name = std::string(comment);
        // For outputs W is a choice kept as text, and fuzzyValue stays 0.
        if (fuzzyNumber && !parseDecimal(e.fuzzy, e.fuzzyValue)) {
            throw Failure{"the fuzzy value \"" + e.fuzzy + "\" of " + what + " is not a number"};
        }
        return e;
    }

    // "%s   // predicate": the text as the listing holds it, without the suffix the export adds.
    std::string predicate() {
        const std::string& text = line("a predicate");
        std::string_view view = text;
        // Tried before the general split, which would cut at " // " and leave two of the suffix's
        // three blanks on the predicate.
        if (view.ends_with(predicateSuffix)) {
            return std::string(view.substr(0, view.size() - predicateSuffix.size()));
        }
        std::string_view value;
        std::string_view comment;
        splitComment(view, value, comment);
        return std::string(value);
    }

    ListedIc outputIc() {
        const std::string& text = line("an output IC");
        std::string_view view = text;
        std::size_t comma = view.find(',');
        ListedIc ic;
        // Without a comma, substr takes the whole line, which must then be just the code.
        if (!parseInteger(view.substr(0, comma), ic.code)) {
            throw Failure{"an output IC \"id[,name]\" was expected, not \"" + text + "\""};
        }
        if (comma != std::string_view::npos) {
            ic.name = std::string(view.substr(comma + 1));
        }
        return ic;
    }

    ListedAction action() {
        const std::string& text = line("an action");
        std::string_view value;
        std::string_view comment;
        splitComment(text, value, comment);
        std::size_t comma = value.find(',');
        ListedAction a;
        if (!parseInteger(value.substr(0, comma), a.number)) {
            throw Failure{"an action \"id[,parameters] // name file\" was expected, not \"" + text +
                          "\""};
        }
        if (comma != std::string_view::npos) {
            a.parameters = std::string(value.substr(comma + 1));
        }
        // The comment "act run.c " gives the name "act" and the file "run.c"; the search for a
        // second blank drops the trailing one. A comment without a blank is all name, and the file
        // stays empty.
        std::size_t blank = comment.find(' ');
        a.name = std::string(comment.substr(0, blank));
        if (blank != std::string_view::npos) {
            std::string_view file = comment.substr(blank + 1);
            a.file = std::string(file.substr(0, file.find(' ')));
        }
        return a;
    }

    ListingLines lines;
};

}  // namespace

bool TransitionListing::parse(std::string_view text, std::string& error) {
    transitions.clear();
    Reader reader(text);
    try {
        reader.readAll(transitions);
    } catch (const Failure& failure) {
        error =
            "line " + decimal(reader.lastLine() == 0 ? 1 : reader.lastLine()) + ": " + failure.what;
        // Drops the blocks read before the failure, so a caller never gets part of a listing.
        transitions.clear();
        return false;
    }
    return true;
}

}  // namespace tarvel::sim
