#include "platform/showntext.h"

#include <string>

#include "model/wordreader.h"
#include "platform/latin1.h"

namespace tarvel {
namespace {

void appendShortened(std::string& out, std::string_view piece, std::size_t limit,
                     std::size_t ends) {
    if (piece.size() <= limit) {
        out += piece;
        return;
    }
    out += piece.substr(0, ends);
    out += " ... ";
    out += piece.substr(piece.size() - ends);
}

}  // namespace

QString shownText(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // A run without white space, then the white space after it (which may be long too).
        std::size_t j = i;
        while (j < text.size() && !WordReader::isWhite(text[j])) {
            ++j;
        }
        appendShortened(out, text.substr(i, j - i), longRun, keptEnds);
        std::size_t k = j;
        while (k < text.size() && WordReader::isWhite(text[k])) {
            ++k;
        }
        appendShortened(out, text.substr(j, k - j), longRun, keptEnds);
        i = k;
    }
    std::string shown;
    appendShortened(shown, out, longText, longText / 2 - 10);
    return toQString(shown);
}

}  // namespace tarvel
