#pragma once
// Path rules for paths that may come from Windows settings and project files. Qt-free.
// Wherever a rule looks for the last backslash, '/' counts too; a path is opened here with '\'
// turned into '/'.

#include <string>
#include <string_view>

namespace tarvel {

inline bool isPathSeparator(char c) {
    return c == '\\' || c == '/';
}

// Texts stored in the project's files (project words, IC_Manager, Message_File) are Latin-1,
// one byte a character; the file system names files in UTF-8. A stored text that names a file is
// converted whenever it is used as a path, so that the word t\xFCr.gra (bytes) opens the file
// the system names t\u00FCr.gra.
std::string latin1ToUtf8(std::string_view latin1);

// A stored text as the path opened here: '\' turned into '/', in the file system's encoding.
std::string storedPath(std::string_view text);

// The name a rule forms for the file name in dir, dir + "\" + name: what messages show (a
// stored text too); storedPath of it is the file opened.
std::string formedPath(std::string_view dir, std::string_view name);

// The directory part of a stored path: the whole path when it names an existing directory, else the
// drive and directories up to (not including) the last separator. A separator that would be the
// whole directory part stays ("\aic" gives "\", "C:\aic" gives "C:\"); a path without any
// separator gives its drive ("C:aic" gives "C:") or, without a drive, ".".
std::string directoryPart(std::string_view path);

// The path as it is opened here: every '\' turned into '/'.
std::string localPath(std::string_view path);

// dir and name joined by one separator, as a local path.
std::string joinPath(std::string_view dir, std::string_view name);

// What follows the last backslash, slash or drive colon.
std::string_view fileNamePart(std::string_view path);

// The name a project gives a diagram file: its file-name part up to the first full stop,
// upper-cased (sub\door.old.gra gives DOOR).
std::string diagramName(std::string_view path);

// Only a-z and A-Z change; every other byte stays.
std::string upperAscii(std::string_view text);
std::string lowerAscii(std::string_view text);

}  // namespace tarvel

namespace tarvel {

// Changes the process's working directory for the lifetime of the object and restores the one
// in force before on every way out.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const std::string& dir);
    // Only remembers the working directory, for commands that may change it on their way.
    ScopedWorkingDirectory();
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

    // False when the change failed; the working directory is then unchanged.
    bool changed() const { return ok; }

private:
    std::string previous;
    bool ok = false;
};

}  // namespace tarvel
