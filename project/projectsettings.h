#pragma once
// The two settings files of the project commands: ".\tvl.ini" in the working directory (the IC
// manager and the message file of the simulation) and "proj.ini" in the IC manager directory
// (the project's diagram files). Every command reads them anew. Qt-free: tarvel-cli reads the
// same files.

#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* settingsFile = "./tvl.ini";  // ".\tvl.ini"
inline constexpr const char* simulationSection = "Simulation";
inline constexpr const char* icManagerKey = "IC_Manager";
inline constexpr const char* messageFileKey = "Message_File";
inline constexpr const char* defaultICManager = ".\\aic";
inline constexpr const char* defaultMessageFile = ".\\msg.in";
inline constexpr const char* projectFileName = "proj.ini";
inline constexpr const char* filesSection = "Files";
inline constexpr const char* fileListKey = "File_List";

struct SimulationSettings {
    std::string icManager;    // command path of the IC manager; its directory holds the project
    std::string messageFile;  // message file handed to the IC manager
};

// The settings of the settings file, with their defaults where absent.
SimulationSettings readSimulationSettings();

// The IC manager directory: the directory part of IC_Manager ("." for the default ".\aic"), a
// stored (Latin-1) text like the setting. Double quotes, which group a program path with blanks,
// are no part of it.
std::string icManagerDirectory(const SimulationSettings& settings);

// The project file of an IC manager directory, as the path opened here.
std::string projectFilePath(const std::string& icManagerDir);

// File_List: every entry preceded by one blank, nothing else. Reading splits the value at white
// space and skips empty words, so an entry with a leading blank comes back without it.
std::string encodeFileList(const std::vector<std::string>& entries);
std::vector<std::string> decodeFileList(std::string_view value);

std::vector<std::string> readFileList(const std::string& projectFile);

// The same two readings, false when the file is there but cannot be read (error: "Cannot read
// the file X: <reason>."): a command then stops rather than take the defaults for the user's
// settings (an export would replace a good ic.dat with an empty project's).
bool readSimulationSettings(SimulationSettings& settings, std::string& error);
bool readFileList(const std::string& projectFile, std::vector<std::string>& words,
                  std::string& error);
// False when the project file could not be written; error then says why.
bool writeFileList(const std::string& projectFile, const std::vector<std::string>& entries,
                   std::string& error);
