/*
 * Turns a command line into one call of a run function. The first argument is looked up in the
 * table, the rest are counted against that entry's limits, and the run function's result is
 * returned as the exit status. The overview, each command's help and commands() read the same
 * table, so an entry's texts and limits are kept in one place. Help that was asked for goes to
 * stdout with status 0, while a wrong command line gets its usage on stderr and usageStatus. The
 * archive reporter is set first, so that it is in place before a command loads anything.
 */
#include <cstdio>
#include <string>

#include "model/hooks.h"
#include "project/paths.h"
#include "tarvel/version.h"
#include "tools/clicommand.h"

namespace tarvel::cli {
namespace {

// One entry per command: a new command is one more entry and its run function.
// clang-format off
const CliCommand table[] = {
    {"dump", "FILE.gra", "print the diagram as JSON",
     "Loads the diagram and prints it as one JSON object on stdout.\n"
     "Exit status 0 when loaded (a damaged file is read as far as it goes and its archive\n"
     "messages go to stderr), 1 when the file cannot be opened.\n",
     1, 1, runDump},
    {"save", "IN.gra OUT.gra", "load a diagram and save it under another name",
     "Loads IN.gra and saves the diagram as OUT.gra as the editor saves: a failed save\n"
     "leaves the previous OUT.gra as it was.\n"
     "Exit status 1 when IN.gra cannot be opened or OUT.gra cannot be written.\n",
     2, 2, runSave},
    {"listing", "FILE.gra", "write the transition listing FILE.in",
     "Loads the diagram and writes its transition listing beside it, with the extension\n"
     "\"in\" (FILE.in); never over FILE itself (a FILE.in taken for a diagram).\n"
     "Exit status 1 when the file cannot be opened or the listing written.\n",
     1, 1, runListing},
    {"export", "", "export the project of ./tvl.ini (ic.dat and every listing)",
     "Exports the project of ./tvl.ini in the working directory, as the editor's export\n"
     "button does: ic.dat in the IC manager directory and every diagram's listing.\n"
     "Disagreements go to stderr as \"Error!: <text>\", listed files that cannot be\n"
     "loaded as \"Not loaded: <file>\". Exit status 0 when neither occurred, else 1.\n",
     0, 0, runExport},
    {"check", "[FILE.gra] [--json]", "check a diagram, or the project of ./tvl.ini",
     "Runs the design checks (docs/checks.md) on FILE.gra, or without a file on the project of\n"
     "./tvl.ini as the export reads it: every listed diagram and how they fit together.\n"
     "One line per finding, \"file:what: severity code: text\", sorted by file, then by\n"
     "place; with --json one JSON object per line instead. Exit status 0 without errors\n"
     "(warnings and notes allowed), 1 with errors or when FILE.gra cannot be opened.\n",
     0, 2, runCheck},
    {"simulate", "[--json] [MESSAGEFILE]", "run the project with the reference IC manager",
     "Runs the project of ./tvl.ini with the reference IC manager's engine, as aic does, in\n"
     "the IC manager directory; MESSAGEFILE (taken from there) defaults to the Message_File\n"
     "setting. The run goes to stdout, as text or with --json as one JSON object a line\n"
     "(docs/simulation.md). Exit status 0 when the run ended normally, 1 on an error (its\n"
     "text also on stderr), 2 for a wrong command line.\n",
     0, 2, runSimulate},
    {"render", "FILE.gra OUT.svg|png|pdf [--scale N]", "draw the diagram as a picture",
     "Draws the diagram as the editor does (arrowheads, transition labels, smooth lines)\n"
     "into OUT, by its extension: SVG, PNG (--scale N: N pixels a diagram unit, 1 to 8) or\n"
     "PDF (one page, fitted). Runs without a display. Exit status 1 when FILE.gra cannot\n"
     "be opened or OUT written, 2 for a wrong command line.\n",
     2, 4, runRender},
};
// clang-format on

void printOverview(std::FILE* out) {
    std::fputs(
        "Usage: tarvel-cli COMMAND ARGUMENTS...\n"
        "       tarvel-cli COMMAND --help\n"
        "       tarvel-cli --version\n"
        "Commands:\n",
        out);
    for (const CliCommand& c : table) {
        // Name and arguments are joined first so that the padding counts both: "dump FILE.gra" has
        // 13 characters and gets 11 blanks to fill 24. A longer usage, such as render's, is not
        // cut but pushes its summary to the right.
        std::string usage = std::string(c.name) + " " + std::string(c.arguments);
        std::fprintf(out, "  %-24s %.*s\n", usage.c_str(), static_cast<int>(c.summary.size()),
                     c.summary.data());
    }
}

void printCommandUsage(std::FILE* out, const CliCommand& c) {
    // A command without arguments gets no blank after its name.
    std::fprintf(out, "Usage: tarvel-cli %.*s%s%.*s\n", static_cast<int>(c.name.size()),
                 c.name.data(), c.arguments.empty() ? "" : " ",
                 static_cast<int>(c.arguments.size()), c.arguments.data());
}

// Serves both places where help is accepted: instead of a command, and as a command's only
// argument.
bool isHelp(std::string_view arg) {
    return arg == "--help" || arg == "-h";
}

// The archive's texts are Latin-1 like the diagram they name; stderr shows UTF-8.
void reportToStderr(const std::string& text) {
    std::fprintf(stderr, "ERROR!: %s\n", latin1ToUtf8(text).c_str());
}

}  // namespace

// The span refers to the static table itself, so it stays valid for the whole run.
std::span<const CliCommand> commands() {
    return table;
}

int runCommandLine(int argc, char** argv) {
    setArchiveReporter(reportToStderr);
    // argc counts the program name too, so below 2 there is no argv[1] to look up.
    if (argc < 2) {
        printOverview(stderr);
        return usageStatus;
    }
    std::string_view name = argv[1];
    if (isHelp(name)) {
        printOverview(stdout);
        return 0;
    }
    if (name == "--version") {
        std::printf("tarvel-cli %s\n", TARVEL_VERSION);
        return 0;
    }
    for (const CliCommand& c : table) {
        if (c.name != name) {
            continue;
        }
        // Skips the program and command names: for "save a.gra b.gra" argc is 4 and args holds the
        // two file names.
        std::vector<std::string> args(argv + 2, argv + argc);
        // Must come before the count check, because "save --help" has one argument where save
        // needs two. Beside other arguments it is not help: in "save --help b.gra" it reaches
        // runSave as a file name.
        if (args.size() == 1 && isHelp(args[0])) {
            printCommandUsage(stdout, c);
            std::fwrite(c.help.data(), 1, c.help.size(), stdout);
            return 0;
        }
        int n = static_cast<int>(args.size());
        // An empty argument is refused even when the count fits, so a run function never gets an
        // empty file name from here.
        bool emptyArg = false;
        for (const std::string& a : args) {
            emptyArg = emptyArg || a.empty();
        }
        // Run functions rely on this check: runDump reads args[0] and runSave args[1] without
        // looking at the size. Only the number is judged here; options and their order are left to
        // the command.
        if (n < c.minArgs || n > c.maxArgs || emptyArg) {
            std::fprintf(stderr, "tarvel-cli %.*s: wrong arguments\n",
                         static_cast<int>(c.name.size()), c.name.data());
            printCommandUsage(stderr, c);
            return usageStatus;
        }
        return c.run(args);
    }
    // A matching entry returns from inside the loop, so this is reached only when no name was
    // equal, case included.
    std::fprintf(stderr, "tarvel-cli: unknown command \"%.*s\"\n", static_cast<int>(name.size()),
                 name.data());
    printOverview(stderr);
    return usageStatus;
}

}  // namespace tarvel::cli
