#include "model/wordreader.h"

#include <charconv>
#include <climits>

std::string WordReader::word() {
    std::size_t start = pos;
    while (pos < text.size() && !isWhite(text[pos])) {
        ++pos;
    }
    std::string result(text.substr(start, pos - start));
    if (pos < text.size()) {
        ++pos;  // the white space that ends the word
    }
    return result;
}

int WordReader::number() {
    std::string w = word();
    std::size_t i = 0;
    bool negative = false;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) {
        negative = w[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < w.size() && w[i] >= '0' && w[i] <= '9'; ++i) {
        value = value * 10 + (w[i] - '0');
        if (value > INT_MAX) {
            value = INT_MAX;  // saturate instead of overflowing on absurd input
        }
    }
    return static_cast<int>(negative ? -value : value);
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
