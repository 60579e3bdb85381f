/*
 * Builds JSON in one string, which is either the result itself or the buffer in front of a stream.
 * A failed write is remembered, so a caller can go on writing and ask flush() once at the end.
 */
#include "tools/jsonout.h"

#include <charconv>

namespace tarvel::cli {

bool JsonOut::flush() {
    if (stream && !out.empty()) {
        // After a failure nothing more is written, but the buffer is still emptied and cannot grow
        // without end.
        failed = failed || std::fwrite(out.data(), 1, out.size(), stream) != out.size();
        out.clear();
    }
    return !failed;
}

void JsonOut::number(int value) {
    char buffer[16];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

void JsonOut::string(std::string_view bytes) {
    out.push_back('"');
    for (char ch : bytes) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    static const char hex[] = "0123456789abcdef";
                    out.append("\\u00");
                    out.push_back(hex[c >> 4]);
                    out.push_back(hex[c & 15]);
                } else if (c >= 0x80) {
                    // Two UTF-8 bytes: 0xE9 becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
                    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
                    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
                } else {
                    out.push_back(ch);
                }
        }
        spill();
    }
    out.push_back('"');
}

}  // namespace tarvel::cli
