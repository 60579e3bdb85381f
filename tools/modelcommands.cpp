// The commands over one diagram file: dump, save, listing.
#include <charconv>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "model/ictmodel.h"
#include "model/listingtext.h"
#include "tools/clicommand.h"

namespace tarvel::cli {
namespace {

// Loads path into model; on failure says so on stderr.
bool load(IctModel& model, const std::string& path) {
    model.setFileName(path);
    if (model.loadFromFile() == 1) {
        return true;
    }
    // The reason as the editor gives it: not a regular file, permission, memory.
    std::fprintf(stderr, "tarvel-cli: %s\n", model.loadError().c_str());
    return false;
}

class JsonOut {
public:
    void raw(std::string_view text) { out.append(text); }
    void number(int value) {
        char buffer[16];
        out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
    }
    // Each byte is one character (Latin-1): printable ASCII as is, other control bytes
    // escaped, bytes from 0x80 up as the UTF-8 encoding of U+0080..U+00FF.
    void string(std::string_view bytes) {
        out.push_back('"');
        for (char ch : bytes) {
            unsigned char c = static_cast<unsigned char>(ch);
            switch (c) {
                case '"':
                    out.append("\\\"");
                    break;
                case '\\':
                    out.append("\\\\");
                    break;
                case '\n':
                    out.append("\\n");
                    break;
                case '\r':
                    out.append("\\r");
                    break;
                case '\t':
                    out.append("\\t");
                    break;
                default:
                    if (c < 0x20 || c == 0x7F) {
                        static const char hex[] = "0123456789abcdef";
                        out.append("\\u00");
                        out.push_back(hex[c >> 4]);
                        out.push_back(hex[c & 15]);
                    } else if (c >= 0x80) {
                        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
                        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
                    } else {
                        out.push_back(ch);
                    }
            }
        }
        out.push_back('"');
    }
    // "name":value pieces of an object.
    void key(std::string_view name) {
        string(name);
        out.push_back(':');
    }
    void field(std::string_view name, int value, bool last = false) {
        key(name);
        number(value);
        if (!last) {
            out.push_back(',');
        }
    }
    const std::string& text() const { return out; }

private:
    std::string out;
};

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

std::string dumpJson(const IctModel& model) {
    JsonOut json;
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
            dumpItems(json, "actions", tr.actions, true);
            json.raw("}");
        }
        json.raw("]}");
    }
    json.raw("]}\n");
    return json.text();
}

}  // namespace

int runDump(const std::vector<std::string>& args) {
    IctModel model;
    if (!load(model, args[0])) {
        return 1;
    }
    std::string text = dumpJson(model);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int runSave(const std::vector<std::string>& args) {
    IctModel model;
    if (!load(model, args[0])) {
        return 1;
    }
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
