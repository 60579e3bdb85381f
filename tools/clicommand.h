#pragma once
// The command table of tarvel-cli. Each command is one entry: its name, the arguments it
// takes, a line of help and the function that runs it. A command function gets the arguments
// after the command name (already checked against minArgs / maxArgs) and answers the exit
// status: 0 done, 1 failed (with a message on stderr).

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::cli {

struct CliCommand {
    std::string_view name;
    std::string_view arguments;  // as shown in the usage line, e.g. "IN.gra OUT.gra"
    std::string_view summary;    // a few words for the list of commands
    std::string_view help;       // one or more lines, each ending in "\n"
    int minArgs;
    int maxArgs;
    int (*run)(const std::vector<std::string>& args);
};

std::span<const CliCommand> commands();

// Exit status for a command line that names no known command or has wrong arguments.
constexpr int usageStatus = 2;

int runDump(const std::vector<std::string>& args);
int runSave(const std::vector<std::string>& args);
int runListing(const std::vector<std::string>& args);
int runExport(const std::vector<std::string>& args);
int runCheck(const std::vector<std::string>& args);
int runSimulate(const std::vector<std::string>& args);
int runRender(const std::vector<std::string>& args);

// Runs the command line; the result is the process's exit status.
int runCommandLine(int argc, char** argv);

}  // namespace tarvel::cli
