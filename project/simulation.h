#pragma once
// One whole run of the reference IC manager, as aic and tarvel-cli simulate do it: load the
// project of an IC manager directory, run the message file, write every event in the text or
// the JSON form.

#include <cstdio>
#include <string>

namespace tarvel::sim {

// Exit statuses shared by aic and tarvel-cli simulate.
constexpr int runEnded = 0;
constexpr int runFailed = 1;
constexpr int wrongCommandLine = 2;

enum class RunForm { Text, Json };

struct RunResult {
    int status = runEnded;
    std::string error;  // the run's error, or why the output could not be written
};

// Runs messageFile (opened with '\' read as '/', relative to the working directory) over the
// project of dir. out may be null: the output then goes to text (tests).
RunResult runSimulation(const std::string& dir, const std::string& messageFile, RunForm form,
                        std::FILE* out, std::string* text = nullptr);

}  // namespace tarvel::sim
