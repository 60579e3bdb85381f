/*
 * Shortens text for display in two passes and then decodes it: long runs lose their middle first,
 * and the joined result is cut again if it is still too long. Cutting works on bytes, so for UTF-8
 * the cuts are moved to character boundaries before decoding.
 */
#include "platform/showntext.h"

#include <string>

#include "model/wordreader.h"
#include "platform/latin1.h"

namespace tarvel {
namespace {

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

void appendShortened(std::string& out, std::string_view piece, std::size_t limit, std::size_t ends,
                     TextEncoding encoding) {
    if (piece.size() <= limit) {
        out += piece;
        return;
    }
    // head is the first byte dropped and tail the first byte kept again. A 200-byte run with ends
    // of 50 keeps bytes 0 to 49 and 150 to 199.
    std::size_t head = ends;
    std::size_t tail = piece.size() - ends;
    if (encoding == TextEncoding::Utf8) {
        // Cut only before the first byte of a character.
        while (head > 0 && isContinuation(piece[head])) {
            --head;
        }
        while (tail < piece.size() && isContinuation(piece[tail])) {
            ++tail;
        }
    }
    out += piece.substr(0, head);
    out += " ... ";
    out += piece.substr(tail);
}

}  // namespace

QString shownText(std::string_view text, TextEncoding encoding) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // A run without white space, then the white space after it (which may be long too).
        std::size_t j = i;
        while (j < text.size() && !WordReader::isWhite(text[j])) {
            ++j;
        }
        appendShortened(out, text.substr(i, j - i), longRun, keptEnds, encoding);
        std::size_t k = j;
        while (k < text.size() && WordReader::isWhite(text[k])) {
            ++k;
        }
        appendShortened(out, text.substr(j, k - j), longRun, keptEnds, encoding);
        i = k;
    }
    std::string shown;
    // 1990 bytes from both ends and the 5-byte mark make at most 3985, under longText.
    appendShortened(shown, out, longText, longText / 2 - 10, encoding);
    return encoding == TextEncoding::Utf8
               ? QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()))
               : toQString(shown);
}

}  // namespace tarvel
