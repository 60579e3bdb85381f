#pragma once
// Texts as they are shown in message boxes and list entries. Qt lays a run of characters that
// has no white space out as one unbreakable piece: a path of a megabyte in an error box took
// seconds to appear and made a box far wider than any screen. Only what is shown is shortened;
// stored texts and file contents never pass through here.

#include <QString>
#include <string_view>

namespace tarvel {

// Stored texts are Latin-1; the texts of messages and the status bar are UTF-8, so that they
// can name a path of the file system (UTF-8) as well as a stored text (converted).
enum class TextEncoding { Latin1, Utf8 };

// The text decoded, with every run of more than longRun bytes without white space shown by its
// first and last keptEnds bytes around " ... ", and a text that is still longer than longText
// shown by its two ends likewise. A UTF-8 character is never cut in two.
inline constexpr std::size_t longRun = 120;
inline constexpr std::size_t keptEnds = 50;
inline constexpr std::size_t longText = 4000;
QString shownText(std::string_view text, TextEncoding encoding = TextEncoding::Latin1);

}  // namespace tarvel
