#pragma once
// Helpers of the model tests: fixtures, a temporary directory per test, readable byte
// comparisons, and a recorder for archive messages.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/hooks.h"
#include "model/ictmodel.h"

// The address sanitizer reserves more address space than a limit on it leaves, so tests that
// set one skip under it.
#if defined(__SANITIZE_ADDRESS__)
#define TARVEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVEL_ADDRESS_SANITIZER 1
#endif
#endif

namespace modeltest {

// 150 connections, each with one transition of 32,767 input messages of 4 bytes (every
// number an empty line): 20 MB of file that take about 1 GB once loaded.
inline std::string diagramNeedingAGigabyte() {
    std::string bytes = "0\r\n150\r\n";
    for (int i = 0; i < 150; ++i) {
        bytes += i == 0 ? "AcConnection\r\no" : "AC0\r\no";
        bytes += std::string(7, '\n') + "1\n\n32767\n" + std::string(4 * 32767, '\n') + "\n\n\n";
    }
    return bytes;
}

inline std::string dataPath(const std::string& relative) {
    return std::string(TARVEL_SOURCE_DIR) + "/tests/data/" + relative;
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Bytes shown with CR, LF, tab and the zero byte made visible.
inline std::string visible(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        switch (c) {
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Equal bytes, or a failure that shows both sides around the first difference.
inline ::testing::AssertionResult sameBytes(const std::string& expected,
                                            const std::string& actual) {
    if (expected == actual) {
        return ::testing::AssertionSuccess();
    }
    std::size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) {
        ++i;
    }
    std::size_t from = i < 24 ? 0 : i - 24;
    return ::testing::AssertionFailure()
           << "first difference at byte " << i << " (sizes " << expected.size() << " and "
           << actual.size() << ")\n  expected: ..." << visible(expected.substr(from, 60))
           << "\n  actual:   ..." << visible(actual.substr(from, 60));
}

// A fresh directory for one test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarvel-test-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data())) {
            dir = buffer.data();
        }
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(dir, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path(const std::string& name) const { return (dir / name).string(); }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            result.push_back(e.path().filename().string());
        }
        return result;
    }

private:
    std::filesystem::path dir;
};

// Records archive messages while alive.
class ArchiveMessages {
public:
    ArchiveMessages() {
        texts().clear();
        tarvel::setArchiveReporter([](const std::string& text) { texts().push_back(text); });
    }
    ~ArchiveMessages() { tarvel::setArchiveReporter(nullptr); }
    static std::vector<std::string>& texts() {
        static std::vector<std::string> recorded;
        return recorded;
    }
};

// Every field of a diagram as text, so two diagrams compare with a readable difference.
inline std::string describe(const IctModel& model) {
    std::string out;
    auto item = [&out](const char* list, const ICObject& i) {
        out += std::string("  ") + list + " id=" + std::to_string(i.id) + " name=[" +
               visible(i.name) + "] other=[" + visible(i.otherInfo) +
               "] flag=" + std::to_string(i.flag) + "\n";
    };
    auto position = [&model](const State* s) {
        for (std::size_t i = 0; i < model.states.size(); ++i) {
            if (model.states[i].get() == s) {
                return std::to_string(i);
            }
        }
        return std::string(s ? "foreign" : "null");
    };
    for (const auto& s : model.states) {
        out += "state x=" + std::to_string(s->x) + " y=" + std::to_string(s->y) +
               " id=" + std::to_string(s->stateId) + "\n";
    }
    for (const auto& c : model.connections) {
        out += "connection " + std::to_string(c->fromIndex) + "->" + std::to_string(c->toIndex) +
               " states " + position(c->fromState) + "->" + position(c->toState) + " from (" +
               std::to_string(c->fromX) + "," + std::to_string(c->fromY) + ") to (" +
               std::to_string(c->toX) + "," + std::to_string(c->toY) + ") points";
        for (const Point& p : c->points) {
            out += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
        }
        out += "\n";
        for (const auto& t : c->transitions) {
            out += " transition\n";
            for (const auto& i : t->inMessages) item("in", *i);
            for (const auto& p : t->predicates) out += "  predicate [" + visible(p) + "]\n";
            for (const auto& i : t->outMessages) item("out", *i);
            for (const auto& i : t->outICs) item("ic", *i);
            for (const auto& i : t->actions) item("action", *i);
        }
    }
    return out;
}

// The diagram of the file format's worked example.
inline void buildWorkedExample(IctModel& model) {
    model.addState(std::make_unique<State>(0, 100, 50));
    model.addState(std::make_unique<State>(1, 200, 50));
    auto c = std::make_unique<Connection>(115, 50, 185, 50, 0, 1, model.states[0].get(),
                                          model.states[1].get());
    c->points = {{115, 50}, {185, 50}};
    auto t = std::make_unique<OneTrans>();
    t->appendInMessage(std::make_unique<ICObject>(0, "m1", "0.50 p"));
    t->appendOutMessage(std::make_unique<ICObject>(0, "m2", "0 q", 1));
    t->appendOutIC(std::make_unique<ICObject>(-1, "#null", ""));
    t->appendAction(std::make_unique<ICObject>(0, "act", "f.c x"));
    c->transitions.push_back(std::move(t));
    model.addConnection(std::move(c));
}

}  // namespace modeltest
