#pragma once
// Helpers of the project command tests: the Qt-free project test support, and waiting with
// events running for what a started program writes.

#include <string>

#include "project/projecttestsupport.h"

namespace projecttest {

// Waits, with events running, until the file exists (a detached program writes it); at most
// testsupport::waitMilliseconds.
bool waitForFile(const std::string& path);

}  // namespace projecttest
