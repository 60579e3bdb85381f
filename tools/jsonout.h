#pragma once
// A small JSON writer for tarvel-cli's output. Texts are bytes, each one character (Latin-1),
// written as UTF-8 so that any diagram's names come out as valid JSON.

#include <string>
#include <string_view>

namespace tarvel::cli {

class JsonOut {
public:
    void raw(std::string_view text) { out.append(text); }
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
    const std::string& text() const { return out; }

private:
    std::string out;
};

}  // namespace tarvel::cli
