#pragma once
// Reads a regular file a piece at a time, for texts too large to read whole before showing
// them. Opening never blocks and only regular files are read: a FIFO without a writer, a
// device such as /dev/zero or a directory is refused.

#include <cstddef>
#include <string>

namespace tarvel {

class FileReader {
public:
    FileReader() = default;
    ~FileReader() { close(); }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // False when the file cannot be opened; error then names the file and the reason.
    bool open(const std::string& path, std::string& error);
    // Appends maxBytes of the file to out, or what is left of it, and answers how many. The
    // file is closed when the read reaches its end or fails (failed()).
    std::size_t read(std::string& out, std::size_t maxBytes);
    // The same into the maxBytes at into.
    std::size_t read(char* into, std::size_t maxBytes);
    void close();

    bool isOpen() const { return fd >= 0; }
    bool failed() const { return readFailed; }
    // Why the read failed, naming the file.
    const std::string& readError() const { return failure; }
    // The file's size when it was opened.
    std::size_t size() const { return openedSize; }

private:
    int fd = -1;
    std::size_t openedSize = 0;
    bool readFailed = false;
    std::string path;  // as messages show it
    std::string failure;
};

}  // namespace tarvel
