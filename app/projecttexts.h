#pragma once
// Texts the project commands show, each kept once.

#include <string>

inline constexpr const char* exportCaption = "Export";
inline constexpr const char* executeErrorText = "Error execute the command!";
inline constexpr const char* modifiedQuestionText = "Input file modified, save it?";
inline constexpr const char* stillRunningText =
    "The IC manager of the last simulation is still running.";
inline constexpr const char* waitTitle = "Simulation";
inline constexpr const char* waitText = "The IC manager is running...";
inline constexpr const char* notLatin1Text =
    "The text holds characters that cannot be stored (only Latin-1 characters can).";

inline constexpr const char* cancelledText = "Simulation cancelled: the IC manager was stopped.";

// Under "Error execute the command!": what could not be started where, and where to change it.
inline std::string notStartedText(const std::string& program, const std::string& dir) {
    return "Could not start " + program + " in " + dir +
           ". Project > Simulation Options sets the IC manager.";
}

inline std::string noticeText(const std::string& dir) {
    return "Please exit Windows, and compile it!\nThe directory is:" + dir;
}
