#pragma once
// Whole-file reading and writing for the model's files. Writing replaces a file safely: the
// bytes go to a new file beside the target, which is flushed to the disk and then renamed over
// the target, so a failed or interrupted save never destroys the previous file.

#include <string>
#include <string_view>

namespace tarvel {

// Reads the whole file into bytes. False when it cannot be opened or read; error then names
// the file and the reason.
bool readFileBytes(const std::string& path, std::string& bytes, std::string& error);

// How far a replacement goes to survive a crash of the whole machine. Both kinds are atomic
// for the program: the target is the previous file or the complete new one, never a mix.
enum class Durability {
    Durable,      // the user's own data (diagrams, settings): flushed to the disk before the
                  // rename, and the rename itself flushed too
    Regenerated,  // files the next export writes again (listings, ic.dat): no flushes
};

// Replaces the file's contents by bytes (creating it when absent; an existing file keeps its
// permissions, a symbolic link keeps pointing at the replaced file). False when the file could
// not be written; the previous contents are then untouched and error names the file and the
// reason.
bool replaceFileBytes(const std::string& path, std::string_view bytes, std::string& error,
                      Durability durability = Durability::Durable);

}  // namespace tarvel
