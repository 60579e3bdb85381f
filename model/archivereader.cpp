#include "model/archivereader.h"

#include <algorithm>
#include <cstring>

#include "model/archiveobject.h"
#include "model/classtable.h"
#include "model/filereader.h"
#include "model/hooks.h"
#include "model/numberscan.h"

ArchiveReader::ArchiveReader(tarvel::FileReader& file, std::size_t windowBytes)
    : cur(nullptr), end(nullptr), file(&file), fileLeft(file.size()) {
    window.resize(windowBytes < minWindow ? minWindow : windowBytes);
    cur = end = window.data();
}

void ArchiveReader::refill() {
    // What is left of the window moves to its front; the file fills the rest.
    const std::size_t kept = buffered();
    std::memmove(window.data(), cur, kept);
    std::size_t got = 0;
    if (file->isOpen()) {
        got = file->read(window.data() + kept, window.size() - kept);
    }
    fileLeft -= got < fileLeft ? got : fileLeft;
    cur = window.data();
    end = cur + kept + got;
}

std::string_view ArchiveReader::readLine(std::size_t maxBytes) {
    ensure(maxBytes);
    std::size_t avail = buffered();
    if (avail == 0) {
        pastEnd = true;
        return {};
    }
    std::size_t limit = avail < maxBytes ? avail : maxBytes;
    const void* lf = std::memchr(cur, '\n', limit);
    std::size_t length =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - cur) + 1 : limit;
    std::string_view line(cur, length);
    cur += length;
    return line;
}

int32_t ArchiveReader::readLong() {
    if (dead()) {
        return 0;
    }
    ensure(maxNumberLine);
    if (binary) {
        if (buffered() < 4) {
            cur = end;
            pastEnd = true;
            return 0;
        }
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i) {
            value = (value << 8) | static_cast<unsigned char>(cur[i]);
        }
        cur += 4;
        return static_cast<int32_t>(value);
    }
    if (int32_t value; plainNumber(value)) {
        return value;
    }
    return tarvel::archiveNumber(readLine(maxNumberLine));
}

std::string ArchiveReader::getString() {
    std::string text;
    getString(text);
    return text;
}

void ArchiveReader::getString(std::string& text) {
    int32_t length = getLong();
    if (length <= 0 || dead()) {
        text.clear();
        return;
    }
    // The text and its zero byte; a text cut off by the end of the data keeps what is there.
    const std::size_t wanted = static_cast<std::size_t>(length);
    if (file) {
        ensure(wanted < window.size() ? wanted + 1 : window.size());
    }
    if (buffered() > wanted) {
        text.assign(cur, wanted);
        cur += wanted + 1;
        return;
    }
    // Longer than what stands in the window (or than the data): taken a window at a time, with
    // room for no more than the bytes that remain.
    text.clear();
    text.reserve(wanted < remaining() ? wanted : remaining());
    for (;;) {
        const std::size_t taken = std::min(wanted - text.size(), buffered());
        text.append(cur, taken);
        cur += taken;
        if (text.size() == wanted) {
            break;
        }
        ensure(1);
        if (buffered() == 0) {
            pastEnd = true;
            return;
        }
    }
    ensure(1);
    if (buffered() == 0) {
        pastEnd = true;
    } else {
        ++cur;
    }
}

bool ArchiveReader::getObject(ArchiveObject& object) {
    if (dead()) {
        return false;
    }
    // Mode tags, then the class tag.
    for (;;) {
        ensure(1);
        if (cur == end) {
            pastEnd = true;
            return false;
        }
        char tag = *cur++;
        if (tag == 'A') {
            binary = false;
        } else if (tag == 'B') {
            binary = true;
        } else if (tag == 'c') {
            std::string_view line = readLine(maxClassLine);
            if (line.empty()) {
                return false;  // the data ends right after the tag
            }
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
                line.remove_suffix(1);
            }
            const ClassEntry* entry = ClassTable::find(line);
            if (!entry || !entry->readable()) {
                fail("VArchiver: The class " + std::string(line) + " is unknown.");
                return false;
            }
            classes.push_back(entry);
            break;
        } else if (tag == 'C') {
            int32_t index = getLong();
            if (dead()) {
                return false;
            }
            if (index < 0 || static_cast<std::size_t>(index) >= classes.size()) {
                fail("VArchiver::getFrom():  Bad class index.");
                return false;
            }
            break;
        } else if (tag == 'O') {
            getLong();  // a back reference; never written by the system
            return false;
        } else {
            return false;  // "0" (a null object), a stray byte
        }
    }
    // The object tag: "o" enters the object into the object table, "t" does not. The table
    // only serves back references, which never resolve to objects here, so it is not kept.
    ensure(1);
    if (cur == end) {
        pastEnd = true;
        return false;
    }
    char tag = *cur++;
    if (tag != 'o' && tag != 't') {
        return false;
    }
    object.getFrom(*this);
    return true;
}

void ArchiveReader::fail(const std::string& text) {
    if (!error) {
        error = true;
        tarvel::reportArchiveError(text);
    }
}
