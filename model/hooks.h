#pragma once
// The two ways the model reaches the user without knowing about the GUI: internal checks that
// stop the program, and the archive's reports about damaged files. The application installs
// handlers that show boxes; the defaults print to stderr (and abort for a check).

#include <string>

namespace tarvel {

// Called when an internal consistency check fails; must not return.
using CheckHandler = void (*)(const char* expression, const char* file, int line);
void setCheckHandler(CheckHandler handler);
[[noreturn]] void failCheck(const char* expression, const char* file, int line);

// Called with the text of an archive error, e.g. "VArchiver: The class Foo is unknown.".
// The GUI shows it in a box captioned "ERROR!"; tarvel-cli prints "ERROR!: <text>".
using ArchiveReporter = void (*)(const std::string& text);
void setArchiveReporter(ArchiveReporter reporter);
void reportArchiveError(const std::string& text);

}  // namespace tarvel

// Internal check: stops the program when the condition is false, naming it, the file and line.
#define TVL_CHECK(cond) \
    ((cond) ? static_cast<void>(0) : ::tarvel::failCheck(#cond, __FILE__, __LINE__))
