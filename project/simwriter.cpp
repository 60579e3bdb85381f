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
            writeFailed = true;
        }
        out.clear();
    }
    return !writeFailed;
}

bool SimWriter::finish(const SimProject*, const std::vector<std::vector<char>>*) {
    return flush();
}

std::string latin1ToUtf8(std::string_view text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            utf8 += c;
        } else {
            utf8 += static_cast<char>(0xC0 | (b >> 6));
            utf8 += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return utf8;
}

}  // namespace tarvel::sim
