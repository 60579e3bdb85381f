/*
 * Splits a stream of bytes into pieces, storing only the end offset of each. append cuts at every
 * LF and passes the line's bytes to addToLine, which closes a full piece only when more bytes
 * follow. The open line's state is carried from one append to the next, so finish must follow the
 * last of them.
 */
#include "editor/textpieces.h"

#include <algorithm>

void TextPieces::append(std::string_view bytes) {
    while (!bytes.empty()) {
        if (pendingCr) {
            pendingCr = false;
            // The portions "ab\r" and "c" give the line "ab\rc", but "ab\r" and "\n" give "ab".
            if (bytes.front() != '\n') {
                addToLine("\r");
            }
        }
        const std::size_t lf = bytes.find('\n');
        std::string_view line = bytes.substr(0, lf);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
            pendingCr = lf == std::string_view::npos;
        }
        addToLine(line);
        if (lf == std::string_view::npos) {
            return;
        }
        // A line end closes the line's last piece, also an empty one.
        endPiece();
        lineOpen = false;
        bytes.remove_prefix(lf + 1);
    }
}

void TextPieces::finish() {
    pendingCr = false;  // a CR that ends the file ends its last line
    // After a final LF no line is open, so the file gains no empty piece at its end.
    if (lineOpen) {
        endPiece();
        lineOpen = false;
    }
}

void TextPieces::addToLine(std::string_view bytes) {
    while (!bytes.empty()) {
        if (column == pieceLength) {
            endPiece();  // more of the line follows a full piece
        }
        const std::size_t take = std::min(pieceLength - column, bytes.size());
        text.append(bytes.substr(0, take));
        column += take;
        lineOpen = true;
        bytes.remove_prefix(take);
    }
}

void TextPieces::endPiece() {
    ends.push_back(text.size());
    widestPiece = std::max(widestPiece, column);
    column = 0;
}

std::string TextPieces::withLineEnds() const {
    std::string out;
    out.reserve(text.size() + 2 * ends.size());
    for (std::size_t i = 0; i < size(); ++i) {
        out.append(piece(i));
        out.append("\r\n");
    }
    return out;
}
