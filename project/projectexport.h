#pragma once
// The project export: loads every diagram of the project, merges their messages, actions and
// output ICs into project-wide sets (reporting where the diagrams disagree), numbers the messages
// and actions by their place in the sets, writes the code generator's input ic.dat into the IC
// manager directory and every loaded diagram's transition listing. Qt-free: the editor's export
// button and tarvel-cli run the same code. Reports go through tarvel::prompts(), as "Error!"
// boxes in the editor and "Error!: <text>" lines in tarvel-cli.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/ictmodel.h"
#include "model/limits.h"
#include "project/projectsettings.h"

struct ExportSummary {
    std::size_t listed = 0;     // words of the project list
    std::size_t loaded = 0;     // diagrams that could be loaded
    std::size_t reports = 0;    // disagreements reported
    bool icDatWritten = false;  // ic.dat was written (the listings are written regardless)
    // The listed files that could not be loaded, named as formed (D + "\" + word, Latin-1).
    std::vector<std::string> notLoaded;
};

// The project's diagrams as the export loads them: every word of proj.ini, in order, joined to
// the IC manager directory and loaded; a file that cannot be loaded is left out. The design
// checks read a project through this too, so they see exactly what the export sees.
struct ProjectDiagrams {
    std::vector<std::string> words;                 // the project list
    std::vector<std::unique_ptr<IctModel>> loaded;  // in project order
    std::vector<std::string> formed;                // loaded[i]'s name as formed, D + "\" + word
    std::vector<std::size_t> wordOf;                // loaded[i] came from words[wordOf[i]]
    std::vector<std::string> notLoaded;             // the words that could not be loaded, as formed
    std::vector<std::string> loadErrors;            // why, one per notLoaded
    std::string unreadable;  // proj.ini is there but cannot be read: why (nothing is loaded)
};
ProjectDiagrams loadProjectDiagrams(const std::string& icManagerDir);
// The same into project, but each diagram that loads is handed to onLoaded on this thread, in
// project order, with its name as formed, instead of being kept in loaded and formed.
void loadProjectDiagrams(
    const std::string& icManagerDir, ProjectDiagrams& project,
    const std::function<void(std::unique_ptr<IctModel>, std::string)>& onLoaded);

// The listing the export writes for a diagram, one spelling for every way of naming it: two
// diagrams with the same key write one file, the later one winning.
std::string listingKey(const IctModel& model);

// Messages and actions are numbered by 16-bit positions; a project with more of either is
// refused before anything is written.
inline constexpr std::size_t maxNumberedItems = tarvel::max16;

// A settings file that is there but cannot be read stops a command: its defaults are not the
// user's settings. These read tvl.ini and the project list of an IC manager directory as the
// export does; false after an "Error" box "Cannot read the file X: <reason>.".
bool readSettingsOrStop(SimulationSettings& settings);
bool readProjectListOrStop(const std::string& icManagerDir, std::vector<std::string>& words);

// Exports the project of the settings file in the working directory.
ExportSummary exportProjectFiles();

// Exports the project whose proj.ini lies in icManagerDir (a stored text, as formed from
// IC_Manager).
ExportSummary exportProjectIn(const std::string& icManagerDir);
