// tarvel-cli: headless commands over the diagram model (see clicommand.h for the table).
#include "tools/clicommand.h"

int main(int argc, char** argv) {
    return tarvel::cli::runCommandLine(argc, argv);
}
