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

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

}  // namespace

int SimType::stateIndex(int state) const {
    auto it = std::lower_bound(states.begin(), states.end(), state);
    return it != states.end() && *it == state ? static_cast<int>(it - states.begin()) : -1;
}

int SimProject::messageByName(std::string_view name) const {
    auto it = messageByUpperName.find(upperAscii(name));
    return it == messageByUpperName.end() ? -1 : it->second;
}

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

int SimProject::internMessage(int number, const std::string& name) {
    if (auto it = messageByNumber.find(number); it != messageByNumber.end()) {
        return it->second;
    }
    const int index = static_cast<int>(messageNames.size());
    messageNames.push_back(name);
    messageNumbers.push_back(number);
    messageByNumber.emplace(number, index);
    auto [it, added] = messageByUpperName.emplace(upperAscii(name), index);
    if (!added && messageNumbers[static_cast<std::size_t>(it->second)] > number) {
        it->second = index;
    }
    return index;
}

int SimProject::internParameter(const std::string& text) {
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
    return true;
}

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
            if (listed.manyToMany) {
                out.code = -1;
            } else if (i < listed.outputIcs.size()) {
                out.code = listed.outputIcs[i].code;
                out.pairedName = listed.outputIcs[i].name;
            }
            t.outputs.push_back(std::move(out));
        }
        for (const ListedAction& a : listed.actions) {
            auto known = icDat.actions.find(a.number);
            if (known != icDat.actions.end()) {
                t.actions.push_back({known->second.name, known->second.file, a.parameters});
            } else {
                t.actions.push_back({upperAscii(a.name), a.file, a.parameters});
            }
        }
        type.states.push_back(t.from);
        type.states.push_back(t.to);
        type.transitions.push_back(std::move(t));
    }
    std::sort(type.states.begin(), type.states.end());
    type.states.erase(std::unique(type.states.begin(), type.states.end()), type.states.end());
    type.initialState = type.states.empty() ? 0 : type.states.front();
    // Gathered by state and message first: inserting into sorted lists would cost the square
    // of a large listing.
    std::vector<std::map<int, std::vector<int>>> gathered(type.states.size());
    for (std::size_t i = 0; i < type.transitions.size(); ++i) {
        SimTransition& t = type.transitions[i];
        t.toIndex = type.stateIndex(t.to);
        auto& slot = gathered[static_cast<std::size_t>(type.stateIndex(t.from))];
        for (const SimEntry& e : t.inputs) {
            std::vector<int>& list = slot[e.message];
            // One place per transition, also when two of its entries carry the message.
            if (list.empty() || list.back() != static_cast<int>(i)) {
                list.push_back(static_cast<int>(i));
            }
        }
    }
    type.byState.resize(type.states.size());
    for (std::size_t s = 0; s < gathered.size(); ++s) {
        for (auto& [message, list] : gathered[s]) {
            type.byState[s].push_back(SimCandidates{message, std::move(list)});
        }
    }
    typeByUpperName.emplace(upperAscii(name), static_cast<int>(types.size()));
    types.push_back(std::move(type));
    return true;
}

}  // namespace tarvel::sim
