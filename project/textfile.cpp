/*
 * Cuts a text into lines, copying each one without its line end.
 */
#include "project/textfile.h"

namespace tarvel {

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) {
            end = text.size();
        }
        // The start check keeps an empty line from looking back into the previous one: "a\r\n\nb"
        // gives "a", "", "b".
        if (end > start && text[end - 1] == '\r') {
            --end;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = next;
    }
    return lines;
}

}  // namespace tarvel
