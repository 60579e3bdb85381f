#pragma once
// Helpers of the project command tests: a temporary directory that is also the working
// directory for the test's lifetime, and whole-file access.

#include <QTemporaryDir>
#include <string>

#include "platform/paths.h"

namespace projecttest {

// A fresh directory, made the working directory until the object goes; removed afterwards.
class TempWorkDir {
public:
    TempWorkDir();
    const std::string& path() const { return dir; }
    std::string file(const std::string& name) const { return dir + "/" + name; }

private:
    QTemporaryDir temp;
    std::string dir;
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

namespace projecttest {

// Waits, with events running, until the file exists (a detached program writes it); at most
// ten seconds.
bool waitForFile(const std::string& path);

}  // namespace projecttest
