// The settings-file reader and writer on arbitrary bytes: never crashes or hangs, and a key
// written reads back as written while every other key keeps its value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "project/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string before = tarvel::profileValue(text, "Simulation", "Message_File", "\x01");
    tarvel::profileValue(text, "Files", "File_List", "");
    std::optional<std::string> written =
        tarvel::withProfileValue(text, "Simulation", "IC_Manager", "ic\\aic");
    if (!written) {
        std::abort();  // valid names and value: the write must be possible
    }
    if (tarvel::profileValue(*written, "simulation", "ic_manager", "") != "ic\\aic" ||
        tarvel::profileValue(*written, "Simulation", "Message_File", "\x01") != before) {
        std::abort();
    }
    return 0;
}
