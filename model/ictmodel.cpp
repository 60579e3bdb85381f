#include "model/ictmodel.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <new>
#include <sstream>
#include <unordered_map>

#include "model/archivereader.h"
#include "model/archivewriter.h"
#include "model/filebytes.h"
#include "model/filereader.h"
#include "model/hooks.h"
#include "model/listingtext.h"

namespace {

int64_t squaredDistance(int px, int py, const State& s) {
    int64_t dx = int64_t{px} - s.x;
    int64_t dy = int64_t{py} - s.y;
    return dx * dx + dy * dy;
}

// The marker box around a point of a connection.
bool nearPoint(int x, int y, const Point& p) {
    constexpr int h = Connection::markerHalf;
    return int64_t{p.x} - h <= x && x <= int64_t{p.x} + h && int64_t{p.y} - h <= y &&
           y <= int64_t{p.y} + h;
}

// The rim accepts 12 <= d <= 19 around the circle; the disc is the circle itself.
constexpr int64_t rimInner = (State::radius - 3) * (State::radius - 3);
constexpr int64_t rimOuter = (State::radius + 4) * (State::radius + 4);
constexpr int64_t disc = State::radius * State::radius;

// Takes the first element identical to element out of the list and hands it over; null when
// it is absent (or null).
template <class T>
std::unique_ptr<T> unlinkFirst(std::vector<std::unique_ptr<T>>& list, T* element) {
    auto it = std::find_if(list.begin(), list.end(),
                           [element](const std::unique_ptr<T>& e) { return e.get() == element; });
    if (!element || it == list.end()) {
        return nullptr;
    }
    std::unique_ptr<T> taken = std::move(*it);
    list.erase(it);
    return taken;
}

}  // namespace

IctModel::~IctModel() {
    removeAll();
}

void IctModel::removeAll() {
    // Last first: the pool hands freed blocks out again last in, first out, so the next
    // diagram read gets them in ascending order, as a fresh slab would give them.
    while (!connections.empty()) {
        connections.pop_back();
    }
    while (!states.empty()) {
        states.pop_back();
    }
}

void IctModel::addState(std::unique_ptr<State> state) {
    states.push_back(std::move(state));
}

std::unique_ptr<State> IctModel::removeState(State* state) {
    return unlinkFirst(states, state);
}

void IctModel::addConnection(std::unique_ptr<Connection> connection) {
    connections.push_back(std::move(connection));
}

std::unique_ptr<Connection> IctModel::removeConnection(Connection* connection) {
    return unlinkFirst(connections, connection);
}

int IctModel::removeConnectionsOf(State* state) {
    // clang-format off
    TVL_CHECK(state!=NULL);
    // clang-format on
    // One pass that keeps the order of the others.
    std::erase_if(connections, [state](const std::unique_ptr<Connection>& c) {
        return c->fromState == state || c->toState == state;
    });
    return 1;
}

State* IctModel::stateAtRim(int x, int y, int16_t& index) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        int64_t d2 = squaredDistance(x, y, *states[i]);
        if (d2 >= rimInner && d2 <= rimOuter) {
            index = static_cast<int16_t>(i);
            return states[i].get();
        }
    }
    return nullptr;
}

State* IctModel::stateAtDisc(int x, int y, int16_t& index) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (squaredDistance(x, y, *states[i]) <= disc) {
            index = static_cast<int16_t>(i);
            return states[i].get();
        }
    }
    return nullptr;
}

Connection* IctModel::connectionAtStart(int x, int y, int first) const {
    for (std::size_t i = first > 0 ? static_cast<std::size_t>(first) : 0; i < connections.size();
         ++i) {
        const Connection& c = *connections[i];
        if (!c.points.empty() && nearPoint(x, y, c.points.front())) {
            return connections[i].get();
        }
    }
    return nullptr;
}

Connection* IctModel::connectionAtEnds(int x, int y) const {
    for (const auto& c : connections) {
        if (!c->points.empty() &&
            (nearPoint(x, y, c->points.front()) || nearPoint(x, y, c->points.back()))) {
            return c.get();
        }
    }
    return nullptr;
}

// Writes the diagram into out; false (with the reason in lastSaveError) when it does not fit
// the format.
bool IctModel::storeTo(ArchiveWriter& out) {
    // Link every connection to the current positions of its states; one whose state is missing
    // (a damaged file) keeps the index it was read with. Indexes are usually still right, so
    // the table of positions is only built when one is stale.
    std::unordered_map<const State*, int16_t> position;
    auto relink = [&](State* state, int16_t& index) {
        if (!state || (index >= 0 && static_cast<std::size_t>(index) < states.size() &&
                       states[index].get() == state)) {
            return;
        }
        if (position.empty()) {
            position.reserve(states.size());
            for (std::size_t i = 0; i < states.size(); ++i) {
                position.emplace(states[i].get(), static_cast<int16_t>(i));
            }
        }
        if (auto it = position.find(state); it != position.end()) {
            index = it->second;
        }
    };
    for (const auto& c : connections) {
        relink(c->fromState, c->fromIndex);
        relink(c->toState, c->toIndex);
    }

    out.reserve(16 + states.size() * 24 + connections.size() * 256);
    out.putCount(states.size());
    for (const auto& s : states) {
        out.putObject(*s);
    }
    out.putCount(connections.size());
    for (const auto& c : connections) {
        out.putObject(*c);
    }
    if (!out.ok()) {
        lastSaveError = "Cannot save the file " + fileName + ": " + out.error() + ".";
        return false;
    }
    lastSaveError.clear();
    return true;
}

int IctModel::saveToBytes(std::string& bytes) {
    ArchiveWriter out;
    if (!storeTo(out)) {
        return 0;
    }
    bytes = out.bytes();
    return 1;
}

int IctModel::saveToFile() {
    lastSaveError.clear();
    if (fileName.empty()) {
        return 1;
    }
    ArchiveWriter out;
    if (!storeTo(out)) {
        return 0;
    }
    std::string error;
    if (!tarvel::replaceFileBytes(fileName, out.bytes(), error)) {
        lastSaveError = error + ".";
        return 0;
    }
    return 1;
}

int IctModel::loadFromBytes(std::string_view bytes) {
    ArchiveReader in(bytes);
    loadFrom(in);
    return 1;
}

void IctModel::loadFrom(ArchiveReader& in) {
    removeAll();
    // Every record is read into one scratch state, so a record that reads as nothing repeats
    // the state before it (or gives zeros), as the format's failure rules say.
    // A record takes at least one byte (a null record, a stray byte).
    std::size_t count = in.getCount();
    states.reserve(in.reserveFor(count, 1));
    State scratch;
    for (std::size_t i = 0; i < count; ++i) {
        in.getObject(scratch);
        states.push_back(std::make_unique<State>(scratch.stateId, scratch.x, scratch.y));
    }

    count = in.getCount();
    connections.reserve(in.reserveFor(count, 1));
    auto stateAt = [this](int16_t index) -> State* {
        return index >= 0 && static_cast<std::size_t>(index) < states.size() ? states[index].get()
                                                                             : nullptr;
    };
    for (std::size_t i = 0; i < count; ++i) {
        auto c = std::make_unique<Connection>();
        in.getObject(*c);
        c->fromState = stateAt(c->fromIndex);
        c->toState = stateAt(c->toIndex);
        connections.push_back(std::move(c));
    }
}

int IctModel::loadFromFile() {
    if (fileName.empty()) {
        return 1;
    }
    removeAll();
    lastLoadError.clear();
    try {
        // Read as the reader goes, never the whole file at once.
        tarvel::FileReader file;
        if (!file.open(fileName, lastLoadError)) {
            lastLoadError += ".";
            return 0;
        }
        ArchiveReader in(file);
        loadFrom(in);
        if (file.failed()) {
            removeAll();  // never half a diagram
            lastLoadError = file.readError() + ".";
            return 0;
        }
        return 1;
    } catch (const std::bad_alloc&) {
        // A damaged file's counts can ask for far more than the bytes hold in memory.
        removeAll();
        lastLoadError = "Cannot open the file " + tarvel::shownPath(fileName) +
                        ": it needs more memory than is available.";
        return 0;
    }
}

std::string IctModel::listingFileName() const {
    // The extension dot: the last dot, after every directory separator and drive colon, not
    // the first character and not preceded by another dot.
    std::size_t dot = fileName.rfind('.');
    std::size_t separator = fileName.find_last_of("\\/:");
    std::string base = fileName;
    if (dot != std::string::npos && dot != 0 &&
        (separator == std::string::npos || dot > separator) && fileName[dot - 1] != '.') {
        base.resize(dot);
    }
    return base + ".in";
}

bool IctModel::listingReplacesDiagram() const {
    const std::string listing = listingFileName();
    if (std::filesystem::path(listing).lexically_normal() ==
        std::filesystem::path(fileName).lexically_normal()) {
        return true;
    }
    // Another spelling of the same file: a link, "./", a directory given twice.
    struct stat a {};
    struct stat b {};
    return ::stat(listing.c_str(), &a) == 0 && ::stat(fileName.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int IctModel::tryExportTransitions(std::string& error) const {
    if (listingReplacesDiagram()) {
        error = tarvel::listing::replacesOwnDiagramText(tarvel::shownPath(fileName));
        return 0;
    }
    std::string text;
    makeListingText(text);
    std::string path = listingFileName();
    // The next export writes the listing again: written in place, not flushed to the disk.
    if (!tarvel::replaceFileBytes(path, text, error, tarvel::Durability::Regenerated)) {
        error += ".";
        return 0;
    }
    return 1;
}

void IctModel::makeListingText(std::string& text) const {
    // Room for the whole text up front: grown by doubling, the buffer of a large listing was
    // copied and freed again and again, which cost the export as much as its loads.
    std::size_t estimate = 0;
    for (const auto& c : connections) {
        for (const auto& t : c->transitions) {
            estimate += 256 + 64 * (t->inMessages.size() + t->predicates.size() + t->outICs.size() +
                                    t->outMessages.size() + t->actions.size());
        }
    }
    text.clear();
    text.reserve(estimate);
    for (const auto& c : connections) {
        c->appendTransitionText(text);
    }
}

void IctModel::exportTransitions() const {
    std::string error;
    tryExportTransitions(error);
}
