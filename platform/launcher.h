#pragma once
// Starting the separate programs (the IC manager, the code generator) from a command line. The
// line is split into words and the program gets them as its argument vector; no shell ever sees
// the line, so nothing in a file name can run a command.

#include <string>
#include <string_view>
#include <vector>

namespace tarvel {

// Splits at blanks and tabs; a run in double quotes belongs to one word and loses its quotes,
// so a path with blanks can be given as "C:\Program Files\icm". Empty words are dropped.
std::vector<std::string> splitCommandLine(std::string_view line);

// Where the program of a command line is found, with '\' read as '/'. A program with a directory
// part is taken relative to callerDir (the working directory the user's settings are relative
// to); one without is looked for in runDir, then on PATH. Empty when it is not found.
std::string resolveProgram(std::string_view program, const std::string& runDir,
                           const std::string& callerDir);

// Starts the command line detached in runDir (the program as resolveProgram finds it, the other
// words as its arguments, each with '\' read as '/'), in a session of its own and with the
// signals the editor ignores at their defaults. False when the line is empty or the program
// cannot be found or started.
bool startCommand(std::string_view commandLine, const std::string& runDir,
                  const std::string& callerDir);

// The same, the program started as the leader of a process group of its own, so that the caller
// can stop it with everything it starts. Its process id, or 0 when it could not be started.
long startCommandGroup(std::string_view commandLine, const std::string& runDir,
                       const std::string& callerDir);

// Whether the leader started by startCommandGroup still runs (one that ended is reaped).
bool commandGroupRunning(long pid);

// Ends what startCommandGroup started: the whole group is asked to terminate, and killed when
// it still runs after graceMilliseconds; the leader is reaped.
void stopCommandGroup(long pid, int graceMilliseconds = 2000);

}  // namespace tarvel
