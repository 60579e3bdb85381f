#pragma once
// What a message dialog last put into a group of its fields (when it opened, after Add, after a
// selection or a delete), so that OK can tell an entry the user typed but did not add from
// fields that only repeat a selected line.

#include <QStringList>
#include <vector>

class QLineEdit;
class QWidget;

namespace tarvel {

class FilledFields {
public:
    // fields: every control of the group (line edits and combo boxes); entries: the line edits
    // whose text makes an entry (a fuzzy value or a type kept for the next Add makes none).
    FilledFields(std::vector<QWidget*> fields, std::vector<QLineEdit*> entries);

    // What the fields hold now was put there by the dialog.
    void markFilled();
    // The user changed a field since, and an entry field holds more than blanks.
    bool typed() const;

private:
    QStringList contents() const;

    std::vector<QWidget*> fields;
    std::vector<QLineEdit*> entries;
    QStringList filled;
};

}  // namespace tarvel
