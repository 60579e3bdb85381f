#pragma once
// Whole-file reading and writing for the settings, project and code-generator files. Qt-free.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel {

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::string& path);

// The lines of a text, without their line ends (LF or CR LF). A last line without a line end
// counts; an empty text has no lines.
std::vector<std::string> splitLines(std::string_view text);

// Writes bytes to path through a file beside it and a rename, so that a failed write leaves the
// previous file whole. False when the file could not be written.
bool replaceFile(const std::string& path, std::string_view bytes);

}  // namespace tarvel
