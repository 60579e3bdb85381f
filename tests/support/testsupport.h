#pragma once
// Helpers shared by the GUI tests.

#include <QString>
#include <string>

namespace testsupport {

// Source tree and build tree of this build (fixtures live under tests/data/).
QString sourceDir();
QString buildDir();
std::string dataPath(const std::string& relative);  // tests/data/<relative>

// How long a test waits for what happens in its own time: a program it started, what that
// program writes, a window shown, activated or given the focus. Generous, as a loaded machine or
// a sanitizer build may be slow; passing tests never wait that long.
constexpr int waitMilliseconds = 60000;

}  // namespace testsupport
