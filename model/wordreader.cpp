/*
 * Splits a text by moving one position forward through it, and separately tests whether a text is
 * a single word.
 */
#include "model/wordreader.h"

#include <charconv>

#include "model/numberscan.h"

std::string WordReader::word() {
    std::size_t start = pos;
    while (pos < text.size() && !isWhite(text[pos])) {
        ++pos;
    }
    std::string result(text.substr(start, pos - start));
    // Just one separator is consumed: "a", two spaces and "b" read as "a", "" and "b".
    if (pos < text.size()) {
        ++pos;  // the white space that ends the word
    }
    return result;
}

int WordReader::number() {
    return tarvel::wordNumber(word());
}

std::string WordReader::rest() const {
    if (pos >= text.size()) {
        return {};
    }
    return std::string(text.substr(pos, maxRest));
}

bool isSingleWord(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    // Empty or all blanks: no word at all.
    if (i == text.size()) {
        return false;
    }
    while (i < text.size() && text[i] != ' ') {
        ++i;
    }
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    return i == text.size();
}
