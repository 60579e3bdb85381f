/*
 * Parses decimal text by one shared scan, which the three wrappers call with their own skipping
 * rule and cap.
 */
#include "model/numberscan.h"

#include <climits>

#include "model/wordreader.h"

namespace tarvel {

NumberScan scanNumber(std::string_view text, LeadingSpace leading, int64_t cap) {
    std::size_t i = 0;
    const auto skipped = [leading](char c) {
        switch (leading) {
            case LeadingSpace::BlanksAndTabs:
                return c == ' ' || c == '\t';
            case LeadingSpace::WhiteSpace:
                return WordReader::isWhite(c);
            default:
                return false;
        }
    };
    while (i < text.size() && skipped(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    NumberScan scan;
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        scan.found = true;
        // Once the cap is reached, further digits are consumed but not added, so a long number
        // cannot overflow. With cap 1000000, 12345678 becomes 1234567, is cut to 1000000, and the
        // 8 changes nothing.
        if (magnitude < cap) {
            magnitude = magnitude * 10 + (text[i] - '0');
            if (magnitude > cap) {
                magnitude = cap;
            }
        }
    }
    scan.value = negative ? -magnitude : magnitude;
    return scan;
}

int32_t archiveNumber(std::string_view line) {
    // INT32_MIN is reachable; the positive side saturates one below.
    const int64_t v = scanNumber(line, LeadingSpace::BlanksAndTabs, int64_t{INT32_MAX} + 1).value;
    // 2147483648 comes back as 2147483647, while -2147483648 stays as it is.
    return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v);
}

// The cap holds for both signs, so the lowest result is -INT_MAX.
int wordNumber(std::string_view word) {
    return static_cast<int>(scanNumber(word, LeadingSpace::None, INT_MAX).value);
}

// A lone sign leaves found false.
NumberScan typedNumber(std::string_view text) {
    return scanNumber(text, LeadingSpace::WhiteSpace, 1000000);
}

}  // namespace tarvel
