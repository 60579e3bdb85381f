#include "project/profile.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "model/filebytes.h"
#include "project/textfile.h"

namespace tarvel {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

enum class Kind { Other, Section, Key };

struct Parsed {
    Kind kind = Kind::Other;
    std::string_view name;       // section or key name
    std::string_view value;      // key lines: the value, trimmed
    std::size_t valueStart = 0;  // key lines: where the value begins in the line
};

Parsed parse(std::string_view line, bool first) {
    Parsed p;
    std::string_view s = line;
    if (first && s.substr(0, 3) == "\xEF\xBB\xBF") {
        s.remove_prefix(3);  // a byte-order mark some editors put in front
    }
    std::string_view body = trim(s);
    if (body.empty() || body.front() == ';' || body.front() == '#') {
        return p;
    }
    if (body.front() == '[') {
        std::string_view inner = body.substr(1);
        std::size_t close = inner.find(']');
        p.kind = Kind::Section;
        p.name = trim(close == std::string_view::npos ? inner : inner.substr(0, close));
        return p;
    }
    std::size_t eq = s.find('=');
    if (eq == std::string_view::npos) {
        return p;
    }
    p.kind = Kind::Key;
    p.name = trim(s.substr(0, eq));
    std::size_t v = eq + 1;
    while (v < s.size() && isBlank(s[v])) {
        ++v;
    }
    p.valueStart = static_cast<std::size_t>(s.data() - line.data()) + v;
    p.value = trim(s.substr(v));
    return p;
}

struct Location {
    std::optional<std::size_t> section;  // line of the first matching section header
    std::optional<std::size_t> key;      // line of the key inside a matching section
    std::size_t lastKeyOfSection = 0;    // the line after which a new key goes
};

Location locate(const std::vector<std::string>& lines, std::string_view section,
                std::string_view key) {
    Location loc;
    bool inSection = false;
    bool inFirstBlock = false;  // new keys go into the first block of the section
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Parsed p = parse(lines[i], i == 0);
        if (p.kind == Kind::Section) {
            inSection = sameName(p.name, section);
            inFirstBlock = inSection && !loc.section;
            if (inFirstBlock) {
                loc.section = i;
                loc.lastKeyOfSection = i;
            }
        } else if (p.kind == Kind::Key && inSection) {
            if (sameName(p.name, key)) {
                loc.key = i;
                return loc;
            }
            if (inFirstBlock) {
                loc.lastKeyOfSection = i;
            }
        }
    }
    return loc;
}

bool hasLineBreak(std::string_view s) {
    return s.find('\n') != std::string_view::npos || s.find('\r') != std::string_view::npos;
}

bool acceptable(std::string_view section, std::string_view key, std::string_view value) {
    return !section.empty() && !key.empty() && !hasLineBreak(section) && !hasLineBreak(key) &&
           !hasLineBreak(value) && section.find(']') == std::string_view::npos &&
           key.find('=') == std::string_view::npos && key.front() != '[' && key.front() != ';' &&
           key.front() != '#';
}

}  // namespace

std::string profileValue(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view def) {
    std::vector<std::string> lines = splitLines(text);
    Location loc = locate(lines, trim(section), trim(key));
    if (!loc.key) {
        return std::string(def);
    }
    return std::string(parse(lines[*loc.key], *loc.key == 0).value);
}

std::optional<std::string> withProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key, std::string_view value) {
    section = trim(section);
    key = trim(key);
    if (!acceptable(section, key, value)) {
        return std::nullopt;
    }
    std::vector<std::string> lines = splitLines(text);
    Location loc = locate(lines, section, key);
    if (loc.key) {
        std::string& line = lines[*loc.key];
        // The key's spelling and the blanks after '=' stay as the user wrote them; a value that
        // begins with blanks (the project's file list) brings its own, which would otherwise
        // pile up with every write.
        std::size_t start = value.empty() || isBlank(value.front())
                                ? line.find('=') + 1
                                : parse(line, *loc.key == 0).valueStart;
        line = line.substr(0, start) + std::string(value);
    } else {
        std::string entry = std::string(key) + "=" + std::string(value);
        if (loc.section) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(loc.lastKeyOfSection) + 1,
                         entry);
        } else {
            if (!lines.empty() && !trim(lines.back()).empty()) {
                lines.emplace_back();
            }
            lines.push_back("[" + std::string(section) + "]");
            lines.push_back(entry);
        }
    }
    std::string out;
    for (const std::string& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

bool readProfileText(const std::string& file, std::string& text, std::string& error) {
    if (readFileBytes(file, text, error)) {
        return true;
    }
    text.clear();
    std::error_code ec;
    if (std::filesystem::status(file, ec).type() == std::filesystem::file_type::not_found) {
        error.clear();
        return true;  // a missing file (or a link to none) has no keys: the defaults hold
    }
    // The reader's reason, after "Cannot open the file NAME: ".
    const std::string opening = "Cannot open the file " + shownPath(file) + ": ";
    const std::string why =
        error.compare(0, opening.size(), opening) == 0 ? error.substr(opening.size()) : error;
    error = "Cannot read the file " + shownPath(file) + ": " + why;
    return false;
}

std::string readProfileString(const std::string& file, std::string_view section,
                              std::string_view key, std::string_view def) {
    // A file that cannot be read has no keys: the default holds.
    std::string bytes;
    std::string error;
    if (!readFileBytes(file, bytes, error)) {
        bytes.clear();
    }
    return profileValue(bytes, section, key, def);
}

bool writeProfileString(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view value, std::string& error) {
    std::string bytes;
    if (!readFileBytes(file, bytes, error)) {
        std::error_code ec;
        const auto type = std::filesystem::status(file, ec).type();
        if (type != std::filesystem::file_type::not_found &&
            type != std::filesystem::file_type::directory) {
            return false;  // replacing a file that could not be read would lose its other keys
        }
        bytes.clear();  // a missing file is created
    }
    std::optional<std::string> text = withProfileValue(bytes, section, key, value);
    if (!text) {
        error = "Cannot store the setting " + std::string(trim(key)) + " in the file " + file +
                ": a line break or a character that ends a name";
        return false;
    }
    return replaceFileBytes(file, *text, error);
}

}  // namespace tarvel
