// The diagram file reader on arbitrary bytes: it must never crash, hang or allocate without
// bound; whatever it reads must save, and saving what that loads gives the same bytes again.
// Read from a file a small window at a time, the bytes must give the same diagram. The design
// checks run on what it reads, as the editor and tarvel-cli check do.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "model/archivereader.h"
#include "model/filereader.h"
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

// The bytes loaded from a file in memory through a window of the given size.
void loadThroughWindow(IctModel& model, std::string_view bytes, std::size_t window) {
    const int fd = ::memfd_create("fuzz.gra", 0);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        std::abort();
    }
    tarvel::FileReader file;
    std::string error;
    if (!file.open("/proc/self/fd/" + std::to_string(fd), error)) {
        std::abort();
    }
    ArchiveReader in(file, window);
    model.loadFrom(in);
    ::close(fd);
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

    IctModel windowed;
    loadThroughWindow(windowed, std::string_view(reinterpret_cast<const char*>(data), size),
                      ArchiveReader::minWindow + size % 61);
    std::string first;
    const int saved = model.saveToBytes(first);
    std::string viaWindow;
    if (windowed.saveToBytes(viaWindow) != saved || viaWindow != first) {
        std::abort();
    }
    if (saved != 1) {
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
