#pragma once
// The words the transition dialogs and the item tables show, each kept once.

namespace dialogtext {

inline constexpr const char* errorCaption = "Error";

inline constexpr const char* invalidMessageName = "Invalid Message Name!";
inline constexpr const char* emptyPredicate = "Empty Predicate!";
inline constexpr const char* specifyIcId = "Please specify IC ID";
inline constexpr const char* invalidActionName = "Invalid Action Name!";
inline constexpr const char* invalidIcName = "Invalid IC Name!";
inline constexpr const char* invalidFileName = "Invalid File Name!";

// OK of a message dialog with entries typed but not added; each entry follows on a line of its
// own, as "Message: NAME", "Predicate: TEXT" or "Action: NAME".
inline constexpr const char* exitDialogCaption = "Exit Dialog";
inline constexpr const char* addWhatYouTyped = "Add what you typed?";
inline constexpr const char* pendingMessage = "Message: ";
inline constexpr const char* pendingPredicate = "Predicate: ";
inline constexpr const char* pendingAction = "Action: ";

// Input beyond the limits of the list lines (99-character names, words and rests, 149-character
// lines) is refused at Add, so nothing is ever stored cut.
inline constexpr const char* messageNameTooLong = "The message name is longer than 99 characters!";
inline constexpr const char* fuzzyTextTooLong = "The fuzzy value is longer than 99 characters!";
inline constexpr const char* fuzzyValueTooLarge = "The fuzzy value is too large!";
inline constexpr const char* inOtherInfoTooLong =
    "The fuzzy value and the parameter are longer than 99 characters together!";
inline constexpr const char* messageLineTooLong =
    "The message line would be longer than 149 characters!";
inline constexpr const char* predicateTooLong = "The predicate is longer than 149 characters!";
inline constexpr const char* icIdOutOfRange = "The IC ID must lie between -32768 and 32767!";
inline constexpr const char* icNameTooLong = "The IC name is longer than 99 characters!";
inline constexpr const char* parameterTooLong =
    "The message parameter is longer than 99 characters!";
inline constexpr const char* actionNameTooLong = "The action name is longer than 99 characters!";
inline constexpr const char* fileNameTooLong = "The file name is longer than 99 characters!";
inline constexpr const char* actionInfoTooLong =
    "The file name and the parameters are longer than 99 characters together!";
inline constexpr const char* actionLineTooLong =
    "The action line would be longer than 149 characters!";
inline constexpr const char* listFull = "The list is full (at most 32767 lines)!";
inline constexpr const char* tooManyTransitions = "The connection already has 32767 transitions!";
// "%1" is the field, as in "The message name".
inline constexpr const char* notLatin1 =
    "%1 holds a character outside Latin-1, which cannot be stored!";

// The message types of the output message dialog; the index is the type, and types 1 to 5 send
// to the IC id 1 - type.
inline constexpr const char* messageTypes[] = {
    "Specify an existing IC id", "Send to a new IC",          "Broadcast to all ICs",
    "Contended by all ICs",      "Broadcast to selected ICs", "Contended by Selected ICs",
};
inline constexpr const char* fuzzyChoices[] = {"Min", "Max", "Average"};

// The item tables.
inline constexpr const char* tableTitle = "Input Message Table";
inline constexpr const char* columnHeaders[3][2] = {
    {"Input Message", "Other info"},
    {"Output Message", "Other info"},
    {"Action Name", "File Name and ..."},
};

}  // namespace dialogtext
