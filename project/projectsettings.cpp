/*
 * Reads the simulation settings from tvl.ini, and reads and writes the diagram list in proj.ini.
 * The path runs from the settings through icManagerDirectory and projectFilePath to readFileList.
 * Since settingsFile is relative, the working directory decides which settings count. The readers
 * without an error parameter fall back to defaults when a file cannot be read; those with one
 * return false and leave the caller's result as it was.
 */
#include "project/projectsettings.h"

#include "model/wordreader.h"
#include "project/paths.h"
#include "project/profile.h"

SimulationSettings readSimulationSettings() {
    return {
        tarvel::readProfileString(settingsFile, simulationSection, icManagerKey, defaultICManager),
        tarvel::readProfileString(settingsFile, simulationSection, messageFileKey,
                                  defaultMessageFile)};
}

bool readSimulationSettings(SimulationSettings& settings, std::string& error) {
    std::string text;
    if (!tarvel::readProfileText(settingsFile, text, error)) {
        error += ".";
        return false;
    }
    // Both values come from the one text read above, so they belong to the same state of the file.
    settings = {tarvel::profileValue(text, simulationSection, icManagerKey, defaultICManager),
                tarvel::profileValue(text, simulationSection, messageFileKey, defaultMessageFile)};
    return true;
}

std::string icManagerDirectory(const SimulationSettings& settings) {
    // Double quotes group a program path with blanks ("./my dir/aic"); they name no directory.
    std::string program = settings.icManager;
    std::erase(program, '"');
    return tarvel::directoryPart(program);
}

std::string projectFilePath(const std::string& icManagerDir) {
    return tarvel::storedPath(tarvel::formedPath(icManagerDir, projectFileName));
}

// The entries a.gra and b.gra give " a.gra b.gra"; an empty list gives an empty value. Nothing is
// quoted, so an entry with a blank inside comes back as two words.
std::string encodeFileList(const std::vector<std::string>& entries) {
    std::string value;
    for (const std::string& entry : entries) {
        value += ' ';
        value += entry;
    }
    return value;
}

std::vector<std::string> decodeFileList(std::string_view value) {
    std::vector<std::string> words;
    WordReader reader(value);
    while (!reader.atEnd()) {
        std::string w = reader.word();
        if (!w.empty()) {
            words.push_back(std::move(w));
        }
    }
    return words;
}

std::vector<std::string> readFileList(const std::string& projectFile) {
    return decodeFileList(tarvel::readProfileString(projectFile, filesSection, fileListKey, ""));
}

bool readFileList(const std::string& projectFile, std::vector<std::string>& words,
                  std::string& error) {
    std::string text;
    if (!tarvel::readProfileText(projectFile, text, error)) {
        error += ".";
        return false;
    }
    words = decodeFileList(tarvel::profileValue(text, filesSection, fileListKey, ""));
    return true;
}

bool writeFileList(const std::string& projectFile, const std::vector<std::string>& entries,
                   std::string& error) {
    // Other keys and comments in the file are kept. An entry with a line break makes the write
    // fail before the file is touched.
    return tarvel::writeProfileString(projectFile, filesSection, fileListKey,
                                      encodeFileList(entries), error);
}
