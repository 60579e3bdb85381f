#pragma once
// The project export: loads every diagram of the project, merges their messages, actions and
// output ICs into project-wide sets (reporting where the diagrams disagree), numbers the messages
// and actions by their place in the sets, writes the code generator's input ic.dat into the IC
// manager directory and every loaded diagram's transition listing. Qt-free: the editor's export
// button and tarvel-cli run the same code. Reports go through tarvel::prompts(), as "Error!"
// boxes in the editor and "Error!: <text>" lines in tarvel-cli.

#include <cstddef>
#include <string>
#include <vector>

struct ExportSummary {
    std::size_t listed = 0;     // words of the project list
    std::size_t loaded = 0;     // diagrams that could be loaded
    std::size_t reports = 0;    // disagreements reported
    bool icDatWritten = false;  // ic.dat was written (the listings are written regardless)
    // The listed files that could not be loaded, named as formed (D + "\" + word, Latin-1).
    std::vector<std::string> notLoaded;
};

// Exports the project of the settings file in the working directory.
ExportSummary exportProjectFiles();

// Exports the project whose proj.ini lies in icManagerDir (a stored text, as formed from
// IC_Manager).
ExportSummary exportProjectIn(const std::string& icManagerDir);
