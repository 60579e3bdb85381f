// The commands over one diagram file: dump, save, listing.
#include <cstdio>
#include <string>
#include <unordered_map>

#include "model/ictmodel.h"
#include "model/listingtext.h"
#include "tools/clicommand.h"
#include "tools/jsonout.h"

namespace tarvel::cli {
namespace {

// Loads path into model; on failure says so on stderr.
bool load(IctModel& model, const std::string& path) {
    // The model loads from the name it holds, so this has to come first.
    model.setFileName(path);
    if (model.loadFromFile() == 1) {
        return true;
    }
    // The reason as the editor gives it: not a regular file, permission, memory.
    std::fprintf(stderr, "tarvel-cli: %s\n", model.loadError().c_str());
    return false;
}

// Writes one array member of an object, with the comma that follows it unless last is set; an
// empty list gives "name":[].
void dumpItems(JsonOut& json, std::string_view name, const ItemList& items, bool last = false) {
    json.key(name);
    json.raw("[");
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ICObject& item = *items[i];
        json.raw(i ? ",{" : "{");
        json.field("id", item.id);
        json.key("name");
        json.string(item.name);
        json.raw(",");
        json.key("otherInfo");
        json.string(item.otherInfo);
        json.raw(",");
        json.field("flag", item.flag, true);
        json.raw("}");
    }
    json.raw(last ? "]" : "],");
}

// The diagram as one JSON object on stream; false when writing failed.
bool dumpJson(const IctModel& model, std::FILE* stream) {
    JsonOut json(stream);
    // Connections point to their states, while the JSON names a state by its place in the "states"
    // array. The map is filled as the states are written, so they have to come before the
    // connections.
    std::unordered_map<const State*, int> position;
    json.raw("{\"states\":[");
    for (std::size_t i = 0; i < model.states.size(); ++i) {
        const State& s = *model.states[i];
        position.emplace(&s, static_cast<int>(i));
        json.raw(i ? ",{" : "{");
        json.field("x", s.x);
        json.field("y", s.y);
        json.field("stateId", s.stateId, true);
        json.raw("}");
    }
    json.raw("],\"connections\":[");
    // Writes null for a null pointer and for a state that is not in the model's list. The comma is
    // always added, so this cannot be the last member of an object.
    auto statePosition = [&](const char* name, const State* s) {
        json.key(name);
        auto it = position.find(s);
        if (s && it != position.end()) {
            json.number(it->second);
        } else {
            json.raw("null");
        }
        json.raw(",");
    };
    for (std::size_t i = 0; i < model.connections.size(); ++i) {
        const Connection& c = *model.connections[i];
        json.raw(i ? ",{" : "{");
        // The stored indexes are written as they are, beside the positions worked out from the
        // pointers, so the output shows where the two differ.
        json.field("fromIndex", c.fromIndex);
        json.field("toIndex", c.toIndex);
        statePosition("fromState", c.fromState);
        statePosition("toState", c.toState);
        json.field("fromX", c.fromX);
        json.field("fromY", c.fromY);
        json.field("toX", c.toX);
        json.field("toY", c.toY);
        json.key("points");
        json.raw("[");
        for (std::size_t p = 0; p < c.points.size(); ++p) {
            json.raw(p ? ",[" : "[");
            json.number(c.points[p].x);
            json.raw(",");
            json.number(c.points[p].y);
            json.raw("]");
        }
        json.raw("],");
        json.key("transitions");
        json.raw("[");
        for (std::size_t t = 0; t < c.transitions.size(); ++t) {
            const OneTrans& tr = *c.transitions[t];
            json.raw(t ? ",{" : "{");
            dumpItems(json, "inMessages", tr.inMessages);
            json.key("predicates");
            json.raw("[");
            for (std::size_t p = 0; p < tr.predicates.size(); ++p) {
                if (p) {
                    json.raw(",");
                }
                json.string(tr.predicates[p]);
            }
            json.raw("],");
            dumpItems(json, "outMessages", tr.outMessages);
            dumpItems(json, "outICs", tr.outICs);
            // The last member of the transition's object, hence no comma after it.
            dumpItems(json, "actions", tr.actions, true);
            json.raw("}");
        }
        json.raw("]}");
    }
    json.raw("]}\n");
    // Flushed here rather than left to the destructor, which would drop the result. It also
    // reports a write that failed earlier, while the buffer was being emptied on the way.
    return json.flush();
}

}  // namespace

int runDump(const std::vector<std::string>& args) {
    IctModel model;
    if (!load(model, args[0])) {
        return 1;
    }
    const bool written = dumpJson(model, stdout);
    // JsonOut only hands its bytes to stdio, which may still hold some of them, so a full disk may
    // show up no sooner than in fflush. It stands first so that it runs even when written is
    // false.
    return std::fflush(stdout) == 0 && written ? 0 : 1;
}

int runSave(const std::vector<std::string>& args) {
    IctModel model;
    if (!load(model, args[0])) {
        return 1;
    }
    // The model keeps its content and only changes its name, so saveToFile() writes to the second
    // path. A failed load has returned by now, so OUT is not touched for an input that could not
    // be opened.
    model.setFileName(args[1]);
    if (model.saveToFile() != 1) {
        std::fprintf(stderr, "tarvel-cli: %s\n", model.saveError().c_str());
        return 1;
    }
    return 0;
}

int runListing(const std::vector<std::string>& args) {
    IctModel model;
    if (!load(model, args[0])) {
        return 1;
    }
    // Tested before the export, which would otherwise write the listing over the diagram just
    // loaded, as when FILE.in itself is given as the diagram.
    if (model.listingReplacesDiagram()) {
        // As the export reports it.
        std::fprintf(stderr, "Error!: %s",
                     tarvel::listing::replacesOwnDiagramText(model.getFileName()).c_str());
        return 1;
    }
    std::string error;
    if (model.tryExportTransitions(error) != 1) {
        std::fprintf(stderr, "tarvel-cli: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace tarvel::cli
