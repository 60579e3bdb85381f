#pragma once
// Writes the bytes of a diagram file: numbers as decimal lines ending in CR LF, counted strings,
// and object records ("A", "c" + class name or "C" + class index, "o", then the fields). The
// bytes collect in memory; the caller puts them into the file in one piece, so a half-written
// archive never reaches the disk.
//
// Values outside the format's limits (a text of 32768 bytes or more, a list of more than 32767
// elements) are refused: the writer records the first such error, and the caller must not use
// the bytes then.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/limits.h"

class ArchiveObject;
struct ClassEntry;

class ArchiveWriter {
public:
    // Longest text and longest list the format holds (lengths and counts are 16-bit).
    static constexpr std::size_t maxTextLength = tarvel::max16;
    static constexpr std::size_t maxCount = tarvel::max16;

    ArchiveWriter() = default;

    void putLong(int32_t value) {
        constexpr std::size_t longest = 13;  // "-2147483648" CR LF
        char* start = room(longest);
        char* end = start;
        if (value >= 0 && value < 10) {
            *end++ = static_cast<char>('0' + value);  // most numbers of a diagram
        } else {
            end = std::to_chars(start, start + longest - 2, value).ptr;
        }
        end[0] = '\r';
        end[1] = '\n';
        used += static_cast<std::size_t>(end + 2 - start);
    }
    // A list's element count; more than maxCount elements is an error.
    void putCount(std::size_t count);
    // A counted string: its length, then (when not empty) its bytes and one zero byte.
    void putString(std::string_view text);
    // One object record; the class comes from the object's class-table entry.
    void putObject(const ArchiveObject& object);

    void reserve(std::size_t bytes);

    bool ok() const { return firstError.empty(); }
    const std::string& error() const { return firstError; }
    std::string_view bytes() const { return std::string_view(out.get(), used); }

private:
    void fail(std::string text);
    // Room for n more bytes at out.data() + used.
    char* room(std::size_t n) {
        if (capacity - used < n) {
            grow(n);
        }
        return out.get() + used;
    }
    void grow(std::size_t n);
    void append(std::string_view text) {
        std::memcpy(room(text.size()), text.data(), text.size());
        used += text.size();
    }

    // The bytes are out[0, used); a plain buffer, so growing it never fills it first.
    std::unique_ptr<char[]> out;
    std::size_t capacity = 0;
    std::size_t used = 0;
    std::string firstError;
    std::vector<const ClassEntry*> classes;  // index in the file = position here
};
