/*
 * Turns stored path texts into paths the file system can open, and cuts them into directory, file
 * name and diagram name. Cutting keeps the stored bytes and separators; storedPath comes last and
 * only once, since a second pass would encode bytes from 0x80 up again. ScopedWorkingDirectory
 * switches the directory that relative paths start from, for the whole process, so its objects
 * must end in reverse order of creation.
 */
#include "project/paths.h"

#include <filesystem>
#include <system_error>

namespace tarvel {
namespace {

bool hasDrive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace

// The lookup needs the converted path, but the result is cut from the stored text, so the caller
// can still convert it. A failed lookup counts as no directory instead of throwing.
std::string directoryPart(std::string_view path) {
    std::error_code ec;
    if (!path.empty() && std::filesystem::is_directory(storedPath(path), ec)) {
        return std::string(path);
    }
    std::size_t last = path.find_last_of("\\/");
    if (last == std::string_view::npos) {
        return hasDrive(path) ? std::string(path.substr(0, 2)) : std::string(".");
    }
    std::string_view dir = path.substr(0, last);
    // Without its separator, "C:" would mean the current directory of that drive.
    if (dir.empty() || (dir.size() == 2 && hasDrive(dir))) {
        return std::string(path.substr(0, last + 1));  // the root keeps its separator
    }
    return std::string(dir);
}

std::string latin1ToUtf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (char ch : latin1) {
        // A plain char may be signed; 0xFC would then be negative and pass the test for ASCII.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            // 0xFC becomes 0xC3 (0xC0 | 3) and 0xBC (0x80 | 0x3C).
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string storedPath(std::string_view text) {
    return latin1ToUtf8(localPath(text));
}

std::string formedPath(std::string_view dir, std::string_view name) {
    std::string out(dir);
    out += '\\';
    out += name;
    return out;
}

std::string localPath(std::string_view path) {
    std::string out(path);
    for (char& c : out) {
        if (c == '\\') {
            c = '/';
        }
    }
    return out;
}

std::string joinPath(std::string_view dir, std::string_view name) {
    std::string out = localPath(dir);
    if (out.empty() || out.back() != '/') {
        out += '/';
    }
    out += localPath(name);
    return out;
}

// The result is a view into path and must not outlive its text.
std::string_view fileNamePart(std::string_view path) {
    std::size_t last = path.find_last_of("\\/:");
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

std::string diagramName(std::string_view path) {
    std::string_view name = fileNamePart(path);
    // Without a full stop, find gives npos and the whole name is kept.
    return upperAscii(name.substr(0, name.find('.')));
}

std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

}  // namespace tarvel

namespace tarvel {

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::string& dir) {
    std::error_code ec;
    previous = std::filesystem::current_path(ec).string();
    // With ok still false, the destructor leaves the directory alone.
    if (ec) {
        return;
    }
    // Only separators are converted here, not the encoding.
    std::filesystem::current_path(localPath(dir), ec);
    ok = !ec;
}

ScopedWorkingDirectory::ScopedWorkingDirectory() {
    std::error_code ec;
    previous = std::filesystem::current_path(ec).string();
    ok = !ec;
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    if (ok) {
        std::error_code ec;
        // A failed return is ignored, as a destructor must not throw.
        std::filesystem::current_path(previous, ec);
    }
}

}  // namespace tarvel
