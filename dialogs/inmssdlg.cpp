/*
 * Edits the messages and predicates of a copied transition through two list boxes and their entry
 * fields. The constructor fills the lists from the copy; after that the lists hold the working
 * state, and Add, Replace and Delete change only their lines. Selecting a line brings it back into
 * the fields. Each group of fields has a snapshot, retaken when the dialog itself fills or empties
 * the group, which shows okClicked what is still pending. okClicked settles those entries first,
 * then rebuilds the copy from the lines and closes.
 */
#include "dialogs/inmssdlg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include "dialogs/dialoglines.h"
#include "dialogs/dialogtexts.h"
#include "model/classtable.h"
#include "model/hooks.h"
#include "model/onetrans.h"
#include "platform/callbacktable.h"
#include "platform/latin1.h"
#include "project/prompts.h"

using namespace tarvel;

const QString& InMessDlg::registeredClass() {
    // Both tables, once, before the first form binds its controls.
    static const QString name = [] {
        const QString n = QStringLiteral("InMessDlg");
        ClassTable::registerClass("InMessDlg", "QDialog");
        CallbackTable::add<InMessDlg>(n, "addMsg", &InMessDlg::addMsg);
        CallbackTable::add<InMessDlg>(n, "replaceMsg", &InMessDlg::replaceMsg);
        CallbackTable::add<InMessDlg>(n, "deleteMsg", &InMessDlg::deleteMsg);
        CallbackTable::add<InMessDlg>(n, "msgSelected", &InMessDlg::msgSelected);
        CallbackTable::add<InMessDlg>(n, "addPre", &InMessDlg::addPre);
        CallbackTable::add<InMessDlg>(n, "replacePre", &InMessDlg::replacePre);
        CallbackTable::add<InMessDlg>(n, "deletePre", &InMessDlg::deletePre);
        CallbackTable::add<InMessDlg>(n, "predSelected", &InMessDlg::predSelected);
        CallbackTable::add<InMessDlg>(n, "okClicked", &InMessDlg::okClicked);
        CallbackTable::add<InMessDlg>(n, "cancelClicked", &InMessDlg::cancelClicked);
        CallbackTable::add<InMessDlg>(n, "enterHit", &InMessDlg::enterHit);
        return n;
    }();
    return name;
}

// registeredClass() is evaluated as an argument of the base constructor, so the callbacks are
// registered before the base class starts its work on the form.
InMessDlg::InMessDlg(QWidget* parent, bool& ok, const OneTrans& trans)
    : ResourceDialog(parent, QStringLiteral("InMD"), registeredClass()), edited(trans) {
    // After a failed load both snapshot objects stay null, so the caller has to look at ok before
    // using the dialog.
    ok = loaded();
    if (!ok) {
        return;
    }
    auto* nameEdit = control<QLineEdit>("nameEdit");
    auto* fuzzyEdit = control<QLineEdit>("fuzzyEdit");
    auto* paraEdit = control<QLineEdit>("paraEdit");
    auto* predEdit = control<QLineEdit>("predEdit");
    TVL_CHECK(nameEdit && fuzzyEdit && paraEdit && predEdit);
    // Creating the object takes the first snapshot, so text the form itself brings along does not
    // count as typed.
    messageFields =
        std::make_unique<FilledFields>(std::vector<QWidget*>{nameEdit, fuzzyEdit, paraEdit},
                                       std::vector<QLineEdit*>{nameEdit, paraEdit});
    predicateFields = std::make_unique<FilledFields>(std::vector<QWidget*>{predEdit},
                                                     std::vector<QLineEdit*>{predEdit});
    if (!edited.inMessages.empty()) {
        QListWidget* in = list("inList");
        for (const auto& message : edited.inMessages) {
            // A stored message skips Add's length check, so a long one is still listed.
            QListWidgetItem* item = appendLine(*in, message->name + " " + message->otherInfo);
            keepStoredTexts(*item, {message->name, message->otherInfo});
        }
    }
    if (!edited.predicates.empty()) {
        QListWidget* pre = list("preList");
        for (const std::string& predicate : edited.predicates) {
            // The whole line is the predicate, so no separate texts need to be kept with it.
            appendLine(*pre, predicate);
        }
    }
}

InMessDlg::~InMessDlg() = default;

QListWidget* InMessDlg::list(const char* name) const {
    QListWidget* list = control<QListWidget>(name);
    // clang-format off
    TVL_CHECK(list!=NULL);
    // clang-format on
    return list;
}

// The checks run in field order and stop at the first failure, so the user sees one box at a time.
// Name "Start", fuzzy value "0.5" and parameter "x y" give the line "Start 0.50 x y".
std::optional<std::string> InMessDlg::messageLine() {
    QLineEdit* nameEdit = control<QLineEdit>("nameEdit");
    QLineEdit* fuzzyEdit = control<QLineEdit>("fuzzyEdit");
    QLineEdit* paraEdit = control<QLineEdit>("paraEdit");
    TVL_CHECK(nameEdit && fuzzyEdit && paraEdit);

    const auto name = readName(*nameEdit, "The message name", dialogtext::invalidMessageName,
                               dialogtext::messageNameTooLong);
    if (!name) {
        return std::nullopt;
    }
    const auto fuzzyText = readField(*fuzzyEdit, "The fuzzy value");
    if (!fuzzyText) {
        return std::nullopt;
    }
    if (fuzzyText->size() > maxWord) {
        refuse(dialogtext::fuzzyTextTooLong);
        return std::nullopt;
    }
    // Only a value too large for a float is refused here. An empty field counts as 0 and appears
    // in the line as "0.00".
    const auto fuzzy = readFuzzy(*fuzzyText);
    if (!fuzzy) {
        refuse(dialogtext::fuzzyValueTooLarge);
        return std::nullopt;
    }
    const auto parameter = readField(*paraEdit, "The parameter");
    if (!parameter) {
        return std::nullopt;
    }
    // The rest after the name becomes the message's other info on OK, and the word reader
    // hands out at most 99 characters of it.
    const std::string otherInfo = formatFuzzy(*fuzzy) + " " + *parameter;
    // The formatted value and the blank count too: with "0.50" in front, 94 characters remain for
    // the parameter.
    if (otherInfo.size() > maxWord) {
        refuse(dialogtext::inOtherInfoTooLong);
        return std::nullopt;
    }
    return *name + " " + otherInfo;
}

void InMessDlg::clearMessageFields() {
    // The fuzzy value stays in place for the next message.
    control<QLineEdit>("nameEdit")->clear();
    control<QLineEdit>("paraEdit")->clear();
    // This has to follow the clearing, so that the emptied fields and the fuzzy value left in
    // place become the new reference.
    messageFields->markFilled();
}

int InMessDlg::addMsg() {
    QListWidget* in = list("inList");
    const auto line = messageLine();
    // When either step refuses, the fields keep their text for the user to correct.
    if (!line || !appendWithinLimits(*in, *line, dialogtext::messageLineTooLong)) {
        return 0;
    }
    clearMessageFields();
    return 1;
}

int InMessDlg::replaceMsg() {
    if (!replaceSelectedWithinLimits(
            *list("inList"), [this](int) { return messageLine(); },
            dialogtext::messageLineTooLong)) {
        return 0;
    }
    // Reading the new line back shows it as stored, for instance "0.50" where "0.5" was typed, and
    // retakes the snapshot. Without this, OK would ask about an entry that is already in the list.
    msgSelected();
    return 1;
}

void InMessDlg::showSelectedMessage() {
    if (selectedRow(*list("inList")) >= 0) {
        msgSelected();
    } else {
        clearMessageFields();
    }
}

void InMessDlg::deleteMsg() {
    QListWidget* in = list("inList");
    // Without a selection the fields are left alone, so text being typed is not lost.
    if (selectedRow(*in) >= 0) {
        deleteSelectedLine(*in);
        // The list's callback reacts only to the user's choice, so the fields must be brought in
        // line with the new selection here.
        showSelectedMessage();
    }
}

void InMessDlg::msgSelected() {
    // "Start 0.50 x y" splits into "Start", "0.50" and the rest "x y"; the parameter may therefore
    // contain blanks.
    const auto parts = splitSelected(*list("inList"), 2);
    if (!parts) {
        return;
    }
    if (auto* edit = control<QLineEdit>("nameEdit")) {
        setField(*edit, parts->words[0]);
    }
    if (auto* edit = control<QLineEdit>("fuzzyEdit")) {
        setField(*edit, parts->words[1]);
    }
    if (auto* edit = control<QLineEdit>("paraEdit")) {
        setField(*edit, parts->rest);
    }
    messageFields->markFilled();
}

std::optional<std::string> InMessDlg::predicateLine() {
    QLineEdit* predEdit = control<QLineEdit>("predEdit");
    TVL_CHECK(predEdit != nullptr);
    auto predicate = readField(*predEdit, "The predicate");
    // An empty text fails this test as well as one of blanks only. Otherwise the predicate is kept
    // as typed, with its surrounding blanks. If readField has already reported an error, the empty
    // answer passes through without a second box.
    if (predicate && predicate->find_first_not_of(' ') == std::string::npos) {
        refuse(dialogtext::emptyPredicate);
        return std::nullopt;
    }
    return predicate;
}

int InMessDlg::addPre() {
    const auto predicate = predicateLine();
    if (!predicate) {
        return 0;
    }
    QListWidget* list = control<QListWidget>("preList");
    // clang-format off
    TVL_CHECK(list!=0);
    // clang-format on
    if (!appendWithinLimits(*list, *predicate, dialogtext::predicateTooLong)) {
        return 0;
    }
    control<QLineEdit>("predEdit")->clear();
    predicateFields->markFilled();
    return 1;
}

int InMessDlg::replacePre() {
    if (!replaceSelectedWithinLimits(
            *list("preList"), [this](int) { return predicateLine(); },
            dialogtext::predicateTooLong)) {
        return 0;
    }
    predSelected();
    return 1;
}

void InMessDlg::showSelectedPredicate() {
    if (selectedRow(*list("preList")) >= 0) {
        predSelected();
    } else {
        control<QLineEdit>("predEdit")->clear();
        predicateFields->markFilled();
    }
}

void InMessDlg::deletePre() {
    QListWidget* pre = list("preList");
    if (selectedRow(*pre) >= 0) {
        deleteSelectedLine(*pre);
        showSelectedPredicate();
    }
}

void InMessDlg::predSelected() {
    QListWidget* pre = list("preList");
    const int s = selectedRow(*pre);
    if (s >= 0) {
        if (auto* edit = control<QLineEdit>("predEdit")) {
            // The line is taken whole, since a predicate is not made of separate words.
            edit->setText(pre->item(s)->text());
        }
        predicateFields->markFilled();
    }
}

int InMessDlg::okClicked() {
    std::vector<std::string> typed;
    if (messageFields->typed()) {
        typed.push_back(dialogtext::pendingMessage +
                        trimBlanks(fromQString(control<QLineEdit>("nameEdit")->text())));
    }
    if (predicateFields->typed()) {
        typed.push_back(dialogtext::pendingPredicate +
                        fromQString(control<QLineEdit>("predEdit")->text()));
    }
    if (!typed.empty()) {
        const Answer answer = askToAddTyped(typed);
        // Cancel returns before anything has changed. No skips the adding and goes on to store the
        // lists without the typed entries.
        if (answer == Answer::Cancel) {
            return 0;
        }
        if (answer == Answer::Yes) {
            // Each entry that passes Add's checks is added; one that fails keeps the dialog open.
            const bool messageAdded = !messageFields->typed() || addMsg();
            // The two adds are separate statements, so a refused message does not keep the
            // predicate from being added. A group with nothing typed is skipped, because Add would
            // refuse its empty field. An entry that was added has cleared its fields, so the next
            // OK asks only about the one left.
            const bool predicateAdded = !predicateFields->typed() || addPre();
            if (!messageAdded || !predicateAdded) {
                return 0;
            }
        }
    }
    QListWidget* in = list("inList");
    QListWidget* pre = list("preList");
    // The copy is emptied only here, after the last return that keeps the dialog open, so a
    // refused OK leaves result() as it was.
    edited.inMessages.clear();
    edited.predicates.clear();
    for (int i = 0; i < in->count(); ++i) {
        // A line composed as "Start 0.50 x y" gives the name "Start" and the other info "0.50 x
        // y"; an untouched stored line gives its original texts.
        auto [name, otherInfo] = nameAndRest(*in->item(i));
        edited.appendInMessage(
            std::make_unique<ICObject>(0, std::move(name), std::move(otherInfo), -1));
    }
    for (int i = 0; i < pre->count(); ++i) {
        edited.appendPredicate(lineText(*pre->item(i)));
    }
    accept();
    return 1;
}

void InMessDlg::cancelClicked() {
    // The lists are dropped without a question, and result() still holds the transition as it was
    // when the dialog opened.
    reject();
}

void InMessDlg::enterHit() {}

void InMessDlg::keyPressEvent(QKeyEvent* event) {
    // Both Enter keys end here and do not reach the base class; other keys are passed on.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        enterHit();
        event->accept();
        return;
    }
    ResourceDialog::keyPressEvent(event);
}
