/*
 * Copies, compares, stores, loads and prints a transition held as five lists. Helpers that work on
 * one list or one line do the shared work, so the methods are mostly fixed sequences of calls to
 * them. storeTo and getFrom walk the lists in the same order, which is the file layout and must
 * change in both together. Printing runs from writeText through appendText to the line helpers,
 * which append to one string. Items are dereferenced unchecked, so a list must not hold a null
 * pointer.
 */
#include "model/onetrans.h"

#include <algorithm>
#include <ostream>

#include "model/archivereader.h"
#include "model/archivewriter.h"
#include "model/classtable.h"
#include "model/listingtext.h"
#include "model/wordreader.h"

namespace {

void storeItems(ArchiveWriter& out, const ItemList& items) {
    out.putCount(items.size());
    for (const auto& item : items) {
        item->storeTo(out);
    }
}

// An item takes at least four bytes (two numbers and two string lengths of one line end each).
constexpr std::size_t minItemBytes = 4;

// Replaces what the list held. The count comes from the archive, so reserveFor gets it with the
// smallest item size to settle how much room to set aside; the loop still reads count items.
void readItems(ArchiveReader& in, ItemList& items) {
    items.clear();
    std::size_t count = in.getCount();
    items.reserve(in.reserveFor(count, minItemBytes));
    for (std::size_t i = 0; i < count; ++i) {
        auto item = std::make_unique<ICObject>();
        item->getFrom(in);
        items.push_back(std::move(item));
    }
}

ItemList copyItems(const ItemList& items) {
    ItemList copy;
    copy.reserve(items.size());
    for (const auto& item : items) {
        copy.push_back(std::make_unique<ICObject>(*item));
    }
    return copy;
}

// Compares the items, not the pointers to them. Given both ends of each list, std::equal answers
// false for unequal lengths.
bool sameItems(const ItemList& a, const ItemList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return *x == *y; });
}

// An empty text is blank too, as nothing is found; a tab is not, since only spaces are skipped.
bool isBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// "%d:%s,%s // %s" or, with a blank rest, "%d:%s // %s".
void writeMessageLine(std::string& line, const ICObject& item) {
    // Item 7 named go with otherInfo "5 a b" splits into "5" and "a b", giving "7:5,a b // go";
    // with "5" alone it gives "7:5 // go".
    WordReader reader(item.otherInfo);
    std::string first = reader.word();
    std::string rest = reader.rest();
    tarvel::listing::appendNumber(line, item.id);
    line += ':';
    line += first;
    if (!isBlank(rest)) {
        line += ',';
        line += rest;
    }
    line += " // ";
    line += item.name;
    tarvel::listing::endLine(line);
}

// "%d,%s // %s %s" (id, rest, name, file) or, with a blank rest, "%d // %s %s " .
void writeActionLine(std::string& line, const ICObject& item) {
    // The file is the first word but is written last: id 7, name run and otherInfo "calc.c 3" give
    // "7,3 // run calc.c".
    WordReader reader(item.otherInfo);
    std::string file = reader.word();
    std::string rest = reader.rest();
    tarvel::listing::appendNumber(line, item.id);
    bool blank = isBlank(rest);
    if (!blank) {
        line += ',';
        line += rest;
    }
    line += " // ";
    line += item.name;
    line += ' ';
    line += file;
    if (blank) {
        line += ' ';
    }
    tarvel::listing::endLine(line);
}

// "%d<tail>%d<tail2>": a count line that repeats its number.
void writeCountLine(std::string& line, int first, std::string_view middle, int second,
                    std::string_view tail) {
    tarvel::listing::appendNumber(line, first);
    line += middle;
    tarvel::listing::appendNumber(line, second);
    line += tail;
    tarvel::listing::endLine(line);
}

}  // namespace

// Each item is cloned, so the two transitions own separate items and editing one leaves the other
// as it was.
OneTrans::OneTrans(const OneTrans& other)
    : ArchiveObject(other),
      predicates(other.predicates),
      outMessages(copyItems(other.outMessages)),
      inMessages(copyItems(other.inMessages)),
      outICs(copyItems(other.outICs)),
      actions(copyItems(other.actions)) {}

OneTrans& OneTrans::operator=(const OneTrans& other) {
    if (this != &other) {
        // The copy is finished before anything here changes, so if it throws the old lists stay
        // whole. Assigning from an rvalue then picks the move assignment, not this operator again.
        OneTrans copy(other);
        *this = std::move(copy);
    }
    return *this;
}

bool operator==(const OneTrans& a, const OneTrans& b) {
    return a.predicates == b.predicates && sameItems(a.outMessages, b.outMessages) &&
           sameItems(a.inMessages, b.inMessages) && sameItems(a.outICs, b.outICs) &&
           sameItems(a.actions, b.actions);
}

const ClassEntry& OneTrans::classOf() const {
    // Looked up on the first call only; the entry must be in the table by then, as the result is
    // dereferenced.
    static const ClassEntry& entry = *ClassTable::find("OneTrans");
    return entry;
}

// The file order of the lists differs from their declaration order.
void OneTrans::storeTo(ArchiveWriter& out) const {
    storeItems(out, outICs);
    storeItems(out, inMessages);
    out.putCount(predicates.size());
    for (const std::string& p : predicates) {
        out.putString(p);
    }
    storeItems(out, outMessages);
    storeItems(out, actions);
}

void OneTrans::getFrom(ArchiveReader& in) {
    readItems(in, outICs);
    readItems(in, inMessages);
    predicates.clear();
    std::size_t count = in.getCount();
    predicates.reserve(in.reserveFor(count, 1));
    for (std::size_t i = 0; i < count; ++i) {
        in.getString(predicates.emplace_back());
    }
    readItems(in, outMessages);
    readItems(in, actions);
}

void OneTrans::appendInMessage(std::unique_ptr<ICObject> item) {
    inMessages.push_back(std::move(item));
}

void OneTrans::appendPredicate(std::string predicate) {
    predicates.push_back(std::move(predicate));
}

// Extends one side of the pairing only: the caller adds the matching message with appendOutMessage
// so that the indexes agree again.
void OneTrans::appendOutIC(std::unique_ptr<ICObject> item) {
    outICs.push_back(std::move(item));
}

void OneTrans::appendOutMessage(std::unique_ptr<ICObject> item) {
    outMessages.push_back(std::move(item));
}

void OneTrans::appendAction(std::unique_ptr<ICObject> item) {
    actions.push_back(std::move(item));
}

void OneTrans::writeText(std::ostream& out) const {
    std::string text;
    appendText(text);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Each line is appended to the text as it is made: no line of its own, no stream.
void OneTrans::appendText(std::string& line) const {
    const int inCount = static_cast<int>(inMessages.size());
    writeCountLine(line, inCount, "\t// ", inCount, " input message(s)");
    for (const auto& item : inMessages) {
        writeMessageLine(line, *item);
    }

    tarvel::listing::appendNumber(line, static_cast<int>(predicates.size()));
    line += "        //\tno. predicate";
    tarvel::listing::endLine(line);
    for (const std::string& p : predicates) {
        line += p;
        line += "   // predicate";
        tarvel::listing::endLine(line);
    }

    // A single output message with flag 4 goes to many receivers (its ICs are not listed);
    // flag 2 or 4 marks the message count with -1.
    const int outCount = static_cast<int>(outMessages.size());
    // front() is reached only with exactly one message; with none or several the flag counts as 0,
    // whatever the messages carry.
    const int singleFlag = outCount == 1 ? outMessages.front()->flag : 0;
    if (singleFlag == 4) {
        line += "-1 \t// many to many";
        tarvel::listing::endLine(line);
        line += "0  \t// ";
        tarvel::listing::endLine(line);
    } else {
        const int icCount = static_cast<int>(outICs.size());
        writeCountLine(line, icCount, "\t// ", icCount, " output ic(s)");
        for (const auto& ic : outICs) {
            tarvel::listing::appendNumber(line, ic->id);
            // A receiver named #null is listed by its id alone: "3" rather than "3,door".
            if (ic->name != "#null") {
                line += ',';
                line += ic->name;
            }
            tarvel::listing::endLine(line);
        }
    }
    // The real count still follows in the remark: a single message with flag 2 is counted as -1
    // first and 1 after the slashes.
    if (singleFlag == 2 || singleFlag == 4) {
        writeCountLine(line, -1, "\t// ", outCount, " output message(s)");
    } else {
        writeCountLine(line, outCount, "\t// ", outCount, " output message(s)");
    }
    for (const auto& item : outMessages) {
        writeMessageLine(line, *item);
    }

    const int actionCount = static_cast<int>(actions.size());
    writeCountLine(line, actionCount, "\t// ", actionCount, " action(s)");
    for (const auto& item : actions) {
        writeActionLine(line, *item);
    }
}
