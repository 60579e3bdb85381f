#include "dialogs/otmssdlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <string>

#include "dialogs/dialoglines.h"
#include "dialogs/dialogtexts.h"
#include "model/hooks.h"
#include "model/onetrans.h"
#include "model/wordreader.h"
#include "platform/callbacktable.h"

using namespace tarvel;

namespace {

// Type 0 sends to the IC id typed by the user; types 1 to 5 to the code 1 - type.
constexpr int broadcastType = 2;

int typeOfId(int id) {
    return id >= -4 && id <= 0 ? 1 - id : 0;
}

int numberWord(const std::string& word) {
    return WordReader(word).number();
}

}  // namespace

const QString& OutMessDlg::registeredClass() {
    static const QString name = QStringLiteral("OutMessDlg");
    static std::once_flag once;
    std::call_once(once, [] {
        CallbackTable::add<OutMessDlg>(name, "changeMsgType", &OutMessDlg::changeMsgType);
        CallbackTable::add<OutMessDlg>(name, "addMsg", &OutMessDlg::addMsg);
        CallbackTable::add<OutMessDlg>(name, "deleteMsg", &OutMessDlg::deleteMsg);
        CallbackTable::add<OutMessDlg>(name, "msgSelected", &OutMessDlg::msgSelected);
        CallbackTable::add<OutMessDlg>(name, "addAction", &OutMessDlg::addAction);
        CallbackTable::add<OutMessDlg>(name, "deleteAction", &OutMessDlg::deleteAction);
        CallbackTable::add<OutMessDlg>(name, "actSelected", &OutMessDlg::actSelected);
        CallbackTable::add<OutMessDlg>(name, "okClicked", &OutMessDlg::okClicked);
        CallbackTable::add<OutMessDlg>(name, "cancelClicked", &OutMessDlg::cancelClicked);
    });
    return name;
}

OutMessDlg::OutMessDlg(QWidget* parent, int16_t& ok, const OneTrans& trans)
    : ResourceDialog(parent, QStringLiteral("OutMD"), registeredClass()), edited(trans) {
    ok = loaded() ? 1 : 0;
    if (!ok) {
        return;
    }
    QComboBox* types = combo("mtypeCombo");
    for (int i = 0; i < static_cast<int>(std::size(dialogtext::messageTypes)); ++i) {
        types->insertItem(i, QString::fromLatin1(dialogtext::messageTypes[i]));
    }
    types->setCurrentIndex(broadcastType);
    QLineEdit* icid = edit("icidEdit");
    icid->setText(QStringLiteral("-1"));
    icid->setEnabled(false);
    QComboBox* fuzzy = combo("fuzzyCombo");
    for (int i = 0; i < static_cast<int>(std::size(dialogtext::fuzzyChoices)); ++i) {
        fuzzy->insertItem(i, QString::fromLatin1(dialogtext::fuzzyChoices[i]));
    }
    fuzzy->setCurrentIndex(0);

    if (!edited.outICs.empty()) {
        QListWidget* messages = list("OutList2");
        // A damaged file may break the pairing; only whole pairs are shown (and written back).
        const std::size_t pairs = std::min(edited.outICs.size(), edited.outMessages.size());
        for (std::size_t i = 0; i < pairs; ++i) {
            const ICObject& message = *edited.outMessages[i];
            const ICObject& ic = *edited.outICs[i];
            QListWidgetItem* item = appendLine(
                *messages, message.name + " " + std::to_string(ic.id) + " " + ic.name + " " +
                               std::to_string(message.flag) + " " + message.otherInfo);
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

int OutMessDlg::changeMsgType() {
    const int v = 1 - combo("mtypeCombo")->currentIndex();
    QLineEdit* icid = edit("icidEdit");
    if (v > 0) {
        icid->setEnabled(true);
        icid->clear();
    } else {
        icid->setEnabled(false);
        icid->setText(QString::number(v));
    }
    return 1;
}

int OutMessDlg::addMsg() {
    QListWidget* messages = list("OutList2");
    QLineEdit* nameEdit = edit("EnterItem2");
    QLineEdit* icidEdit = edit("icidEdit");
    QLineEdit* icnameEdit = edit("icnameEdit");
    QLineEdit* paramEdit = edit("paramEdit");

    const auto name = readName(*nameEdit, "The message name", dialogtext::invalidMessageName,
                               dialogtext::messageNameTooLong);
    if (!name) {
        return 0;
    }
    const auto icidText = readField(*icidEdit, "The IC ID");
    if (!icidText) {
        return 0;
    }
    if (!isSingleWord(*icidText)) {
        return refuse(dialogtext::specifyIcId);
    }
    const long icId = readInteger(*icidText);
    if (icId < INT16_MIN || icId > INT16_MAX) {
        return refuse(dialogtext::icIdOutOfRange);
    }
    const auto icnameText = readField(*icnameEdit, "The IC name");
    if (!icnameText) {
        return 0;
    }
    const std::string icName = isNameWord(*icnameText) ? trimBlanks(*icnameText) : "#null";
    if (icName.size() > maxWord) {
        return refuse(dialogtext::icNameTooLong);
    }
    const int fuzzy = combo("fuzzyCombo")->currentIndex();
    const auto parameter = readField(*paramEdit, "The parameter");
    if (!parameter) {
        return 0;
    }
    // The parameter is the rest of the line, of which the word reader hands out 99 characters.
    if (parameter->size() > maxWord) {
        return refuse(dialogtext::parameterTooLong);
    }
    const std::string line = *name + " " + std::to_string(icId) + " " + icName + " 1 " +
                             std::to_string(fuzzy) + " " + *parameter;
    if (!appendWithinLimits(*messages, line, dialogtext::messageLineTooLong)) {
        return 0;
    }
    nameEdit->clear();
    icidEdit->clear();
    icnameEdit->clear();
    paramEdit->clear();
    return 1;
}

int OutMessDlg::deleteMsg() {
    deleteSelectedLine(*list("OutList2"));
    return 1;
}

int OutMessDlg::msgSelected() {
    const auto parts = splitSelected(*list("OutList2"), 5);
    if (!parts) {
        return 1;
    }
    const int icId = numberWord(parts->words[1]);
    setField(*edit("EnterItem2"), parts->words[0]);
    edit("icidEdit")->setText(QString::number(icId));
    setField(*edit("icnameEdit"), parts->words[2]);
    setField(*edit("paramEdit"), parts->rest);
    // Set from code, so changeMsgType does not run: the IC id field keeps its enabled state.
    combo("mtypeCombo")->setCurrentIndex(typeOfId(icId));
    combo("fuzzyCombo")->setCurrentIndex(numberWord(parts->words[4]));
    return 1;
}

int OutMessDlg::addAction() {
    QListWidget* actions = list("OutList3");
    QLineEdit* nameEdit = edit("EnterItem3");
    QLineEdit* fileEdit = edit("fileEdit");
    QLineEdit* paraEdit = edit("actParaEdit");

    const auto name = readName(*nameEdit, "The action name", dialogtext::invalidActionName,
                               dialogtext::actionNameTooLong);
    if (!name) {
        return 0;
    }
    const auto fileText = readField(*fileEdit, "The file name");
    if (!fileText) {
        return 0;
    }
    if (!isNameWord(*fileText)) {
        return 0;  // refused without a report
    }
    const std::string file = trimBlanks(*fileText);
    if (file.size() > maxWord) {
        return refuse(dialogtext::fileNameTooLong);
    }
    const auto parameters = readField(*paraEdit, "The parameter text");
    if (!parameters) {
        return 0;
    }
    // The rest after the name becomes the action's other info on OK, at most 99 characters.
    const std::string otherInfo = file + " " + *parameters;
    if (otherInfo.size() > maxWord) {
        return refuse(dialogtext::actionInfoTooLong);
    }
    if (!appendWithinLimits(*actions, *name + " " + otherInfo, dialogtext::actionLineTooLong)) {
        return 0;
    }
    nameEdit->clear();
    fileEdit->clear();
    paraEdit->clear();
    return 1;
}

int OutMessDlg::deleteAction() {
    deleteSelectedLine(*list("OutList3"));
    return 1;
}

int OutMessDlg::actSelected() {
    const auto parts = splitSelected(*list("OutList3"), 2);
    if (!parts) {
        return 1;
    }
    setField(*edit("EnterItem3"), parts->words[0]);
    setField(*edit("fileEdit"), parts->words[1]);
    setField(*edit("actParaEdit"), parts->rest);
    return 1;
}

int OutMessDlg::okClicked() {
    QListWidget* messages = list("OutList2");
    QListWidget* actions = list("OutList3");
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
    accept();
    return 1;
}

int OutMessDlg::cancelClicked() {
    reject();
    return 1;
}
