#pragma once
// Number and name helpers of the IC manager's readers and writers. Numbers never follow the
// locale (the editor's process has one set from the environment).

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace tarvel::sim {

// The whole text as a decimal integer with an optional '-'; false for anything else.
template <typename Int>
bool parseInteger(std::string_view text, Int& value) {
    if (text.empty()) {
        return false;
    }
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// The integer at the start of a line (a count or a state line of a listing); the rest is
// whatever comment follows it.
inline bool parseLeadingInteger(std::string_view text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end != text.data();
}

// The whole text as a finite decimal number.
inline bool parseDecimal(std::string_view text, double& value) {
    if (text.empty() || text.front() == '+') {
        return false;
    }
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Two decimals, as the text output shows degrees and thresholds.
inline std::string fixed2(double value) {
    char buffer[64];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0.00");
}

// The shortest text that reads back as the same number, as JSON carries degrees.
inline std::string shortest(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

template <typename Int>
std::string decimal(Int value) {
    char buffer[24];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// Names, keywords and type names of the message file are compared without regard to the case
// of a-z and A-Z (like the upper-casing of ic.dat, no other letter changes).
inline bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
        char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
        if (x != y) {
            return false;
        }
    }
    return true;
}

inline bool isBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}

inline std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlankOrTab(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlankOrTab(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace tarvel::sim
