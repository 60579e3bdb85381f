/*
 * Turns each event of a run into one JSON object and passes it on as a single line. The object
 * opens with the step, then the event's kind, name and id, then the fields that belong to the
 * kind, so the order of the fields never varies within a kind. Texts go through the string quoting
 * first, while numbers, null and the receiver list are added as they are. Nothing is carried from
 * one event to the next here.
 */
#include "project/simjsonwriter.h"

#include "project/paths.h"
#include "project/simtext.h"

namespace tarvel::sim {
namespace {

// The switch has no default, so a compiler can warn about a kind left out; the last return only
// serves values outside the enumeration.
const char* kindName(SimEventKind kind) {
    switch (kind) {
        case SimEventKind::Fire:
            return "fire";
        case SimEventKind::Action:
            return "action";
        case SimEventKind::Send:
            return "send";
        case SimEventKind::Undeliverable:
            return "undeliverable";
        case SimEventKind::Ignore:
            return "ignore";
        case SimEventKind::Wait:
            return "wait";
        case SimEventKind::Below:
            return "below";
        case SimEventKind::Predicate:
            return "predicate";
        case SimEventKind::Final:
            return "final";
        case SimEventKind::Error:
            return "error";
    }
    return "error";
}

// The value goes in verbatim, so callers pass finished JSON: quoted texts, numbers, null or an
// array. The leading comma relies on the object already holding a member.
void field(std::string& text, const char* name, const std::string& value) {
    text += ",\"";
    text += name;
    text += "\":";
    text += value;
}

}  // namespace

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : latin1ToUtf8(text)) {
        // Compared as a signed char, the bytes of a multi-byte UTF-8 character would be negative
        // and fall into the control character branch.
        const unsigned char b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

void SimJsonWriter::event(const SimEvent& e) {
    std::string text = "{\"step\":" + decimal(e.step);
    field(text, "event", jsonString(kindName(e.kind)));
    // An error belongs to no instance, so its ic and id are a bare null rather than an empty text
    // and 0.
    const bool error = e.kind == SimEventKind::Error;
    field(text, "ic", error ? std::string("null") : jsonString(e.ic));
    field(text, "id", error ? std::string("null") : decimal(e.id));
    const std::string message = jsonString(e.message);
    switch (e.kind) {
        case SimEventKind::Fire:
            field(text, "from", decimal(e.from));
            field(text, "to", decimal(e.to));
            field(text, "message", message);
            field(text, "degree", shortest(e.degree));
            break;
        case SimEventKind::Action:
            field(text, "name", jsonString(e.name));
            field(text, "file", jsonString(e.file));
            field(text, "params", jsonString(e.params));
            break;
        case SimEventKind::Send: {
            field(text, "message", message);
            // This tests whether a code is present, not its value: a code of 0 is written as 0.
            field(text, "to", e.code ? decimal(*e.code) : std::string("null"));
            std::string list = "[";
            for (const SimReceiver& r : e.receivers) {
                // The bracket alone has size 1, so the comma starts with the second id: 3 and 7
                // give [3,7], no receivers give [].
                if (list.size() > 1) {
                    list += ',';
                }
                list += decimal(r.id);
            }
            list += ']';
            field(text, "receivers", list);
            field(text, "degree", shortest(e.degree));
            field(text, "parameter", jsonString(e.parameter));
            break;
        }
        case SimEventKind::Undeliverable:
            field(text, "message", message);
            break;
        case SimEventKind::Ignore:
        case SimEventKind::Wait:
            field(text, "message", message);
            field(text, "state", decimal(e.state));
            break;
        case SimEventKind::Below:
            field(text, "message", message);
            field(text, "degree", shortest(e.degree));
            field(text, "threshold", shortest(e.threshold));
            break;
        case SimEventKind::Predicate:
            field(text, "message", message);
            field(text, "predicate", jsonString(e.predicate));
            break;
        case SimEventKind::Final:
            field(text, "state", decimal(e.state));
            break;
        case SimEventKind::Error:
            field(text, "text", jsonString(e.text));
            break;
    }
    text += '}';
    line(text);
}

}  // namespace tarvel::sim
