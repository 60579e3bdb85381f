// aic, the reference IC manager: aic [--json] MESSAGEFILE OUTFILE, run in the IC manager
// directory. OUTFILE is written completely and closed before "_end" appears, also after an
// error, so that the editor waiting for "_end" never waits for ever.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "project/simulation.h"

namespace {

const char* const usage =
    "Usage: aic [--json] MESSAGEFILE OUTFILE\n"
    "Runs the project of the working directory (proj.ini, ic.dat and the listings) on\n"
    "MESSAGEFILE and writes the run to OUTFILE, then creates the file _end.\n"
    "Exit status 0 when the run ended normally, 1 on an error, 2 for a wrong command line.\n";

bool createEndMarker() {
    std::FILE* end = std::fopen("_end", "wb");
    return end && std::fclose(end) == 0;
}

int finish(int status) {
    if (!createEndMarker()) {
        std::fprintf(stderr, "aic: cannot create _end: %s\n", std::strerror(errno));
        return tarvel::sim::runFailed;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // A file grown beyond the size limit must fail its write, not end the process unseen.
    std::signal(SIGXFSZ, SIG_IGN);
    int first = 1;
    tarvel::sim::RunForm form = tarvel::sim::RunForm::Text;
    if (argc > 1 && std::string_view(argv[1]) == "--json") {
        form = tarvel::sim::RunForm::Json;
        first = 2;
    }
    if (argc > 1 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc - first != 2 || !*argv[first] || !*argv[first + 1]) {
        std::fputs("aic: wrong command line\n", stderr);
        std::fputs(usage, stderr);
        // Started by a simulate that waits for _end; run by hand without arguments, not.
        return argc > 1 ? finish(tarvel::sim::wrongCommandLine) : tarvel::sim::wrongCommandLine;
    }
    const std::string messageFile = argv[first];
    const std::string outFile = argv[first + 1];
    std::FILE* out = std::fopen(outFile.c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "aic: cannot write %s: %s\n", outFile.c_str(), std::strerror(errno));
        return finish(tarvel::sim::runFailed);
    }
    tarvel::sim::RunResult result = tarvel::sim::runSimulation(".", messageFile, form, out);
    if (std::fclose(out) != 0 && result.status == tarvel::sim::runEnded) {
        result.status = tarvel::sim::runFailed;
        result.error = "The output could not be written.";
    }
    if (!result.error.empty()) {
        std::fprintf(stderr, "aic: %s\n", result.error.c_str());
    }
    return finish(result.status);
}
