// The project export over diagram files of arbitrary bytes: whatever two damaged diagrams read
// as (missing states, unpaired output lists, odd names and numbers), merging, numbering and
// writing ic.dat and the listings must not crash, and every listed file that opens is loaded.
// The design checks of the same project must not crash either, and find the diagram listed
// twice. The input is cut at the first "\xff\xff" into the two diagrams.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "model/hooks.h"
#include "project/designchecks.h"
#include "project/projectexport.h"
#include "project/prompts.h"

namespace {

class QuietPrompts : public tarvel::Prompts {
public:
    void message(const std::string&, const std::string&, tarvel::Icon) override {}
    tarvel::Answer ask(const std::string&, const std::string&, tarvel::Buttons,
                       tarvel::Answer defaultAnswer, tarvel::Icon) override {
        return defaultAnswer;
    }
    std::optional<std::string> chooseFile(const std::string&, const std::string&,
                                          const std::string&, const std::string&,
                                          tarvel::FileForm) override {
        return std::nullopt;
    }
};

void ignoreReport(const std::string&) {}

void write(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A directory of its own, in memory where the system has one (the export syncs every file it
// writes), removed when the fuzzer ends.
struct ProjectDir {
    ProjectDir() {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        path = base / ("tarvel-fuzz-export-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~ProjectDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuietPrompts quiet;
    tarvel::setPrompts(&quiet);
    tarvel::setArchiveReporter(ignoreReport);

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find("\xff\xff");
    const std::string_view first = input.substr(0, cut);
    const std::string_view second =
        cut == std::string_view::npos ? std::string_view() : input.substr(cut + 2);

    static const ProjectDir project;
    const std::filesystem::path& dir = project.path;
    write(dir / "door.gra", first);
    write(dir / "lamp.gra", second);
    write(dir / "proj.ini", "[Files]\r\nFile_List= door.gra lamp.gra door.gra\r\n");
    const ExportSummary summary = exportProjectIn(dir.string());
    if (summary.listed != 3 || summary.loaded != 3) {
        std::abort();
    }
    bool listedTwice = false;
    for (const tarvel::Finding& f : tarvel::checkProject(dir.string(), nullptr)) {
        listedTwice = listedTwice || f.code == "P104";
    }
    if (!listedTwice) {
        std::abort();
    }
    return 0;
}
