// tarvel-cli: headless commands over the diagram model (see clicommand.h for the table).
#include "model/filebytes.h"
#include "tools/clicommand.h"

int main(int argc, char** argv) {
    tarvel::ignoreFileSizeSignal();
    return tarvel::cli::runCommandLine(argc, argv);
}
