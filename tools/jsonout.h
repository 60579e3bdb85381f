#pragma once
// A small JSON writer for tarvel-cli's output. Texts are bytes, each one character (Latin-1),
// written as UTF-8 so that any diagram's names come out as valid JSON. Either collects the text
// (text()) or, given a stream, writes it there as it goes through a small buffer, so a large
// dump never holds its whole text in memory.

#include <cstdio>
#include <string>
#include <string_view>

namespace tarvel::cli {

class JsonOut {
public:
    JsonOut() = default;
    explicit JsonOut(std::FILE* stream) : stream(stream) { out.reserve(bufferSize + 256); }
    ~JsonOut() { flush(); }
    JsonOut(const JsonOut&) = delete;
    JsonOut& operator=(const JsonOut&) = delete;

    // Hands what is buffered to the stream; false when writing to it failed at any time.
    bool flush();

    void raw(std::string_view text) {
        out.append(text);
        spill();
    }
    void number(int value);
    // Printable ASCII as is, other control bytes escaped, bytes from 0x80 up as the UTF-8
    // encoding of U+0080..U+00FF.
    void string(std::string_view bytes);
    // "name":value pieces of an object.
    void key(std::string_view name) {
        string(name);
        out.push_back(':');
    }
    void field(std::string_view name, int value, bool last = false) {
        key(name);
        number(value);
        if (!last) {
            out.push_back(',');
        }
    }
    // The text so far, without a stream.
    const std::string& text() const { return out; }

private:
    static constexpr std::size_t bufferSize = 1 << 16;
    void spill() {
        if (stream && out.size() >= bufferSize) {
            flush();
        }
    }

    std::FILE* stream = nullptr;
    std::string out;
    bool failed = false;
};

}  // namespace tarvel::cli
