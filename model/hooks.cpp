/*
 * Routes failed checks and archive errors through two replaceable function pointers that start at
 * stderr defaults and are never null, so callers invoke them untested.
 */
#include "model/hooks.h"

#include <cstdio>
#include <cstdlib>

namespace tarvel {
namespace {

[[noreturn]] void defaultCheck(const char* expression, const char* file, int line) {
    std::fprintf(stderr, "ASSERTION FAILED: Expression %s, File %s, Line %d\n", expression, file,
                 line);
    std::abort();
}

void defaultReporter(const std::string& text) {
    std::fprintf(stderr, "ERROR!: %s\n", text.c_str());
}

// Both start from constant addresses, so they work even during the construction of globals in
// other files.
CheckHandler checkHandler = defaultCheck;
ArchiveReporter archiveReporter = defaultReporter;

}  // namespace

void setCheckHandler(CheckHandler handler) {
    // Null restores the default, which keeps the pointer callable.
    checkHandler = handler ? handler : defaultCheck;
}

void failCheck(const char* expression, const char* file, int line) {
    checkHandler(expression, file, line);
    // A handler that returns anyway must not let the caller go on past a broken invariant.
    std::abort();
}

void setArchiveReporter(ArchiveReporter reporter) {
    archiveReporter = reporter ? reporter : defaultReporter;
}

void reportArchiveError(const std::string& text) {
    archiveReporter(text);
}

}  // namespace tarvel
