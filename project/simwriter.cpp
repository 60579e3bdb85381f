/*
 * Gathers output lines in a buffer and writes them to the file in pieces; without a file the
 * buffer simply grows.
 */
#include "project/simwriter.h"

namespace tarvel::sim {
namespace {

constexpr std::size_t flushSize = 1 << 16;

}  // namespace

void SimWriter::line(const std::string& text) {
    out += text;
    out += '\n';
    if (file && out.size() >= flushSize) {
        flush();
    }
}

bool SimWriter::flush() {
    if (file && !out.empty()) {
        if (std::fwrite(out.data(), 1, out.size(), file) != out.size()) {
            // Stays set, so a later successful write cannot hide the gap.
            writeFailed = true;
        }
        out.clear();
    }
    return !writeFailed;
}

bool SimWriter::finish(const SimProject*, const std::vector<std::vector<char>>*) {
    return flush();
}

}  // namespace tarvel::sim
