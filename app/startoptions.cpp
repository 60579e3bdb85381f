/*
 * Turns the command line into StartOptions and moves the process into the directory of a named
 * file. Parsing touches no files; enterFileDirectory does, and reports failure by an empty result.
 */
#include "app/startoptions.h"

#include <filesystem>
#include <system_error>

namespace tarvel {

StartOptions parseStartOptions(const std::vector<std::string>& args) {
    // Help and version are looked for in a pass of their own, so they win over errors: "--bad
    // --help" gives Help.
    StartOptions options;
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            options.action = StartOptions::Action::Help;
            return options;
        }
        if (arg == "--version") {
            options.action = StartOptions::Action::Version;
            return options;
        }
    }
    for (const std::string& arg : args) {
        // A lone "-" has size 1 and counts as a file name.
        if (arg.size() > 1 && arg[0] == '-') {
            return {StartOptions::Action::Wrong, {}, "unknown option " + arg};
        }
        if (arg.empty()) {
            return {StartOptions::Action::Wrong, {}, "empty file name"};
        }
        // Empty arguments were refused above, so a non-empty file means one was already given.
        if (!options.file.empty()) {
            return {StartOptions::Action::Wrong, {}, "only one file can be opened"};
        }
        options.file = arg;
    }
    return options;
}

std::string startUsage() {
    return "Usage: tarvel [FILE.gra]\n"
           "Opens the editor; with FILE.gra, in the file's directory (whose tvl.ini then\n"
           "holds the project) with the diagram open.\n"
           "  --help     show this text\n"
           "  --version  show the version\n";
}

std::string enterFileDirectory(const std::string& file, std::string& error) {
    std::error_code ec;
    // Made absolute before the directory changes, because a relative name counts from the old one.
    const std::filesystem::path path = std::filesystem::absolute(file, ec).lexically_normal();
    if (ec) {
        error = "cannot resolve " + file + ": " + ec.message();
        return {};
    }
    // A file that does not exist passes this test; only its directory must be enterable.
    if (std::filesystem::is_directory(path, ec)) {
        error = file + " is a directory, not a diagram file";
        return {};
    }
    std::filesystem::current_path(path.parent_path(), ec);
    if (ec) {
        error = "cannot open the directory " + path.parent_path().string() + ": " + ec.message();
        return {};
    }
    return path.string();
}

}  // namespace tarvel
