#pragma once
// Writes the bytes of a diagram file: numbers as decimal lines ending in CR LF, counted strings,
// and object records ("A", "c" + class name or "C" + class index, "o", then the fields). The
// bytes collect in memory; the caller puts them into the file in one piece, so a half-written
// archive never reaches the disk.
//
// Values outside the format's limits (a text of 32768 bytes or more, a list of more than 32767
// elements) are refused: the writer records the first such error, and the caller must not use
// the bytes then.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ArchiveObject;
struct ClassEntry;

class ArchiveWriter {
public:
    // Longest text and longest list the format holds (lengths and counts are 16-bit).
    static constexpr std::size_t maxTextLength = 32767;
    static constexpr std::size_t maxCount = 32767;

    ArchiveWriter() = default;

    void putLong(int32_t value);
    // A list's element count; more than maxCount elements is an error.
    void putCount(std::size_t count);
    // A counted string: its length, then (when not empty) its bytes and one zero byte.
    void putString(std::string_view text);
    // One object record; the class comes from the object's class-table entry.
    void putObject(const ArchiveObject& object);

    void reserve(std::size_t bytes) { out.reserve(bytes); }

    bool ok() const { return firstError.empty(); }
    const std::string& error() const { return firstError; }
    const std::string& bytes() const { return out; }
    std::string takeBytes() { return std::move(out); }

private:
    void fail(std::string text);

    std::string out;
    std::string firstError;
    std::vector<const ClassEntry*> classes;  // index in the file = position here
};
