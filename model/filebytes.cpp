#include "model/filebytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace tarvel {
namespace {

std::string reason(const std::string& what, const std::string& path, int err) {
    return what + " " + path + ": " + std::strerror(err);
}

// Closes the descriptor when the scope ends, whichever way it ends.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string directoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool readFileBytes(const std::string& path, std::string& bytes, std::string& error) {
    bytes.clear();
    Fd file;
    // O_NONBLOCK: opening a FIFO must not wait for a writer; only regular files are read.
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file.fd < 0) {
        error = reason("Cannot open the file", path, errno);
        return false;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        error = reason("Cannot open the file", path, errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        // A directory, a device such as /dev/zero or a pipe would block or never end.
        error = S_ISDIR(st.st_mode) ? reason("Cannot open the file", path, EISDIR)
                                    : "Cannot open the file " + path + ": not a regular file";
        return false;
    }
    ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
    // One spare byte lets the read that finds the end of a regular file land without growing.
    std::size_t size =
        S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    bytes.resize(size + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            bytes.resize(bytes.size() < 65536 ? 65536 : bytes.size() * 2);
        }
        ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = reason("Cannot read the file", path, errno);
            bytes.clear();
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return true;
}

bool replaceFileBytes(const std::string& path, std::string_view bytes, std::string& error,
                      Durability durability) {
    const bool durable = durability == Durability::Durable;
    if (path.empty()) {
        error = "Cannot write a file without a name";
        return false;
    }
    // Replace what a symbolic link points at, not the link.
    std::string target = path;
    struct stat st {};
    bool exists = ::lstat(path.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved)) {
            target = resolved;
        }
        exists = ::stat(target.c_str(), &st) == 0;
    }

    // Atomic: the project export writes its listings from several threads.
    static std::atomic<unsigned> counter{0};
    std::string temp;
    Fd file;
    for (int attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
        temp = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        file.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (file.fd < 0) {
        error = reason("Cannot write the file", path, errno);
        return false;
    }
    if (exists && S_ISREG(st.st_mode)) {
        ::fchmod(file.fd, st.st_mode & 07777);
    }
    bool written = writeAll(file.fd, bytes) && (!durable || ::fsync(file.fd) == 0);
    int err = errno;
    int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0 && written) {
        written = false;
        err = errno;
    }
    if (!written || ::rename(temp.c_str(), target.c_str()) != 0) {
        if (written) {
            err = errno;
        }
        ::unlink(temp.c_str());
        error = reason("Cannot write the file", path, err);
        return false;
    }
    if (!durable) {
        return true;
    }
    // Make the rename itself durable; a failure here leaves a complete file either way.
    Fd dir;
    dir.fd = ::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd >= 0) {
        ::fsync(dir.fd);
    }
    return true;
}

}  // namespace tarvel
