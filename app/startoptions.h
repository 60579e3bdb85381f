#pragma once
// The editor's command line: tarvel [FILE.gra], --help, --version. Read before the window
// exists, so that a named file's directory is the working directory before anything reads
// tvl.ini.

#include <string>
#include <vector>

namespace tarvel {

struct StartOptions {
    enum class Action { Run, Help, Version, Wrong };
    Action action = Action::Run;
    std::string file;   // Run: the diagram to open, as given; empty for none
    std::string error;  // Wrong: what is wrong with the command line
};

StartOptions parseStartOptions(const std::vector<std::string>& args);

// The text of --help.
std::string startUsage();

// Makes the file's directory the working directory; answers the file's absolute path, or an
// empty string with the reason in error.
std::string enterFileDirectory(const std::string& file, std::string& error);

}  // namespace tarvel
