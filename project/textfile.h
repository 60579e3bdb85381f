#pragma once
// Text files whose lines may end with LF or CR LF. Qt-free.

#include <string>
#include <string_view>
#include <vector>

namespace tarvel {

// The lines of a text, without their line ends (LF or CR LF). A last line without a line end
// counts; an empty text has no lines.
std::vector<std::string> splitLines(std::string_view text);

}  // namespace tarvel
