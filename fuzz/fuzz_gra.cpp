// The diagram file reader on arbitrary bytes: it must never crash, hang or allocate without
// bound; whatever it reads must save, and saving what that loads gives the same bytes again.
// The design checks run on what it reads, as the editor and tarvel-cli check do.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "model/hooks.h"
#include "model/ictmodel.h"
#include "project/designchecks.h"

namespace {

void ignoreReport(const std::string&) {}

bool linksAreSound(const IctModel& model) {
    for (const auto& c : model.connections) {
        for (const State* s : {c->fromState, c->toState}) {
            bool member = s == nullptr;
            for (const auto& state : model.states) {
                member = member || state.get() == s;
            }
            if (!member) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tarvel::setArchiveReporter(ignoreReport);
    IctModel model;
    model.loadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (model.connections.size() < 64 && !linksAreSound(model)) {
        std::abort();
    }

    tarvel::checkDiagram(model, "fuzz.gra", {"FUZZ"});

    std::ostringstream listing;
    for (const auto& c : model.connections) {
        c->writeTransitionText(listing);
    }

    std::string first;
    if (model.saveToBytes(first) != 1) {
        return 0;  // a text too long for the format: refused, as it must be
    }
    IctModel again;
    again.loadFromBytes(first);
    std::string second;
    if (again.saveToBytes(second) != 1 || second != first) {
        std::abort();
    }
    return 0;
}
