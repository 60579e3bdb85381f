#pragma once
// The word reader used wherever a text is split into words: a word runs from the current
// position up to (not including) the next white-space character, which is consumed; leading
// white space is not skipped, so a word that starts at white space is empty.

#include <string>
#include <string_view>

class WordReader {
public:
    // Longest rest() hands out; longer input is refused where it is entered.
    static constexpr std::size_t maxRest = 99;

    explicit WordReader(std::string_view text) : text(text) {}

    std::string word();
    // A word read as a decimal integer: optional sign, then digits up to the first other
    // character; no digits gives 0.
    int number();
    // Everything after the last word read, at most maxRest characters.
    std::string rest() const;
    bool atEnd() const { return pos >= text.size(); }

    static bool isWhite(char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    }

private:
    std::string_view text;
    std::size_t pos = 0;
};

// A text passes when, after any leading blanks, it holds at least one non-blank character and
// after the first run of non-blank characters only blanks follow (only code 32 is a blank).
bool isSingleWord(std::string_view text);
