// The project's settings as read from a proj.ini / tvl.ini of arbitrary bytes: the file list,
// the IC manager path and the names the export derives from them, and the line splitting of
// the text files the editor shows (ic.dat, the IC manager's output). Never a crash or a hang;
// a file list written back reads back as the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "model/wordreader.h"
#include "project/paths.h"
#include "project/profile.h"
#include "project/projectsettings.h"
#include "project/textfile.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void checkEntries(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        require(!entry.empty());
        for (char c : entry) {
            require(!WordReader::isWhite(c));
        }
        const std::string name = tarvel::diagramName(entry);
        for (char c : name) {
            require(!(c >= 'a' && c <= 'z'));
        }
        require(tarvel::joinPath(".", entry).find('\\') == std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::vector<std::string> entries =
        decodeFileList(tarvel::profileValue(text, filesSection, fileListKey, ""));
    checkEntries(entries);
    // What the project dialog's OK writes, read again by the export.
    const std::optional<std::string> written =
        tarvel::withProfileValue(text, filesSection, fileListKey, encodeFileList(entries));
    require(written.has_value());
    require(decodeFileList(tarvel::profileValue(*written, filesSection, fileListKey, "x")) ==
            entries);
    // Writing the same list again changes nothing.
    require(tarvel::withProfileValue(*written, filesSection, fileListKey,
                                     encodeFileList(entries)) == written);

    SimulationSettings settings{
        tarvel::profileValue(text, simulationSection, icManagerKey, defaultICManager),
        tarvel::profileValue(text, simulationSection, messageFileKey, defaultMessageFile)};
    const std::string dir = icManagerDirectory(settings);
    require(!dir.empty());
    require(projectFilePath(dir).find('\\') == std::string::npos);

    // Every line end is taken out, and every line comes from the text.
    std::size_t total = 0;
    for (const std::string& line : tarvel::splitLines(text)) {
        require(line.find('\n') == std::string::npos);
        total += line.size() + 1;
    }
    require(total <= text.size() + 1);
    return 0;
}
