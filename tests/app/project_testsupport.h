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
