/*
 * Moves text between dialog fields, list lines and the Latin-1 strings the rest of the program
 * uses. Fields are read and checked first, composed lines are then appended or replaced within the
 * size limits, and a selected line is split back into its words when it is edited. A list item can
 * also carry its original texts under Qt::UserRole, which take precedence over splitting the
 * visible line. Functions that refuse input show the message themselves, so callers only have to
 * stop.
 */
#include "dialogs/dialoglines.h"

#include <locale.h>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStringList>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include "dialogs/dialogtexts.h"
#include "model/wordreader.h"
#include "platform/latin1.h"
#include "project/prompts.h"

namespace tarvel {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && isDigit(text[i])) {
        ++i;
    }
    return i;
}

// strtod under the C locale, whatever the process locale is.
double strtodC(const std::string& number) {
    // Created once and kept for the life of the process; under a locale with a decimal comma,
    // plain strtod would stop at the point in "0.50".
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(number.c_str(), nullptr, cLocale);
}

}  // namespace

// Returns 0, the failure value of the int functions here, so that a caller can show the message
// and leave in one statement.
int refuse(const std::string& text) {
    prompts().message(dialogtext::errorCaption, text);
    return 0;
}

// An empty result means the user has already been told why.
std::optional<std::string> readField(const QLineEdit& field, const char* what) {
    const QString text = field.text();
    if (!isLatin1(text)) {
        refuse(QString::fromLatin1(dialogtext::notLatin1).arg(QLatin1String(what)).toStdString());
        return std::nullopt;
    }
    return fromQString(text);
}

void setField(QLineEdit& field, std::string_view text) {
    field.setText(toQString(std::string(text)));
}

// Strips spaces only; tabs and other white space stay. Text made up of spaces gives an empty
// string.
std::string trimBlanks(std::string_view text) {
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) {
        return {};
    }
    std::size_t end = text.find_last_not_of(' ');
    return std::string(text.substr(begin, end - begin + 1));
}

bool isNameWord(std::string_view text) {
    if (!isSingleWord(text)) {
        return false;
    }
    // Spaces around the word are accepted, but white space left after trimming is not, since it
    // would split the name when the line is read back.
    for (char c : trimBlanks(text)) {
        if (WordReader::isWhite(c)) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> readName(const QLineEdit& field, const char* what, const char* invalid,
                                    const char* tooLong) {
    const auto text = readField(field, what);
    if (!text) {
        return std::nullopt;
    }
    if (!isNameWord(*text)) {
        refuse(invalid);
        return std::nullopt;
    }
    std::string name = trimBlanks(*text);
    // Measured after trimming, so surrounding spaces do not count towards the limit.
    if (name.size() > maxWord) {
        refuse(tooLong);
        return std::nullopt;
    }
    return name;
}

// Takes the longest decimal number at the start and ignores what follows: "0.75 q" gives 0.75,
// "1e" gives 1 and "abc" gives 0. Only a number too large for a float, such as "1e99", gives an
// empty result.
std::optional<float> readFuzzy(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && WordReader::isWhite(text[i])) {
        ++i;
    }
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    const std::size_t intStart = i;
    i = skipDigits(text, i);
    bool digits = i > intStart;
    if (i < text.size() && text[i] == '.') {
        std::size_t fracStart = i + 1;
        std::size_t fracEnd = skipDigits(text, fracStart);
        digits = digits || fracEnd > fracStart;
        i = fracEnd;
    }
    if (!digits) {
        return 0.0f;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        std::size_t expEnd = skipDigits(text, j);
        if (expEnd > j) {
            i = expEnd;  // an exponent without digits is not taken
        }
    }
    const double value = strtodC(std::string(text.substr(start, i - start)));
    // Written as a negation so that a NaN would be rejected too; an overflowing number arrives
    // here as infinity.
    if (!(std::fabs(value) <= FLT_MAX)) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

std::string formatFuzzy(float value) {
    // Two decimals always give at least four characters, so the width 3 never pads.
    char buffer[64];
    // Even the largest float needs only 39 digits, a sign, the point and two decimals, so 64 bytes
    // are enough.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                   std::chars_format::fixed, 2);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0.00");
}

// Always returns exactly count words, so callers may index them. For "msg 0.50 p" and a count of
// 1, used becomes 4 and the rest is "0.50 p"; when the words use up the line, the rest stays
// empty.
SplitLine splitLine(std::string_view line, int count) {
    SplitLine split;
    WordReader reader(line);
    std::size_t used = 0;
    for (int n = 0; n < count; ++n) {
        split.words.push_back(reader.word());
        used += split.words.back().size() + 1;  // the word and the white space that ended it
    }
    if (used < line.size()) {
        split.rest = std::string(line.substr(used));
    }
    return split;
}

std::string lineText(const QListWidgetItem& item) {
    return fromQString(item.text());
}

QListWidgetItem* appendLine(QListWidget& list, std::string_view line) {
    auto* item = new QListWidgetItem(toQString(std::string(line)));
    list.addItem(item);
    return item;
}

int appendWithinLimits(QListWidget& list, const std::string& line, const char* tooLong) {
    if (line.size() > maxLine) {
        return refuse(tooLong);
    }
    if (list.count() >= maxListLines) {
        return refuse(dialogtext::listFull);
    }
    appendLine(list, line);
    return 1;
}

int replaceWithinLimits(QListWidget& list, int row, const std::string& line, const char* tooLong) {
    if (line.size() > maxLine) {
        return refuse(tooLong);
    }
    QListWidgetItem* item = list.item(row);
    if (!item) {
        return 0;
    }
    item->setText(toQString(line));
    // Drops the texts stored for the old line; otherwise nameAndRest would go on returning them
    // instead of the new content.
    item->setData(Qt::UserRole, QVariant());
    return 1;
}

// Calls compose only when a row is selected. If compose returns nothing, the line stays as it was
// and the result is 0.
int replaceSelectedWithinLimits(QListWidget& list,
                                const std::function<std::optional<std::string>(int row)>& compose,
                                const char* tooLong) {
    const int s = selectedRow(list);
    if (s < 0) {
        return 0;
    }
    const std::optional<std::string> line = compose(s);
    return line ? replaceWithinLimits(list, s, *line, tooLong) : 0;
}

std::optional<SplitLine> splitSelected(const QListWidget& list, int count) {
    const int s = selectedRow(list);
    if (s < 0) {
        return std::nullopt;
    }
    return splitLine(lineText(*list.item(s)), count);
}

// Keeps the separate texts beside the visible line, for cases where splitting that line would not
// give them back. nameAndRest reads the first two, so an item passed to it needs at least two
// here.
void keepStoredTexts(QListWidgetItem& item, const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts) {
        list << toQString(text);
    }
    item.setData(Qt::UserRole, list);
}

std::optional<std::vector<std::string>> storedTexts(const QListWidgetItem& item) {
    const QVariant data = item.data(Qt::UserRole);
    if (!data.isValid()) {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    for (const QString& text : data.toStringList()) {
        texts.push_back(fromQString(text));
    }
    return texts;
}

NameAndRest nameAndRest(const QListWidgetItem& item) {
    if (auto stored = storedTexts(item)) {
        return {(*stored)[0], (*stored)[1]};
    }
    SplitLine parts = splitLine(lineText(item), 1);
    return {std::move(parts.words[0]), std::move(parts.rest)};
}

Answer askToAddTyped(const std::vector<std::string>& entries) {
    std::string text = dialogtext::addWhatYouTyped;
    for (const std::string& entry : entries) {
        text += "\n" + entry;
    }
    return prompts().ask(dialogtext::exitDialogCaption, text, Buttons::YesNoCancel, Answer::Yes);
}

// Goes by the selection, not the current row, as a list can have a current row with nothing
// selected. Gives -1 when nothing is selected.
int selectedRow(const QListWidget& list) {
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.first());
}

// The list's signals are blocked, so handlers connected to them do not run for this change. A row
// out of range, such as -1, clears the selection.
void selectQuietly(QListWidget& list, int row) {
    QSignalBlocker quiet(&list);
    if (row >= 0 && row < list.count()) {
        list.setCurrentRow(row);
    } else {
        list.clearSelection();
    }
}

void deleteSelectedLine(QListWidget& list) {
    const int s = selectedRow(list);
    if (s < 0 || list.count() == 0) {
        return;
    }
    {
        QSignalBlocker quiet(&list);
        // takeItem removes the item from the list and passes its ownership to the caller, hence
        // the delete. Qt may move the current row as it does so, which is why the selection is
        // cleared next.
        delete list.takeItem(s);
        list.clearSelection();
    }
    // The following line has moved up into row s and is selected: deleting row 2 of 5 selects the
    // former row 3. After deleting the last line, nothing is selected.
    if (s < list.count()) {
        selectQuietly(list, s);
    }
}

}  // namespace tarvel
