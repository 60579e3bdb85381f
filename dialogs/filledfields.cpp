/*
 * Remembers the contents of a group of controls as a list of texts and compares them again later,
 * so a change the user has taken back counts as none.
 */
#include "dialogs/filledfields.h"

#include <QComboBox>
#include <QLineEdit>

namespace tarvel {

FilledFields::FilledFields(std::vector<QWidget*> fields, std::vector<QLineEdit*> entries)
    : fields(std::move(fields)), entries(std::move(entries)) {
    markFilled();
}

void FilledFields::markFilled() {
    filled = contents();
}

bool FilledFields::typed() const {
    if (contents() == filled) {
        return false;
    }
    for (const QLineEdit* entry : entries) {
        if (!entry->text().trimmed().isEmpty()) {
            return true;
        }
    }
    return false;
}

QStringList FilledFields::contents() const {
    QStringList texts;
    for (const QWidget* field : fields) {
        if (const auto* edit = qobject_cast<const QLineEdit*>(field)) {
            texts << edit->text();
        } else if (const auto* combo = qobject_cast<const QComboBox*>(field)) {
            // A changed choice makes the contents differ, but typed() still needs text in an entry
            // field.
            texts << QString::number(combo->currentIndex());
        }
    }
    return texts;
}

}  // namespace tarvel
