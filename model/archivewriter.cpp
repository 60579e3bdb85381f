/*
 * Builds a diagram file's bytes in one growing buffer. The put methods make room, copy to the end
 * of the used part and move that end on. A value over a limit is replaced by a zero count or an
 * empty text and writing goes on, so ok() has to be asked before bytes() is used.
 */
#include "model/archivewriter.h"

#include "model/archiveobject.h"
#include "model/classtable.h"

void ArchiveWriter::reserve(std::size_t bytes) {
    if (capacity < bytes) {
        grow(bytes - used);
    }
}

void ArchiveWriter::grow(std::size_t n) {
    std::size_t wanted = used + n;
    std::size_t doubled = capacity * 2;
    // With 990 of 1000 bytes used and 13 more wanted, 1003 is below 2000, so the capacity doubles;
    // 5000 more gives 5990.
    std::size_t size = wanted > doubled ? wanted : doubled < 256 ? 256 : doubled;
    auto bigger = std::make_unique_for_overwrite<char[]>(size);
    if (used) {
        std::memcpy(bigger.get(), out.get(), used);
    }
    out = std::move(bigger);
    capacity = size;
}

void ArchiveWriter::putCount(std::size_t count) {
    if (count > maxCount) {
        fail("a list holds " + std::to_string(count) + " elements; at most " +
             std::to_string(maxCount) + " fit in a diagram file");
        count = 0;
    }
    putLong(static_cast<int32_t>(count));
}

void ArchiveWriter::putString(std::string_view text) {
    if (text.size() > maxTextLength) {
        fail("a text is " + std::to_string(text.size()) + " bytes long; at most " +
             std::to_string(maxTextLength) + " bytes fit in a diagram file");
        text = {};
    }
    room(text.size() + 1 + 13);  // one check for the length, the text and its zero byte
    putLong(static_cast<int32_t>(text.size()));
    if (!text.empty()) {
        // Taken after putLong, which moves used past the length.
        char* p = out.get() + used;
        std::memcpy(p, text.data(), text.size());
        p[text.size()] = '\0';
        used += text.size() + 1;
    }
}

void ArchiveWriter::putObject(const ArchiveObject& object) {
    const ClassEntry& entry = object.classOf();
    append("A");
    std::size_t index = 0;
    while (index < classes.size() && classes[index] != &entry) {
        ++index;
    }
    if (index < classes.size()) {
        append("C");
        putLong(static_cast<int32_t>(index));
    } else {
        // Entered before storeTo runs, so indexes follow first appearance: the first class written
        // is index 0, even if its fields hold further objects.
        classes.push_back(&entry);
        append("c");
        append(entry.name);
        append("\r\n");
    }
    append("o");
    object.storeTo(*this);
}

void ArchiveWriter::fail(std::string text) {
    if (firstError.empty()) {
        firstError = std::move(text);
    }
}
