#include "model/archivewriter.h"

#include <charconv>

#include "model/archiveobject.h"
#include "model/classtable.h"

void ArchiveWriter::putLong(int32_t value) {
    char buffer[16];
    char* end = std::to_chars(buffer, buffer + sizeof buffer - 2, value).ptr;
    *end++ = '\r';
    *end++ = '\n';
    out.append(buffer, end);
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
    putLong(static_cast<int32_t>(text.size()));
    if (!text.empty()) {
        out.append(text);
        out.push_back('\0');
    }
}

void ArchiveWriter::putObject(const ArchiveObject& object) {
    const ClassEntry& entry = object.classOf();
    out.push_back('A');
    std::size_t index = 0;
    while (index < classes.size() && classes[index] != &entry) {
        ++index;
    }
    if (index < classes.size()) {
        out.push_back('C');
        putLong(static_cast<int32_t>(index));
    } else {
        classes.push_back(&entry);
        out.push_back('c');
        out.append(entry.name);
        out.append("\r\n");
    }
    out.push_back('o');
    object.storeTo(*this);
}

void ArchiveWriter::fail(std::string text) {
    if (firstError.empty()) {
        firstError = std::move(text);
    }
}
