#pragma once
// What the three transition dialogs share: reading entry fields as bytes, composing and
// splitting list lines, the list-box rules for selecting and deleting lines, the fuzzy value
// conversion and the limits that keep every line within what is read back.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/limits.h"

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QString;

namespace tarvel {

enum class Answer;

inline constexpr std::size_t maxWord = 99;   // names, fuzzy texts, file names, rests
inline constexpr std::size_t maxLine = 149;  // a list line
inline constexpr int maxListLines = max16;   // list positions are 16-bit

// Shows the dialog input error box ("Error") with text; answers 0 for the callback to return.
int refuse(const std::string& text);

// The field's text as bytes. A character outside Latin-1 cannot be stored: the "Error" box
// names the field (e.g. "The message name") and the answer is empty.
std::optional<std::string> readField(const QLineEdit& field, const char* what);
void setField(QLineEdit& field, std::string_view text);

// The text without leading and trailing blanks (code 32 only, as in the name check).
std::string trimBlanks(std::string_view text);
// The name check of the dialogs: isSingleWord, and no other white space inside the word, which
// the word reader would take for a separator when the line is split again.
bool isNameWord(std::string_view text);
// A name field as the dialogs take it: under the name check, without its surrounding blanks.
// A name that fails the check (the "Error" box with invalid) or is longer than a word (tooLong)
// answers empty.
std::optional<std::string> readName(const QLineEdit& field, const char* what, const char* invalid,
                                    const char* tooLong);

// The fuzzy field: leading white space, optional sign, digits with an optional decimal point,
// an optional exponent; stops at the first character that does not fit; no number gives 0.
// Independent of the process locale. Empty when the value does not fit a float.
std::optional<float> readFuzzy(std::string_view text);
// "%3.2f" in the C locale.
std::string formatFuzzy(float value);

// A line split by the word reader into count words and the rest. The rest is not cut: lines
// composed here never have a rest over 99 characters, and a longer one read from a file must
// come back whole.
struct SplitLine {
    std::vector<std::string> words;
    std::string rest;
};
SplitLine splitLine(std::string_view line, int count);

// Lines of a list box as bytes.
std::string lineText(const QListWidgetItem& item);
QListWidgetItem* appendLine(QListWidget& list, std::string_view line);
// Appends a line composed from the entry fields unless it is longer than a line (the "Error"
// box with tooLong) or the list is full; 1 when appended, 0 when refused.
int appendWithinLimits(QListWidget& list, const std::string& line, const char* tooLong);
// Puts a line composed from the entry fields in place of line row (Replace), under the same
// length rule; the line no longer carries the texts of a stored item. 1 when replaced.
int replaceWithinLimits(QListWidget& list, int row, const std::string& line, const char* tooLong);
// Replace of the selected line: nothing without a selection, otherwise the line compose makes
// of the fields for that row (nothing when the fields are refused) under the same rule.
int replaceSelectedWithinLimits(QListWidget& list,
                                const std::function<std::optional<std::string>(int row)>& compose,
                                const char* tooLong);
// The selected line split into count words and the rest; nothing without a selection.
std::optional<SplitLine> splitSelected(const QListWidget& list, int count);

// For lines made from stored items: the item's texts ride along with the line, so that OK
// writes back exactly what was read even when a text would not survive splitting the line
// (white space inside a name from a foreign file, a rest over 99 characters).
void keepStoredTexts(QListWidgetItem& item, const std::vector<std::string>& texts);
std::optional<std::vector<std::string>> storedTexts(const QListWidgetItem& item);
// What OK stores of a line of a name and the rest: the texts of the item the line was made
// from, else the line's first word and its rest.
struct NameAndRest {
    std::string name;
    std::string rest;
};
NameAndRest nameAndRest(const QListWidgetItem& item);

// OK with entries typed but not added: the "Exit Dialog" question naming each entry
// ("Message: NAME"); Yes, No or Cancel.
Answer askToAddTyped(const std::vector<std::string>& entries);

// The selected line, -1 when none.
int selectedRow(const QListWidget& list);
// Selects a line from code; the list's callback reacts only to the user's choice.
void selectQuietly(QListWidget& list, int row);
// The delete rule of the message dialogs: removes the selected line and selects the line that
// moved into its place, if any. Nothing happens without a selection.
void deleteSelectedLine(QListWidget& list);

}  // namespace tarvel
