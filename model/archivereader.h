#pragma once
// Reads the bytes of a diagram file: numbers in text mode (a decimal line) or binary mode
// (4 bytes, least significant first), counted strings and object records with the full tag set
// ("A", "B", "c", "C", "o", "t", "0", "O").
//
// Damaged input never stops the reader: an unknown class or a bad class index is an archive
// error, reported once through the archive reporter; after an error, and past the end of the
// data, every number reads as 0 and every string as empty. No read allocates more than the
// bytes that remain.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ArchiveObject;
struct ClassEntry;

class ArchiveReader {
public:
    // Reads from data, which must outlive the reader. Starts in text mode.
    explicit ArchiveReader(std::string_view data)
        : cur(data.data()), end(data.data() + data.size()) {}

    int32_t getLong();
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
    // Reads one object record into object (whose class need not match the record's). True when
    // the object's fields were read.
    bool getObject(ArchiveObject& object);

    // An archive error happened (unknown class, bad class index).
    bool hasError() const { return error; }
    std::size_t remaining() const { return static_cast<std::size_t>(end - cur); }
    // Where the next read starts; nothing before it is read again.
    const char* position() const { return cur; }

private:
    // The longest number line and class-name line that are read (longer lines are read on as
    // the next item).
    static constexpr std::size_t maxNumberLine = 20;
    static constexpr std::size_t maxClassLine = 50;

    bool dead() const { return error || pastEnd; }
    std::string_view readLine(std::size_t maxBytes);
    void fail(const std::string& text);

    const char* cur;
    const char* end;
    bool binary = false;
    bool error = false;
    bool pastEnd = false;
    std::vector<const ClassEntry*> classes;  // classes named by "c", in order
};
