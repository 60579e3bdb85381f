#pragma once
// Gives back to the system the pages of a file's bytes that the reader has passed, so a load
// does not hold the whole file and the whole diagram at its end. Only whole pages strictly
// inside the bytes are given back; they read as zeros afterwards, so nothing may look behind
// the place it is told of. Small files are left alone: their pages are not worth the calls.

#include <cstddef>
#include <string>

namespace tarvel {

class PassedBytes {
public:
    explicit PassedBytes(std::string& bytes);
    // The reader no longer needs anything before upTo, a place inside the bytes.
    void passed(const char* upTo);

private:
    static constexpr std::size_t worthReleasing = std::size_t{1} << 20;
    static constexpr std::size_t step = std::size_t{256} << 10;  // bytes passed between calls

    char* begin;
    char* end;
    char* released;  // pages before this are given back
};

}  // namespace tarvel
