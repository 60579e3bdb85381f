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
    // Appends at most maxBytes of the file to out and answers how many; 0 at the end of the
    // file or after a read error (failed()). The file is closed at its end.
    std::size_t read(std::string& out, std::size_t maxBytes);
    void close();

    bool isOpen() const { return fd >= 0; }
    bool failed() const { return readFailed; }
    // The file's size when it was opened.
    std::size_t size() const { return openedSize; }

private:
    int fd = -1;
    std::size_t openedSize = 0;
    bool readFailed = false;
};

}  // namespace tarvel
