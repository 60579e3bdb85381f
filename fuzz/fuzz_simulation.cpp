// The reference IC manager over damaged exports: two listings, ic.dat and a message file cut from
// one input at "\n%%\n", run in both output forms, and the run reader over the same bytes. No
// input may crash, hang or run away with memory; every run ends in a status of 0 or 1, and an
// error is the last line of the output.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "model/ictmodel.h"
#include "project/runcoverage.h"
#include "project/runtrace.h"
#include "project/simulation.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void write(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A few message-file lines only: each send line may run to the 100,000-delivery limit.
std::string_view firstLines(std::string_view text, int lines) {
    std::size_t end = 0;
    for (int i = 0; i < lines && end != std::string_view::npos; ++i) {
        end = text.find('\n', end == 0 ? 0 : end + 1);
    }
    return end == std::string_view::npos ? text : text.substr(0, end);
}

const std::filesystem::path& directory() {
    static const std::filesystem::path dir = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarvel-fuzz-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        require(::mkdtemp(buffer.data()) != nullptr);
        return std::filesystem::path(buffer.data());
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (parts.size() < 3) {
        std::size_t mark = input.find("\n%%\n", start);
        if (mark == std::string_view::npos) {
            break;
        }
        parts.push_back(input.substr(start, mark - start));
        start = mark + 4;
    }
    parts.push_back(input.substr(start));
    while (parts.size() < 4) {
        parts.push_back({});
    }

    const std::filesystem::path& dir = directory();
    write(dir / "proj.ini", "[Files]\r\nFile_List= a.gra b.gra\r\n");
    write(dir / "a.in", parts[0]);
    write(dir / "b.in", parts[1]);
    write(dir / "ic.dat", parts[2]);
    write(dir / "msg.in", firstLines(parts[3], 5));

    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    for (tarvel::sim::RunForm form : {tarvel::sim::RunForm::Text, tarvel::sim::RunForm::Json}) {
        std::string text;
        const tarvel::sim::RunResult result =
            tarvel::sim::runSimulation(".", "msg.in", form, nullptr, &text);
        require(result.status == 0 || result.status == 1);
        require(!text.empty() || result.status == 0);
        if (result.status == 1) {
            const std::size_t last = text.rfind('\n', text.size() - 2);
            const std::string_view line =
                std::string_view(text).substr(last == std::string::npos ? 0 : last + 1);
            require(line.find("error") != std::string_view::npos);
        }
        if (form == tarvel::sim::RunForm::Text) {
            tarvel::sim::RunTrace trace;
            trace.parse(text);
            require(trace.anyParsed());
        }
    }
    std::filesystem::current_path(cwd);

    tarvel::sim::RunTrace trace;
    trace.parse(input);
    IctModel model;
    model.setFileName("a.gra");
    const tarvel::sim::RunCoverage coverage = tarvel::sim::RunCoverage::of(model, trace);
    require(coverage.transitions == 0 && coverage.firedTransitions == 0);
    return 0;
}
