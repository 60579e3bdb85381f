// The list lines of the message dialogs over arbitrary bytes. Lines come from foreign diagram
// files as well as from the dialogs' own fields, so splitting must never crash, must account
// for every byte of the line, and a line composed from valid fields must split back into
// exactly those fields. The number fields and the Latin-1 bridge of the lines ride along.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/dialoglines.h"
#include "editor/sinfodlg.h"
#include "model/numberscan.h"
#include "model/wordreader.h"
#include "platform/latin1.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Words and rest of a split line, put back together with the separators they consumed, give
// the line again.
void checkPartition(std::string_view line, int count) {
    const tarvel::SplitLine split = tarvel::splitLine(line, count);
    require(split.words.size() == static_cast<std::size_t>(count));
    std::size_t pos = 0;
    for (const std::string& word : split.words) {
        for (char c : word) {
            require(!WordReader::isWhite(c));
        }
        require(pos + word.size() <= line.size());
        require(line.substr(pos, word.size()) == word);
        pos += word.size();
        if (pos < line.size()) {
            require(WordReader::isWhite(line[pos]));
            ++pos;
        }
    }
    require(split.rest == (pos < line.size() ? line.substr(pos) : std::string_view()));
}

// The input cut at NUL bytes into the fields of one dialog line.
std::vector<std::string_view> fields(std::string_view text, std::size_t n) {
    std::vector<std::string_view> out;
    while (out.size() + 1 < n) {
        const std::size_t cut = text.find('\0');
        if (cut == std::string_view::npos) {
            break;
        }
        out.push_back(text.substr(0, cut));
        text.remove_prefix(cut + 1);
    }
    out.push_back(text);
    out.resize(n);
    return out;
}

// What the dialogs' Add buttons compose, split as their selection and OK callbacks split it.
void checkComposedLines(std::string_view text) {
    const std::vector<std::string_view> f = fields(text, 4);
    if (!tarvel::isNameWord(f[0]) || !tarvel::isNameWord(f[1])) {
        return;
    }
    const std::string name = tarvel::trimBlanks(f[0]);
    const std::string second = tarvel::trimBlanks(f[1]);
    const std::string parameter(f[2]);
    const int64_t icId = tarvel::typedNumber(f[3]).value;
    const auto fuzzy = tarvel::readFuzzy(f[3]);

    // Input message: name, fuzzy value, parameter.
    if (fuzzy) {
        const std::string fuzzyText = tarvel::formatFuzzy(*fuzzy);
        const std::string line = name + " " + fuzzyText + " " + parameter;
        const tarvel::SplitLine shown = tarvel::splitLine(line, 2);
        require(shown.words[0] == name && shown.words[1] == fuzzyText);
        require(shown.rest == parameter);
        const tarvel::SplitLine stored = tarvel::splitLine(line, 1);
        require(stored.words[0] == name && stored.rest == fuzzyText + " " + parameter);
    }

    // Output message: name, IC id, IC name, flag 1, fuzzy choice, parameter.
    const std::string id = std::to_string(icId);
    const std::string line = name + " " + id + " " + second + " 1 3 " + parameter;
    const tarvel::SplitLine shown = tarvel::splitLine(line, 5);
    require(shown.words[0] == name && shown.words[1] == id && shown.words[2] == second);
    require(shown.words[3] == "1" && shown.words[4] == "3" && shown.rest == parameter);
    require(WordReader(shown.words[1]).number() == icId);

    // Action: name, file name, parameters.
    const std::string action = name + " " + second + " " + parameter;
    const tarvel::SplitLine act = tarvel::splitLine(action, 2);
    require(act.words[0] == name && act.words[1] == second && act.rest == parameter);
}

void checkNumbers(std::string_view text) {
    const int64_t integer = tarvel::typedNumber(text).value;
    require(integer >= -100000000 && integer <= 100000000);

    if (const auto fuzzy = tarvel::readFuzzy(text)) {
        // What is shown reads back as the same shown value.
        const std::string shown = tarvel::formatFuzzy(*fuzzy);
        const auto again = tarvel::readFuzzy(shown);
        require(again && tarvel::formatFuzzy(*again) == shown);
    }

    int16_t id = 7;
    const std::string typed(text);
    if (SInfoDlg::scanId(typed, id) == SInfoDlg::Scan::Number) {
        int16_t again = 0;
        require(SInfoDlg::scanId(std::to_string(id), again) == SInfoDlg::Scan::Number);
        require(again == id);
    } else {
        require(id == 7);  // a refused number leaves the id alone
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int count : {1, 2, 5}) {
        checkPartition(text, count);
    }
    checkComposedLines(text);
    checkNumbers(text);
    (void)tarvel::isNameWord(text);
    require(tarvel::fromQString(tarvel::toQString(std::string(text))) == text);
    return 0;
}
