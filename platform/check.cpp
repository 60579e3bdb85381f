/*
 * Turns a failed check into one report that goes to stderr first and then to a message box, after
 * which the program aborts; checks take this path once installCheckHandler has run.
 */
#include "platform/check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/hooks.h"
#include "project/prompts.h"

namespace tarvel {
namespace {

[[noreturn]] void showAndStop(const char* expression, const char* file, int line) {
    std::string text = checkReportText(expression, file, line);
    std::fputs(("ASSERTION FAILED: " + text).c_str(), stderr);
    prompts().message("ASSERTION FAILED", text, Icon::Error);
    std::abort();
}

}  // namespace

std::string checkReportText(const char* expression, const char* file, int line) {
    // Cut at the last '/': "src/platform/check.cpp" gives "check.cpp".
    const char* slash = std::strrchr(file, '/');
    const char* name = slash ? slash + 1 : file;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d", line);
    return std::string("Expression ") + expression + ", File " + name + ", Line " + buffer + "\n";
}

void installCheckHandler() {
    setCheckHandler(showAndStop);
}

}  // namespace tarvel
