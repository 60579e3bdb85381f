#pragma once
// Helpers shared by the GUI tests.

#include <QString>
#include <string>

namespace testsupport {

// Source tree and build tree of this build (fixtures live under tests/data/).
QString sourceDir();
QString buildDir();
std::string dataPath(const std::string& relative);  // tests/data/<relative>

}  // namespace testsupport
