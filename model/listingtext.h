#pragma once
// Small pieces shared by the writers of the transition listing. Numbers are formatted without
// the locale; every line ends in CR LF.

#include <charconv>
#include <ostream>
#include <string>
#include <string_view>

namespace tarvel::listing {

// Why a listing was not written over the file it was made from; the file name follows.
inline constexpr std::string_view replacesOwnDiagram =
    "Listing not written, it would replace its own diagram:\n  ";

inline std::string replacesOwnDiagramText(std::string_view file) {
    return std::string(replacesOwnDiagram) + std::string(file) + "\n";
}

inline void appendNumber(std::string& line, int value) {
    char buffer[16];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    line.append(buffer, end);
}

// Ends the line that text ends with.
inline void endLine(std::string& text) {
    text.append("\r\n");
}

// Writes the line with CR LF and empties it for the next one.
inline void endLine(std::ostream& out, std::string& line) {
    line.append("\r\n");
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    line.clear();
}

}  // namespace tarvel::listing
