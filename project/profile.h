#pragma once
// Settings files in the INI layout: "[Section]" lines, "key=value" lines below them, comment
// lines starting with ';' or '#'. One key is read or written at a time, by file, section and key.
// Qt-free: tarvel-cli reads the same files.
//
// Section and key names are compared without regard to the case of A-Z; a value is the text
// after the first '=' with surrounding blanks and tabs dropped. Lines end with LF or CR LF when
// read; a written file ends every line with CR LF and keeps every other line, comment and key
// order as it was. Values are never cut.

#include <optional>
#include <string>
#include <string_view>

namespace tarvel {

// The same two operations on the text of such a file. withProfileValue answers the new text
// (every line ending in CR LF), or nothing when a name or the value holds a line break or a
// character that would end the name ("]" in a section, "=" in a key).
std::string profileValue(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view def);
std::optional<std::string> withProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key, std::string_view value);

// The whole text of a settings file, empty when there is no such file. False when the file is
// there but cannot be read (not permitted, a directory, a FIFO); error then says why, as
// "Cannot read the file X: <reason>".
bool readProfileText(const std::string& file, std::string& text, std::string& error);

// The value of key in section, or def when the file, the section or the key is missing.
std::string readProfileString(const std::string& file, std::string_view section,
                              std::string_view key, std::string_view def);

// Sets key in section to value, creating the file, the section and the key when missing; an
// existing key keeps its place. The file is written beside and renamed over the old one, so a
// failed write leaves it as it was. False when an existing file could not be read or the file
// could not be written, or when a name or the value holds a line break (it would change the
// file's structure); error then says why.
bool writeProfileString(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view value, std::string& error);

}  // namespace tarvel
