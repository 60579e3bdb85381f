/*
 * Turns the messages and actions of one transition into text lines in two lists, lets the fields
 * add, replace or delete lines, and on OK reads the lines back into the transition copy. A message
 * line holds name, IC id, IC name, flag, fuzzy choice and parameter, in that order; an action line
 * holds name, file and parameters. messageLine and actionLine check the fields and compose such a
 * line, while msgSelected and actSelected take one apart into the fields, so both directions must
 * keep the same order. messageFields and actionFields tell okClicked whether an entry was typed
 * but not added.
 */
#include "dialogs/otmssdlg.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "dialogs/dialoglines.h"
#include "dialogs/dialogtexts.h"
#include "model/classtable.h"
#include "model/hooks.h"
#include "model/limits.h"
#include "model/numberscan.h"
#include "model/onetrans.h"
#include "model/wordreader.h"
#include "platform/callbacktable.h"
#include "platform/latin1.h"
#include "project/prompts.h"

using namespace tarvel;

namespace {

// The entries of "mtypeCombo", by index. ExistingIc sends to the IC id the user types; the five
// delivery types store their code, 1 - type, in place of the id.
enum class MessageType : int {
    ExistingIc = 0,
    NewIc = 1,
    Broadcast = 2,  // chosen when the dialog opens
    Contention = 3,
    SelectedBroadcast = 4,
    SelectedContention = 5,
};

// NewIc gives 0, Broadcast -1 and SelectedContention -4. ExistingIc gives 1, the one positive
// result among the types, which showTypeInIdField uses to tell it from the others.
constexpr int deliveryCode(MessageType type) {
    return 1 - static_cast<int>(type);
}

// An id among the delivery codes reads back as its type, any other as ExistingIc.
MessageType typeOfId(int id) {
    // The codes fall as the types rise, so SelectedContention (-4) is the lower bound and NewIc
    // (0) the upper. An id of -2 gives 1 - (-2) = 3, Contention; an id of 7 is outside and gives
    // ExistingIc.
    const bool coded = id >= deliveryCode(MessageType::SelectedContention) &&
                       id <= deliveryCode(MessageType::NewIc);
    return coded ? static_cast<MessageType>(1 - id) : MessageType::ExistingIc;
}

int numberWord(const std::string& word) {
    return WordReader(word).number();
}

}  // namespace

const QString& OutMessDlg::registeredClass() {
    // Both tables, once, before the first form binds its controls.
    static const QString name = [] {
        const QString n = QStringLiteral("OutMessDlg");
        ClassTable::registerClass("OutMessDlg", "QDialog");
        CallbackTable::add<OutMessDlg>(n, "changeMsgType", &OutMessDlg::changeMsgType);
        CallbackTable::add<OutMessDlg>(n, "addMsg", &OutMessDlg::addMsg);
        CallbackTable::add<OutMessDlg>(n, "replaceMsg", &OutMessDlg::replaceMsg);
        CallbackTable::add<OutMessDlg>(n, "deleteMsg", &OutMessDlg::deleteMsg);
        CallbackTable::add<OutMessDlg>(n, "msgSelected", &OutMessDlg::msgSelected);
        CallbackTable::add<OutMessDlg>(n, "addAction", &OutMessDlg::addAction);
        CallbackTable::add<OutMessDlg>(n, "replaceAction", &OutMessDlg::replaceAction);
        CallbackTable::add<OutMessDlg>(n, "deleteAction", &OutMessDlg::deleteAction);
        CallbackTable::add<OutMessDlg>(n, "actSelected", &OutMessDlg::actSelected);
        CallbackTable::add<OutMessDlg>(n, "okClicked", &OutMessDlg::okClicked);
        CallbackTable::add<OutMessDlg>(n, "cancelClicked", &OutMessDlg::cancelClicked);
        return n;
    }();
    return name;
}

OutMessDlg::OutMessDlg(QWidget* parent, bool& ok, const OneTrans& trans)
    : ResourceDialog(parent, QStringLiteral("OutMD"), registeredClass()), edited(trans) {
    ok = loaded();
    // Without the form there are no controls to fill, and messageFields and actionFields stay
    // null. The caller has to look at ok before it shows the dialog.
    if (!ok) {
        return;
    }
    QComboBox* types = combo("mtypeCombo");
    // The position in messageTypes becomes the combo index, which is later cast to MessageType, so
    // the texts must stand in the order of the enum.
    for (int i = 0; i < static_cast<int>(std::size(dialogtext::messageTypes)); ++i) {
        types->insertItem(i, QString::fromLatin1(dialogtext::messageTypes[i]));
    }
    types->setCurrentIndex(static_cast<int>(MessageType::Broadcast));
    QLineEdit* icid = edit("icidEdit");
    // This is the delivery code of Broadcast, 1 - 2 = -1, and has to match the type selected just
    // above. The field is locked because only ExistingIc takes a typed id.
    icid->setText(QStringLiteral("-1"));
    icid->setEnabled(false);
    QComboBox* fuzzy = combo("fuzzyCombo");
    for (int i = 0; i < static_cast<int>(std::size(dialogtext::fuzzyChoices)); ++i) {
        fuzzy->insertItem(i, QString::fromLatin1(dialogtext::fuzzyChoices[i]));
    }
    fuzzy->setCurrentIndex(0);
    for (QLineEdit* field : formWidget()->findChildren<QLineEdit*>()) {
        // Only fields whose form binds a callback mark Enter as taken. In the other fields the key
        // goes on to the dialog's usual handling. The mark is set whatever the callback answers,
        // so an entry that Add refuses does not set off OK either.
        if (!field->property("callback").toString().isEmpty()) {
            connect(field, &QLineEdit::returnPressed, this, [this] { enterTaken = true; });
        }
    }
    messageFields = std::make_unique<FilledFields>(
        std::vector<QWidget*>{edit("EnterItem2"), types, icid, edit("icnameEdit"), fuzzy,
                              edit("paramEdit")},
        std::vector<QLineEdit*>{edit("EnterItem2"), edit("icnameEdit"), edit("paramEdit")});
    actionFields = std::make_unique<FilledFields>(
        std::vector<QWidget*>{edit("EnterItem3"), edit("fileEdit"), edit("actParaEdit")},
        std::vector<QLineEdit*>{edit("EnterItem3"), edit("fileEdit"), edit("actParaEdit")});

    if (!edited.outICs.empty()) {
        QListWidget* messages = list("OutList2");
        // A damaged file may break the pairing; only whole pairs are shown (and written back).
        const std::size_t pairs = std::min(edited.outICs.size(), edited.outMessages.size());
        for (std::size_t i = 0; i < pairs; ++i) {
            const ICObject& message = *edited.outMessages[i];
            const ICObject& ic = *edited.outICs[i];
            // otherInfo already starts with the fuzzy choice, as okClicked composes it, so a line
            // made here has the same layout as one from messageLine.
            QListWidgetItem* item = appendLine(
                *messages, message.name + " " + std::to_string(ic.id) + " " + ic.name + " " +
                               std::to_string(message.flag) + " " + message.otherInfo);
            // The original texts stay with the line because splitting it is not exact: a stored
            // message name "a b" would come back as the name a with b in the place of the IC id.
            // The indexes matter: replaceMsg reads the flag from 3, and okClicked reads all five.
            keepStoredTexts(*item, {message.name, std::to_string(ic.id), ic.name,
                                    std::to_string(message.flag), message.otherInfo});
        }
    }
    if (!edited.actions.empty()) {
        QListWidget* actions = list("OutList3");
        for (const auto& action : edited.actions) {
            QListWidgetItem* item = appendLine(*actions, action->name + " " + action->otherInfo);
            keepStoredTexts(*item, {action->name, action->otherInfo});
        }
    }
}

OutMessDlg::~OutMessDlg() = default;

QListWidget* OutMessDlg::list(const char* name) const {
    QListWidget* list = control<QListWidget>(name);
    // clang-format off
    TVL_CHECK(list!=NULL);
    // clang-format on
    return list;
}

QLineEdit* OutMessDlg::edit(const char* name) const {
    QLineEdit* edit = control<QLineEdit>(name);
    TVL_CHECK(edit != nullptr);
    return edit;
}

QComboBox* OutMessDlg::combo(const char* name) const {
    QComboBox* combo = control<QComboBox>(name);
    TVL_CHECK(combo != nullptr);
    return combo;
}

void OutMessDlg::changeMsgType() {
    showTypeInIdField();
}

void OutMessDlg::showTypeInIdField() {
    // For the delivery types the code itself is written into the locked field, so messageLine can
    // read the id from there whatever the type. ExistingIc gives 1 and opens an empty field
    // instead.
    const int v = deliveryCode(static_cast<MessageType>(combo("mtypeCombo")->currentIndex()));
    QLineEdit* icid = edit("icidEdit");
    if (v > 0) {
        icid->setEnabled(true);
        icid->clear();
    } else {
        icid->setEnabled(false);
        icid->setText(QString::number(v));
    }
}

// Checks the fields one after the other and stops at the first refusal, so the user gets one
// report at a time. Neither the list nor the fields are changed here, which lets the callers give
// up without undoing anything.
std::optional<std::string> OutMessDlg::messageLine(int flag) {
    QLineEdit* nameEdit = edit("EnterItem2");
    QLineEdit* icidEdit = edit("icidEdit");
    QLineEdit* icnameEdit = edit("icnameEdit");
    QLineEdit* paramEdit = edit("paramEdit");

    const auto name = readName(*nameEdit, "The message name", dialogtext::invalidMessageName,
                               dialogtext::messageNameTooLong);
    if (!name) {
        return std::nullopt;
    }
    const auto icidText = readField(*icidEdit, "The IC ID");
    if (!icidText) {
        return std::nullopt;
    }
    if (!isSingleWord(*icidText)) {
        refuse(dialogtext::specifyIcId);
        return std::nullopt;
    }
    // A typed id reads as "%d" does; no digits give 0.
    const int64_t icId = typedNumber(*icidText).value;
    // okClicked narrows the id to int16_t, so the range is tested while the value still has 64
    // bits. An id of 40000 is refused here; narrowed first, it would turn into another number.
    if (icId < min16 || icId > max16) {
        refuse(dialogtext::icIdOutOfRange);
        return std::nullopt;
    }
    const auto icnameText = readField(*icnameEdit, "The IC name");
    if (!icnameText) {
        return std::nullopt;
    }
    // Only a name left out gives "#null"; anything else that is not one word would be lost.
    std::string icName = trimBlanks(*icnameText);
    if (icName.empty()) {
        // The line is read back by word position, so the IC name may not be missing: the flag
        // would move into its place and every later word with it.
        icName = "#null";
    } else if (!isNameWord(*icnameText)) {
        refuse(dialogtext::invalidIcName);
        return std::nullopt;
    }
    if (icName.size() > maxWord) {
        refuse(dialogtext::icNameTooLong);
        return std::nullopt;
    }
    const int fuzzy = combo("fuzzyCombo")->currentIndex();
    const auto parameter = readField(*paramEdit, "The parameter");
    if (!parameter) {
        return std::nullopt;
    }
    // The parameter is the rest of the line, of which the word reader hands out 99 characters.
    if (parameter->size() > maxWord) {
        refuse(dialogtext::parameterTooLong);
        return std::nullopt;
    }
    // A message ack of type Broadcast with no IC name, flag 1, the first fuzzy choice and
    // parameter x gives "ack -1 #null 1 0 x". The parameter comes last because it alone may
    // contain blanks.
    return *name + " " + std::to_string(icId) + " " + icName + " " + std::to_string(flag) + " " +
           std::to_string(fuzzy) + " " + *parameter;
}

void OutMessDlg::clearMessageFields() {
    edit("EnterItem2")->clear();
    edit("icnameEdit")->clear();
    edit("paramEdit")->clear();
    // The chosen type stays: a broadcast is followed by another without choosing it again.
    showTypeInIdField();
    // Comes after the last change to the fields, so that okClicked does not take what the code put
    // there for an entry the user typed.
    messageFields->markFilled();
}

int OutMessDlg::addMsg() {
    QListWidget* messages = list("OutList2");
    const auto line = messageLine(1);  // every message added here carries the flag 1
    // The line is appended only if the fields passed. On either refusal the fields keep their
    // text, so the user can correct it and try again.
    if (!line || !appendWithinLimits(*messages, *line, dialogtext::messageLineTooLong)) {
        return 0;
    }
    clearMessageFields();
    return 1;
}

int OutMessDlg::replaceMsg() {
    QListWidget* messages = list("OutList2");
    // The flag is no field: the replaced message keeps its own (a foreign file's 2 or 4 too).
    auto compose = [this, messages](int row) {
        // The flag has index 3 in the stored texts and in the split line alike. From "ack -1 #null
        // 1 0 x" the fourth word, 1, goes into the new line.
        const QListWidgetItem& item = *messages->item(row);
        const auto stored = storedTexts(item);
        return messageLine(
            numberWord(stored ? (*stored)[3] : splitLine(lineText(item), 4).words[3]));
    };
    if (!replaceSelectedWithinLimits(*messages, compose, dialogtext::messageLineTooLong)) {
        return 0;
    }
    // Loads the fields from the new line, so they show what was really stored, such as #null for
    // an IC name left empty, and count as filled rather than typed.
    msgSelected();
    return 1;
}

void OutMessDlg::deleteMsg() {
    QListWidget* messages = list("OutList2");
    if (selectedRow(*messages) >= 0) {
        deleteSelectedLine(*messages);
        // The selection is asked for again after the deletion: if a line is selected now, the
        // fields follow it, otherwise they are emptied so that they do not show the deleted
        // message.
        if (selectedRow(*messages) >= 0) {
            msgSelected();
        } else {
            clearMessageFields();
        }
    }
}

void OutMessDlg::msgSelected() {
    // Five words are split off and the remainder is the parameter, which may hold blanks. The
    // flag, words[3], has no field and is left out below. With nothing selected the fields stay as
    // they are.
    const auto parts = splitSelected(*list("OutList2"), 5);
    if (!parts) {
        return;
    }
    const int icId = numberWord(parts->words[1]);
    setField(*edit("EnterItem2"), parts->words[0]);
    edit("icidEdit")->setText(QString::number(icId));
    setField(*edit("icnameEdit"), parts->words[2]);
    setField(*edit("paramEdit"), parts->rest);
    // Set from code, so changeMsgType does not run: the IC id field keeps its enabled state.
    combo("mtypeCombo")->setCurrentIndex(static_cast<int>(typeOfId(icId)));
    combo("fuzzyCombo")->setCurrentIndex(numberWord(parts->words[4]));
    messageFields->markFilled();
}

// Works like messageLine, but a file name is required: there is no placeholder for an empty one.
std::optional<std::string> OutMessDlg::actionLine() {
    QLineEdit* nameEdit = edit("EnterItem3");
    QLineEdit* fileEdit = edit("fileEdit");
    QLineEdit* paraEdit = edit("actParaEdit");

    const auto name = readName(*nameEdit, "The action name", dialogtext::invalidActionName,
                               dialogtext::actionNameTooLong);
    if (!name) {
        return std::nullopt;
    }
    const auto fileText = readField(*fileEdit, "The file name");
    if (!fileText) {
        return std::nullopt;
    }
    if (!isNameWord(*fileText)) {
        refuse(dialogtext::invalidFileName);
        return std::nullopt;
    }
    const std::string file = trimBlanks(*fileText);
    // A file name this long would also fail the check of the joined text below; testing it alone
    // first gives the more exact report.
    if (file.size() > maxWord) {
        refuse(dialogtext::fileNameTooLong);
        return std::nullopt;
    }
    const auto parameters = readField(*paraEdit, "The parameter text");
    if (!parameters) {
        return std::nullopt;
    }
    // The rest after the name becomes the action's other info on OK, at most 99 characters.
    const std::string otherInfo = file + " " + *parameters;
    // The limit covers file, blank and parameters together. A file name of 20 characters leaves
    // room for 78 more: 20 + 1 + 78 = 99 passes, one more is refused.
    if (otherInfo.size() > maxWord) {
        refuse(dialogtext::actionInfoTooLong);
        return std::nullopt;
    }
    return *name + " " + otherInfo;
}

void OutMessDlg::clearActionFields() {
    edit("EnterItem3")->clear();
    edit("fileEdit")->clear();
    edit("actParaEdit")->clear();
    actionFields->markFilled();
}

int OutMessDlg::addAction() {
    QListWidget* actions = list("OutList3");
    const auto line = actionLine();
    if (!line || !appendWithinLimits(*actions, *line, dialogtext::actionLineTooLong)) {
        return 0;
    }
    clearActionFields();
    return 1;
}

int OutMessDlg::replaceAction() {
    if (!replaceSelectedWithinLimits(
            *list("OutList3"), [this](int) { return actionLine(); },
            dialogtext::actionLineTooLong)) {
        return 0;
    }
    // Shows the stored form of the line in the fields and marks them as filled.
    actSelected();
    return 1;
}

void OutMessDlg::deleteAction() {
    QListWidget* actions = list("OutList3");
    if (selectedRow(*actions) >= 0) {
        deleteSelectedLine(*actions);
        // As in deleteMsg, the fields follow whatever line is selected after the deletion, or are
        // emptied.
        if (selectedRow(*actions) >= 0) {
            actSelected();
        } else {
            clearActionFields();
        }
    }
}

void OutMessDlg::actSelected() {
    // Takes name and file as words and leaves the parameters, blanks included, as the rest, which
    // mirrors the order in actionLine.
    const auto parts = splitSelected(*list("OutList3"), 2);
    if (!parts) {
        return;
    }
    setField(*edit("EnterItem3"), parts->words[0]);
    setField(*edit("fileEdit"), parts->words[1]);
    setField(*edit("actParaEdit"), parts->rest);
    actionFields->markFilled();
}

int OutMessDlg::okClicked() {
    std::vector<std::string> typed;
    // Both groups are collected first, so the user answers one question even when a message and an
    // action are pending.
    if (messageFields->typed()) {
        typed.push_back(dialogtext::pendingMessage +
                        trimBlanks(fromQString(edit("EnterItem2")->text())));
    }
    if (actionFields->typed()) {
        typed.push_back(dialogtext::pendingAction +
                        trimBlanks(fromQString(edit("EnterItem3")->text())));
    }
    if (!typed.empty()) {
        const Answer answer = askToAddTyped(typed);
        // Cancel goes back to the dialog with nothing changed. Yes adds the entries below; any
        // other answer goes on to the lists and leaves the typed text out.
        if (answer == Answer::Cancel) {
            return 0;
        }
        if (answer == Answer::Yes) {
            // Each entry that passes Add's checks is added; one that fails keeps the dialog open.
            const bool messageAdded = !messageFields->typed() || addMsg();
            // Worked out before the test below, so the action is tried even if the message was
            // refused. An entry that went in has cleared its fields, so pressing OK again does not
            // add it twice.
            const bool actionAdded = !actionFields->typed() || addAction();
            if (!messageAdded || !actionAdded) {
                return 0;
            }
        }
    }
    QListWidget* messages = list("OutList2");
    QListWidget* actions = list("OutList3");
    // The copy is emptied only when nothing can turn OK back any more. Until here each early
    // return leaves the transition as it was, and from here on the lists alone decide its content
    // and order.
    edited.outICs.clear();
    edited.outMessages.clear();
    edited.actions.clear();
    for (int i = 0; i < messages->count(); ++i) {
        const QListWidgetItem& item = *messages->item(i);
        std::string name;
        std::string icName;
        std::string otherInfo;
        int icId = 0;
        int flag = 0;
        // Lines that carry stored texts are written back from them, without splitting; the others
        // were composed from checked fields and can be split by position.
        if (auto stored = storedTexts(item)) {
            name = (*stored)[0];
            icId = numberWord((*stored)[1]);
            icName = (*stored)[2];
            flag = numberWord((*stored)[3]);
            otherInfo = (*stored)[4];
        } else {
            SplitLine parts = splitLine(lineText(item), 5);
            name = std::move(parts.words[0]);
            icId = numberWord(parts.words[1]);
            icName = std::move(parts.words[2]);
            flag = numberWord(parts.words[3]);
            // The fuzzy choice and the parameter are joined again as other info: "ack -1 #null 1 0
            // x" gives name ack, IC id -1, IC name #null, flag 1 and other info "0 x".
            otherInfo = std::to_string(numberWord(parts.words[4])) + " " + parts.rest;
        }
        // Always in pairs: outICs[i] receives outMessages[i].
        edited.appendOutIC(std::make_unique<ICObject>(static_cast<int16_t>(icId), icName, "", -1));
        edited.appendOutMessage(
            std::make_unique<ICObject>(0, name, otherInfo, static_cast<int16_t>(flag)));
    }
    for (int i = 0; i < actions->count(); ++i) {
        auto [name, otherInfo] = nameAndRest(*actions->item(i));
        edited.appendAction(
            std::make_unique<ICObject>(0, std::move(name), std::move(otherInfo), -1));
    }
    // Last, because the caller may read result() as soon as the dialog has closed.
    accept();
    return 1;
}

void OutMessDlg::cancelClicked() {
    reject();
}

void OutMessDlg::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && enterTaken) {
        // Reset at once, so the mark covers a single key press; the next Enter in a field without
        // a callback reaches the base class and the default button.
        enterTaken = false;
        event->accept();
        return;
    }
    ResourceDialog::keyPressEvent(event);
}
