#include "model/filebytes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace tarvel {
namespace {

std::string reason(const std::string& what, const std::string& path, int err) {
    return what + " " + shownPath(path) + ": " + std::strerror(err);
}

// A directory is said as a plain open says it; a device or a FIFO has no such reason.
std::string notRegular(const std::string& what, const std::string& path, mode_t mode) {
    return S_ISDIR(mode) ? reason(what, path, EISDIR)
                         : what + " " + shownPath(path) + ": not a regular file";
}

bool holdsNul(const std::string& path) {
    return path.find('\0') != std::string::npos;
}

std::string nulInName(const std::string& what, const std::string& path) {
    return what + " " + shownPath(path) + ": a file name cannot hold a NUL byte";
}

// Closes the descriptor when the scope ends, whichever way it ends.
struct Fd {
    int fd = -1;
    Fd() = default;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // Closes now and answers the close's errno, 0 when it went well.
    int close() {
        int result = 0;
        if (fd >= 0 && ::close(fd) != 0) {
            result = errno;
        }
        fd = -1;
        return result;
    }
};

// Writes all bytes from offset 0 on; answers 0 or the errno of the failed write.
int writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    off_t at = 0;
    while (left > 0) {
        ssize_t n = ::pwrite(fd, p, left, at);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        p += n;
        at += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

// The directory part of a path with its trailing slash ("" for a bare name), and the name.
std::string directoryPrefix(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
std::string baseName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::size_t nameMax(const std::string& dirPrefix) {
    long n = ::pathconf(dirPrefix.empty() ? "." : dirPrefix.c_str(), _PC_NAME_MAX);
    return n > 0 ? static_cast<std::size_t>(n) : 255;
}

// The temporary beside a file: NAME.tmpPID-N, with NAME cut where the whole would be longer than
// the directory allows (a valid name of 250 characters must still save).
std::string temporaryName(const std::string& base, std::size_t max, long pid, unsigned n) {
    const std::string suffix = ".tmp" + std::to_string(pid) + "-" + std::to_string(n);
    std::string name = base;
    if (name.size() + suffix.size() > max && max > suffix.size()) {
        name.resize(max - suffix.size());
    }
    return name + suffix;
}

// The process id of a temporary of base's (as temporaryName makes them), or 0.
long leftoverOwner(std::string_view entry, const std::string& base, std::size_t max) {
    const std::size_t tmp = entry.rfind(".tmp");
    if (tmp == std::string_view::npos) {
        return 0;
    }
    const std::string_view prefix = entry.substr(0, tmp);
    const bool cut = entry.size() == max && !prefix.empty() &&
                     std::string_view(base).substr(0, prefix.size()) == prefix;
    if (prefix != base && !cut) {
        return 0;
    }
    const std::string_view rest = entry.substr(tmp + 4);
    long pid = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (ec != std::errc() || pid <= 0 || end == rest.data() + rest.size() || *end != '-') {
        return 0;
    }
    const char* last = rest.data() + rest.size();
    unsigned n = 0;
    auto [end2, ec2] = std::from_chars(end + 1, last, n);
    return ec2 == std::errc() && end2 == last && end2 != end + 1 ? pid : 0;
}

// A save killed part-way leaves its temporary behind; the next save of the same file removes the
// ones whose process no longer runs.
void removeLeftovers(const std::string& dirPrefix, const std::string& base, std::size_t max) {
    DIR* dir = ::opendir(dirPrefix.empty() ? "." : dirPrefix.c_str());
    if (!dir) {
        return;
    }
    const long self = ::getpid();
    while (const dirent* entry = ::readdir(dir)) {
        const long pid = leftoverOwner(entry->d_name, base, max);
        if (pid == 0 || pid == self || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) {
            continue;
        }
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode)) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

// Writes bytes over an open regular file: reserve the new size first when asked (so a full disk
// fails before anything changes), overwrite from the start, cut what is left of the old contents,
// flush when asked. Answers 0 or the errno of the failed step.
int writeInPlace(int fd, std::string_view bytes, off_t oldSize, bool reserve, bool flush) {
    const auto size = static_cast<off_t>(bytes.size());
    if (reserve && size > 0) {
        int r = ::posix_fallocate(fd, 0, size);
        // A file system that cannot reserve still overwrites safely when nothing grows.
        const bool unsupported = r == EOPNOTSUPP || r == ENOSYS || r == EINVAL || r == EBADF;
        if (r != 0 && !(unsupported && size <= oldSize)) {
            return r;
        }
    }
    if (int err = writeAll(fd, bytes)) {
        return err;
    }
    // Overwriting and then cutting, rather than emptying first, keeps the file's blocks, so
    // the file system has nothing to allocate and no reason to flush on close.
    if (::ftruncate(fd, size) != 0) {
        return errno;
    }
    if (flush && ::fsync(fd) != 0) {
        return errno;
    }
    return 0;
}

// writeInPlace, then the close: the first error of the two, 0 when both went well.
int writeInPlaceAndClose(Fd& file, std::string_view bytes, off_t oldSize, bool reserve,
                         bool flush) {
    const int err = writeInPlace(file.fd, bytes, oldSize, reserve, flush);
    const int closed = file.close();
    return err != 0 ? err : closed;
}

// Listings and ic.dat: created or emptied and written where they are.
bool writeRegenerated(const std::string& path, std::string_view bytes, std::string& error) {
    const std::string what = "Cannot write the file";
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = notRegular(what, path, st.st_mode);  // never opened: opening a device can act on it
        return false;
    }
    Fd file;
    file.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (file.fd < 0) {
        error = reason(what, path, errno);
        return false;
    }
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = notRegular(what, path, st.st_mode);
        return false;
    }
    if (const int err = writeInPlaceAndClose(file, bytes, st.st_size, false, false)) {
        error = reason(what, path, err);
        return false;
    }
    return true;
}

enum class Renamed { Done, Failed, WriteInPlace };

// The safe save: a temporary beside target, flushed, renamed over it, the rename flushed.
// WriteInPlace when the directory takes no new file or the temporary cannot have the
// file's group; existing: the stat of the file being replaced, or null.
Renamed saveByRename(const std::string& target, const std::string& path, std::string_view bytes,
                     const struct stat* existing, std::string& error) {
    const std::string dirPrefix = directoryPrefix(target);
    const std::string base = baseName(target);
    const std::size_t max = nameMax(dirPrefix);
    removeLeftovers(dirPrefix, base, max);

    // Atomic: saves may run on several threads.
    static std::atomic<unsigned> counter{0};
    std::string temp;
    Fd file;
    for (int attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
        temp = dirPrefix + temporaryName(base, max, ::getpid(), counter++);
        file.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (file.fd < 0) {
        const int err = errno;
        if (existing && (err == EACCES || err == EPERM || err == EROFS)) {
            return Renamed::WriteInPlace;  // a writable file in a directory that takes none
        }
        error = reason("Cannot write the file", path, err);
        return Renamed::Failed;
    }
    if (existing) {
        struct stat now {};
        if (::fstat(file.fd, &now) != 0 ||
            (now.st_gid != existing->st_gid &&
             ::fchown(file.fd, static_cast<uid_t>(-1), existing->st_gid) != 0)) {
            file.close();
            ::unlink(temp.c_str());
            return Renamed::WriteInPlace;  // the rename would change the file's group
        }
        ::fchmod(file.fd, existing->st_mode & 07777);
    }
    int err = writeAll(file.fd, bytes);
    if (err == 0 && ::fsync(file.fd) != 0) {
        err = errno;
    }
    const int closed = file.close();
    if (err == 0) {
        err = closed;
    }
    if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) {
        err = errno;
    }
    if (err != 0) {
        ::unlink(temp.c_str());
        error = reason("Cannot write the file", path, err);
        return Renamed::Failed;
    }
    // Make the rename itself durable; a failure here leaves a complete file either way.
    Fd dir;
    dir.fd =
        ::open(dirPrefix.empty() ? "." : dirPrefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd >= 0) {
        ::fsync(dir.fd);
    }
    return Renamed::Done;
}

}  // namespace

void ignoreFileSizeSignal() {
    ::signal(SIGXFSZ, SIG_IGN);
}

std::string shownPath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '\0') {
            out += "\\0";
        } else {
            out += c;
        }
    }
    return out;
}

bool readFileBytes(const std::string& path, std::string& bytes, std::string& error) {
    bytes.clear();
    if (holdsNul(path)) {
        error = nulInName("Cannot open the file", path);
        return false;
    }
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
        error = notRegular("Cannot open the file", path, st.st_mode);
        return false;
    }
    ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
    // One spare byte lets the read that finds the end of a regular file land without growing.
    std::size_t size = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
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
    const std::string what = "Cannot write the file";
    if (path.empty()) {
        error = "Cannot write a file without a name";
        return false;
    }
    if (holdsNul(path)) {
        error = nulInName(what, path);  // the system would write the name cut at the NUL
        return false;
    }
    if (durability == Durability::Regenerated) {
        return writeRegenerated(path, bytes, error);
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
    if (exists && !S_ISREG(st.st_mode)) {
        error = notRegular(what, path, st.st_mode);  // never opened: opening a device can act on it
        return false;
    }
    Fd file;
    if (exists) {
        // Refused as a plain open would refuse it; the file is not changed by opening.
        file.fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (file.fd < 0) {
            error = reason(what, path, errno);
            return false;
        }
        if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            error = notRegular(what, path, st.st_mode);
            return false;
        }
    }
    // A rename puts a new file in place: it would split a hard link and make another user's
    // file this user's.
    if (!exists || (st.st_nlink == 1 && st.st_uid == ::geteuid())) {
        switch (saveByRename(target, path, bytes, exists ? &st : nullptr, error)) {
            case Renamed::Done:
                return true;
            case Renamed::Failed:
                return false;
            case Renamed::WriteInPlace:
                break;
        }
    }
    if (const int err = writeInPlaceAndClose(file, bytes, st.st_size, true, true)) {
        error = reason(what, path, err);
        return false;
    }
    return true;
}

}  // namespace tarvel
