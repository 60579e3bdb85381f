// tarvel-cli simulate: the reference IC manager's run of the project, on stdout.
#include <csignal>
#include <cstdio>

#include "project/paths.h"
#include "project/projectexport.h"
#include "project/projectsettings.h"
#include "project/simulation.h"
#include "tools/clicommand.h"

namespace tarvel::cli {

int runSimulate(const std::vector<std::string>& args) {
    std::signal(SIGXFSZ, SIG_IGN);  // a write beyond the size limit fails instead
    sim::RunForm form = sim::RunForm::Text;
    std::size_t next = 0;
    if (next < args.size() && args[next] == "--json") {
        form = sim::RunForm::Json;
        ++next;
    }
    if (args.size() - next > 1 || (next < args.size() && args[next].starts_with("--"))) {
        std::fputs(
            "tarvel-cli simulate: wrong arguments\nUsage: tarvel-cli simulate [--json] "
            "[MESSAGEFILE]\n",
            stderr);
        return usageStatus;
    }
    // Settings that cannot be read would run another project than the user's.
    SimulationSettings settings;
    std::vector<std::string> words;
    if (!readSettingsOrStop(settings) ||
        !readProjectListOrStop(icManagerDirectory(settings), words)) {
        return sim::runFailed;
    }
    const std::string messageFile = next < args.size() ? args[next] : settings.messageFile;
    // As simulate starts the IC manager: in the IC manager directory, the message file taken
    // from there.
    ScopedWorkingDirectory inDir(localPath(icManagerDirectory(settings)));
    if (!inDir.changed()) {
        std::fprintf(stderr, "tarvel-cli simulate: cannot change to the IC manager directory %s\n",
                     icManagerDirectory(settings).c_str());
        return sim::runFailed;
    }
    sim::RunResult result = sim::runSimulation(".", messageFile, form, stdout);
    if (std::fflush(stdout) != 0 && result.status == sim::runEnded) {
        result.status = sim::runFailed;
        result.error = "The output could not be written.";
    }
    if (!result.error.empty()) {
        std::fprintf(stderr, "%s\n", result.error.c_str());
    }
    return result.status;
}

}  // namespace tarvel::cli
