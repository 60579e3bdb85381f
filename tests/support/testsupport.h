#pragma once
// Helpers shared by the GUI tests.

#include <QString>
#include <string>

namespace testsupport {

// Source tree and build tree of this build (fixtures live under tests/data/).
QString sourceDir();
QString buildDir();
std::string dataPath(const std::string& relative);  // tests/data/<relative>

// How long a test waits for a program it started, or for what that program writes: generous, as
// a loaded machine or a sanitizer build may be slow to start it, and passing tests never wait
// that long.
constexpr int processWaitMilliseconds = 60000;

}  // namespace testsupport
