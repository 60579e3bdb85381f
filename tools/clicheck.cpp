// tarvel-cli check: the design checks, headless, for a build step before the export.
#include <cstdio>

#include "model/ictmodel.h"
#include "project/designchecks.h"
#include "project/projectexport.h"
#include "project/projectsettings.h"
#include "tools/clicommand.h"
#include "tools/jsonout.h"

namespace tarvel::cli {
namespace {

// Builds one object without a line break; the caller adds it. The first five keys are present in
// every object, the three position keys only when the finding has such a place.
std::string findingJson(const Finding& f) {
    JsonOut json;
    json.raw("{");
    json.key("file");
    json.string(f.file);
    json.raw(",");
    json.key("what");
    json.string(f.what);
    json.raw(",");
    json.key("severity");
    json.string(severityName(f.severity));
    json.raw(",");
    json.key("code");
    json.string(f.code);
    json.raw(",");
    json.key("text");
    json.string(f.text);
    // State and connection count from 0, so 0 is a real position and a negative number means none.
    // For a transition 0 already means none: state 0 with transition 0 writes "statePosition":0
    // and no "transition".
    if (f.state >= 0) {
        json.raw(",");
        json.field("statePosition", f.state, true);
    }
    if (f.connection >= 0) {
        json.raw(",");
        json.field("connectionPosition", f.connection, true);
    }
    if (f.transition > 0) {
        json.raw(",");
        json.field("transition", f.transition, true);
    }
    json.raw("}");
    return json.text();
}

}  // namespace

// Status 1 stands both for input that could not be read and for at least one finding counted as an
// error; other findings are printed but leave 0.
int runCheck(const std::vector<std::string>& args) {
    bool json = false;
    std::string file;
    for (const std::string& a : args) {
        if (a == "--json") {
            json = true;
        } else if (a.starts_with("-") || !file.empty()) {
            std::fprintf(stderr, "tarvel-cli check: wrong arguments\n");
            std::fprintf(stderr, "Usage: tarvel-cli check [FILE.gra] [--json]\n");
            return usageStatus;
        } else {
            file = a;
        }
    }

    // Settings that cannot be read would check another project than the user's.
    SimulationSettings settings;
    std::vector<std::string> words;
    // The order matters: the directory comes from the settings, so it is asked for only once they
    // have been read.
    if (!readSettingsOrStop(settings) ||
        !readProjectListOrStop(icManagerDirectory(settings), words)) {
        return 1;
    }
    const std::string icManagerDir = icManagerDirectory(settings);
    std::vector<Finding> findings;
    if (file.empty()) {
        findings = checkProject(icManagerDir, nullptr);
    } else {
        IctModel model;
        model.setFileName(file);
        if (model.loadFromFile() == 0) {
            std::fprintf(stderr, "tarvel-cli: %s\n", model.loadError().c_str());
            return 1;
        }
        // A single diagram is still checked against the type names of the project, which is why
        // the settings are needed even with FILE.gra.
        findings = checkDiagram(model, file, projectTypeNames(icManagerDir, file));
    }
    sortFindings(findings);
    for (const Finding& f : findings) {
        // With --json the output is one object per line, not an array; without findings it is
        // empty.
        const std::string line = json ? findingJson(f) : findingLine(f);
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
    return countFindings(findings).errors > 0 ? 1 : 0;
}

}  // namespace tarvel::cli
