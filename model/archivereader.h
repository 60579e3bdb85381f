#pragma once
// Reads the bytes of a diagram file: numbers in text mode (a decimal line) or binary mode
// (4 bytes, least significant first), counted strings and object records with the full tag set
// ("A", "B", "c", "C", "o", "t", "0", "O").
//
// Damaged input never stops the reader: an unknown class or a bad class index is an archive
// error, reported once through the archive reporter; after an error, and past the end of the
// data, every number reads as 0 and every string as empty. No read allocates more than the
// bytes that remain.
//
// The data is either bytes in memory or a file read a window at a time as the reader goes: a
// load then never holds the whole file, and the window, reused from start to end, stays in
// the processor's cache. Both read the same bytes the same way.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

class ArchiveObject;
struct ClassEntry;

namespace tarvel {
class FileReader;
}

class ArchiveReader {
public:
    // Reads from data, which must outlive the reader. Starts in text mode.
    explicit ArchiveReader(std::string_view data)
        : cur(data.data()), end(data.data() + data.size()) {}
    // Reads the open file from where it stands to its end, windowBytes at a time (at least
    // minWindow). A failed read of the file ends the data there (file.failed() tells).
    explicit ArchiveReader(tarvel::FileReader& file, std::size_t windowBytes = defaultWindow);
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    static constexpr std::size_t defaultWindow = std::size_t{64} << 10;
    // The longest piece that is looked at in one go: a class-name line.
    static constexpr std::size_t minWindow = 64;

    int32_t getLong() {
        // Inline: a load reads a number line for every field.
        if (int32_t value;
            !binary && !dead() && buffered() >= maxNumberLine && plainNumber(value)) {
            return value;
        }
        return readLong();
    }
    // A 16-bit field: the low 16 bits of a number.
    int16_t getShort() { return static_cast<int16_t>(getLong()); }
    // A list's element count: the low 16 bits of a number, negative counts as 0. The list is
    // read as long as the file says, past the end of the data too, where every element reads
    // as empty and every nested count as 0, so what a count makes stays linear in the bytes.
    std::size_t getCount() {
        int16_t count = getShort();
        return count > 0 ? static_cast<std::size_t>(count) : 0;
    }
    // How many of count elements to reserve room for in advance: no more than the rest of the
    // data could hold when each takes at least minBytes, so a claimed count never allocates
    // beyond the file.
    std::size_t reserveFor(std::size_t count, std::size_t minBytes) const {
        std::size_t fits = remaining() / (minBytes ? minBytes : 1);
        return count < fits ? count : fits;
    }
    std::string getString();
    // The same into text, replacing what it held: no text of its own in between.
    void getString(std::string& text);
    // Reads one object record into object (whose class need not match the record's). True when
    // the object's fields were read.
    bool getObject(ArchiveObject& object);

    // An archive error happened (unknown class, bad class index).
    bool hasError() const { return error; }
    // The bytes not read yet: those in memory, and those of the file not read into the window
    // (as its size said when it was opened).
    std::size_t remaining() const { return buffered() + fileLeft; }

private:
    // The longest number line and class-name line that are read (longer lines are read on as
    // the next item).
    static constexpr std::size_t maxNumberLine = 20;
    static constexpr std::size_t maxClassLine = 50;
    static_assert(maxClassLine <= minWindow && maxNumberLine <= minWindow);

    bool dead() const { return error || pastEnd; }
    std::size_t buffered() const { return static_cast<std::size_t>(end - cur); }
    // Makes at least n bytes (n <= the window) stand from cur on, or all that are left.
    void ensure(std::size_t n) {
        if (buffered() < n && file) {
            refill();
        }
    }
    void refill();
    // A line as the system writes it at cur: an optional "-", at most ten digits, CR LF. True,
    // with the value and cur past the line, when it is one; anything else takes the general
    // rule.
    bool plainNumber(int32_t& value) {
        const char* p = cur;
        const char* stop = buffered() < maxNumberLine ? end : cur + maxNumberLine;
        const bool negative = p < stop && *p == '-';
        p += negative;
        const char* digits = p;
        int64_t magnitude = 0;
        while (p < stop && static_cast<unsigned char>(*p - '0') < 10 && p - digits < 10) {
            magnitude = magnitude * 10 + (*p++ - '0');
        }
        if (p > digits && p + 1 < stop && p[0] == '\r' && p[1] == '\n' &&
            magnitude <= std::numeric_limits<int32_t>::max()) {
            cur = p + 2;
            value = static_cast<int32_t>(negative ? -magnitude : magnitude);
            return true;
        }
        return false;
    }
    int32_t readLong();
    std::string_view readLine(std::size_t maxBytes);
    void fail(const std::string& text);

    const char* cur;
    const char* end;
    tarvel::FileReader* file = nullptr;  // null: the data is all in memory
    std::string window;                  // the file's bytes being read
    std::size_t fileLeft = 0;
    bool binary = false;
    bool error = false;
    bool pastEnd = false;
    std::vector<const ClassEntry*> classes;  // classes named by "c", in order
};
