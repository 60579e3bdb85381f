#pragma once
// Whole-file reading and writing for the model's files. Only a regular file, or a name that does
// not exist yet, is ever written: a device, a FIFO or a directory is refused, and no open waits
// (a FIFO without a writer or reader would hang the program).

#include <string>
#include <string_view>

namespace tarvel {

// Reads the whole file into bytes. False when it cannot be opened or read; error then names
// the file and the reason.
bool readFileBytes(const std::string& path, std::string& bytes, std::string& error);

// How a file is replaced.
enum class Durability {
    // The user's own data (diagrams, settings): the previous file survives any failure. The new
    // bytes go to a temporary file beside it, flushed to the disk, renamed over the target, and
    // the rename flushed too. Where a rename would lose what the file is (more than one link,
    // another owner, a read-only directory) the file is written in place instead, after its new
    // size has been reserved, so a full disk fails before a byte of it changes.
    Durable,
    // Files every export rebuilds (listings, ic.dat): created or emptied and written in place,
    // not flushed. A failed write shows in the answer; the file may then be incomplete.
    Regenerated,
};

// Replaces the file's contents by bytes (creating it when absent; an existing file keeps its
// permissions, owner and links, a symbolic link keeps pointing at the replaced file). False when
// the file could not be written; error then names the file and the reason.
bool replaceFileBytes(const std::string& path, std::string_view bytes, std::string& error,
                      Durability durability = Durability::Durable);

// A file-size limit (ulimit -f) kills a process with SIGXFSZ the moment a write crosses it, in
// the middle of a save and with the edits gone. Both programs ignore the signal at start, so the
// write fails with "File too large" and the save reports it like any other failure.
void ignoreFileSizeSignal();

// The path as error texts show it: whole, with a NUL byte (which no file name can hold) written
// as "\0" instead of ending the text.
std::string shownPath(std::string_view path);

}  // namespace tarvel
