/*
 * Reads a regular file in portions through one descriptor. Opening drops any earlier file and its
 * error, and each read then fills its portion as far as the file goes. The end of the file or a
 * read error closes the descriptor, after which read returns 0; readFailed is what tells the two
 * apart.
 */
#include "model/filereader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "model/filebytes.h"

namespace tarvel {

bool FileReader::open(const std::string& path, std::string& error) {
    close();
    readFailed = false;
    failure.clear();
    this->path = shownPath(path);
    const std::string what = "Cannot open the file " + this->path + ": ";
    if (path.find('\0') != std::string::npos) {
        error = what + "a file name cannot hold a NUL byte";  // it would open the name cut there
        return false;
    }
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        // The text is made before close, which could change errno.
        error = what + std::strerror(errno);
        close();
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? what + std::strerror(EISDIR) : what + "not a regular file";
        close();
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    openedSize = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    return true;
}

std::size_t FileReader::read(std::string& out, std::size_t maxBytes) {
    if (fd < 0 || maxBytes == 0) {
        return 0;
    }
    const std::size_t before = out.size();
    // Grown by the whole portion, then cut to what came: 100 bytes held, 4096 asked for and 50
    // read leave 150.
    out.resize(before + maxBytes);
    const std::size_t got = read(out.data() + before, maxBytes);
    out.resize(before + got);
    return got;
}

std::size_t FileReader::read(char* into, std::size_t maxBytes) {
    if (fd < 0 || maxBytes == 0) {
        return 0;
    }
    std::size_t got = 0;
    // Until the portion is full or the file ends, so a file that fits is closed at once.
    while (got < maxBytes) {
        ssize_t n = ::read(fd, into + got, maxBytes - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            readFailed = true;
            failure = "Cannot read the file " + path + ": " + std::strerror(errno);
        }
        // A 10-byte file read with maxBytes 11 gets here in the first call; with maxBytes 10 the
        // loop ends first and the next call closes it. Bytes that came before an error are still
        // counted in the result.
        if (n <= 0) {
            close();
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return got;
}

void FileReader::close() {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace tarvel
