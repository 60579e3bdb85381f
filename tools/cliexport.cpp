// tarvel-cli export: the project export of the editor, headless, for build scripts.
#include <cstdio>

#include "model/filebytes.h"
#include "project/paths.h"
#include "project/projectexport.h"
#include "tools/clicommand.h"

namespace tarvel::cli {

int runExport(const std::vector<std::string>&) {
    // Reports reach stderr through the default prompts as "<caption>: <text>".
    ExportSummary summary = exportProjectFiles();
    for (const std::string& file : summary.notLoaded) {
        std::fprintf(stderr, "Not loaded: %s\n", latin1ToUtf8(shownPath(file)).c_str());
    }
    return summary.reports == 0 && summary.notLoaded.empty() ? 0 : 1;
}

}  // namespace tarvel::cli
