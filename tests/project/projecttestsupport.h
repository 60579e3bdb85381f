#pragma once
// Helpers of the project tests (Qt-free, shared with the main window's project tests): a
// temporary directory that is also the working directory for the test's lifetime, whole-file
// access, and diagrams built for a test.

#include <string>

#include "project/paths.h"

namespace projecttest {

// A fresh directory, made the working directory until the object goes; removed afterwards.
class TempWorkDir {
public:
    TempWorkDir();
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;
    const std::string& path() const { return dir; }
    std::string file(const std::string& name) const { return dir + "/" + name; }

private:
    // Removes the directory on the way out, after cwd has left it.
    struct Removal {
        std::string dir;
        ~Removal();
    };
    std::string dir;
    Removal removal;
    tarvel::ScopedWorkingDirectory cwd;
};

std::string readFile(const std::string& path);  // empty when missing
void writeFile(const std::string& path, const std::string& bytes);
bool exists(const std::string& path);
// Writes an executable shell script.
void writeScript(const std::string& path, const std::string& body);

}  // namespace projecttest

#include <cstdint>
#include <vector>

#include "model/modeltestsupport.h"

namespace projecttest {

// Equal bytes, or a failure that shows both sides around the first difference.
using modeltest::sameBytes;

// A diagram built for a test: every transition on one connection from state 1 to state 2.
struct Item {
    std::string name;
    std::string otherInfo;
    int16_t id = 0;
};
struct Transition {
    std::vector<Item> in;
    std::vector<Item> out;  // output messages (flag 1)
    std::vector<Item> ics;  // their receivers, by position; missing ones are "#null" with -1
    std::vector<Item> actions;
};
// Saves the diagram at path (directories made as needed).
void saveDiagram(const std::string& path, const std::vector<Transition>& transitions);

}  // namespace projecttest
