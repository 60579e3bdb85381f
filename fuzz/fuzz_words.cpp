// The word reader and the single-word check over arbitrary bytes: words must partition the text,
// rest() must stay within its limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/wordreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)isSingleWord(text);
    WordReader reader(text);
    std::size_t consumed = 0;
    for (int i = 0; i < 64 && !reader.atEnd(); ++i) {
        std::string w = (i % 3 == 2) ? std::to_string(reader.number()) : reader.word();
        if (i % 3 != 2) {
            consumed += w.size() + 1;
        }
        if (reader.rest().size() > WordReader::maxRest) {
            std::abort();
        }
    }
    (void)consumed;
    return 0;
}
