// The word reader and the single-word check over arbitrary bytes: words must partition the text,
// rest() must stay within its limit and be what follows the last word.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/wordreader.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool single = isSingleWord(text);
    require(!single || text.find_first_not_of(' ') != std::string_view::npos);

    // Numbers and words mixed, as the listing and the dialogs read them.
    WordReader mixed(text);
    for (int i = 0; i < 64 && !mixed.atEnd(); ++i) {
        if (i % 3 == 2) {
            (void)mixed.number();
        } else {
            (void)mixed.word();
        }
        require(mixed.rest().size() <= WordReader::maxRest);
    }

    // Words only: each word and the one white-space character that ended it give the text back.
    WordReader reader(text);
    std::size_t pos = 0;
    for (int i = 0; i < 256 && !reader.atEnd(); ++i) {
        const std::string w = reader.word();
        require(text.substr(pos, w.size()) == w);
        pos += w.size();
        if (pos < text.size()) {
            require(WordReader::isWhite(text[pos]));
            ++pos;
        }
        require(reader.rest() == text.substr(pos, WordReader::maxRest));
    }
    return 0;
}
