#include "model/passedbytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace tarvel {

namespace {

std::uintptr_t pageSize() {
    static const auto size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

}  // namespace

PassedBytes::PassedBytes(std::string& bytes)
    : begin(bytes.data()), end(bytes.data() + bytes.size()), released(bytes.data()) {
    // The first whole page: the one holding the start may hold the allocator's own data too.
    const std::uintptr_t page = pageSize();
    released = begin + ((page - reinterpret_cast<std::uintptr_t>(begin) % page) % page);
    if (bytes.size() < worthReleasing) {
        released = end;
    }
}

void PassedBytes::passed(const char* upTo) {
    if (upTo > end || upTo < released + step) {
        return;
    }
    // Down to a page boundary: the page holding upTo is still being read.
    const std::uintptr_t page = pageSize();
    char* const stop = released + (static_cast<std::uintptr_t>(upTo - released) / page) * page;
    // The bytes are this process's own memory; a failed call only leaves them held.
    ::madvise(released, static_cast<std::size_t>(stop - released), MADV_DONTNEED);
    released = stop;
}

}  // namespace tarvel
