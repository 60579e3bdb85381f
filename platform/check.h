#pragma once
// Internal checks in the GUI: a failed check shows "ASSERTION FAILED" with
// "Expression %s, File %s, Line %d\n" and stops the program. TVL_CHECK (model/hooks.h) is the
// one macro; installCheckHandler routes it to the box.

#include <string>

namespace tarvel {

// The text of the report for a failed check; file is reduced to its name.
std::string checkReportText(const char* expression, const char* file, int line);

// Makes failed checks show the box (through the prompts) before the program stops.
void installCheckHandler();

}  // namespace tarvel
