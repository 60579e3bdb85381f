#pragma once
// The text of the text browser as it is read: every line of the file in pieces of at most
// pieceLength characters (a line of a multiple of that length gives no empty piece after it;
// an empty line is one empty piece), without the line ends. A CR before a line's LF, or at the
// end of the file, is not part of the line. Bytes may come in any portions; a line goes on across
// them, and a piece counts once it is complete. Holds the text once, back to back, with the end of
// each piece.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TextPieces {
public:
    static constexpr std::size_t pieceLength = 79;

    // Room for a file of this many bytes, so the text is never copied while it grows (and
    // the piece ends only when its lines are shorter than 48 characters on average).
    void reserve(std::size_t fileBytes) {
        text.reserve(fileBytes);
        ends.reserve(fileBytes / 48 + 1);
    }
    void append(std::string_view bytes);
    // The end of the file: a last line without a line end counts.
    void finish();

    std::size_t size() const { return ends.size(); }
    std::string_view piece(std::size_t i) const {
        return std::string_view(text).substr(begin(i), ends[i] - begin(i));
    }
    // Where piece i starts in the text held: the characters of all pieces before it.
    std::size_t begin(std::size_t i) const { return i == 0 ? 0 : ends[i - 1]; }
    // The longest complete piece, in characters.
    std::size_t widest() const { return widestPiece; }
    // Every piece followed by CR LF, as the text area shows the file.
    std::string withLineEnds() const;

private:
    void addToLine(std::string_view bytes);
    void endPiece();

    std::string text;
    std::vector<std::size_t> ends;
    std::size_t column = 0;  // characters in the open piece
    std::size_t widestPiece = 0;
    bool lineOpen = false;   // the current line has characters that no piece holds yet
    bool pendingCr = false;  // a CR ended the last portion: a line end if an LF follows
};
