#include "dialogs/inmssdlg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <mutex>

#include "dialogs/dialoglines.h"
#include "dialogs/dialogtexts.h"
#include "model/hooks.h"
#include "model/onetrans.h"
#include "platform/callbacktable.h"

using namespace tarvel;

const QString& InMessDlg::registeredClass() {
    static const QString name = QStringLiteral("InMessDlg");
    static std::once_flag once;
    std::call_once(once, [] {
        CallbackTable::add<InMessDlg>(name, "addMsg", &InMessDlg::addMsg);
        CallbackTable::add<InMessDlg>(name, "deleteMsg", &InMessDlg::deleteMsg);
        CallbackTable::add<InMessDlg>(name, "msgSelected", &InMessDlg::msgSelected);
        CallbackTable::add<InMessDlg>(name, "addPre", &InMessDlg::addPre);
        CallbackTable::add<InMessDlg>(name, "deletePre", &InMessDlg::deletePre);
        CallbackTable::add<InMessDlg>(name, "predSelected", &InMessDlg::predSelected);
        CallbackTable::add<InMessDlg>(name, "okClicked", &InMessDlg::okClicked);
        CallbackTable::add<InMessDlg>(name, "cancelClicked", &InMessDlg::cancelClicked);
        CallbackTable::add<InMessDlg>(name, "enterHit", &InMessDlg::enterHit);
    });
    return name;
}

InMessDlg::InMessDlg(QWidget* parent, int16_t& ok, const OneTrans& trans)
    : ResourceDialog(parent, QStringLiteral("InMD"), registeredClass()), edited(trans) {
    ok = loaded() ? 1 : 0;
    if (!ok) {
        return;
    }
    if (!edited.inMessages.empty()) {
        QListWidget* in = list("inList");
        for (const auto& message : edited.inMessages) {
            QListWidgetItem* item = appendLine(*in, message->name + " " + message->otherInfo);
            keepStoredTexts(*item, {message->name, message->otherInfo});
        }
    }
    if (!edited.predicates.empty()) {
        QListWidget* pre = list("preList");
        for (const std::string& predicate : edited.predicates) {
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

int InMessDlg::addMsg() {
    QListWidget* in = list("inList");
    QLineEdit* nameEdit = control<QLineEdit>("nameEdit");
    QLineEdit* fuzzyEdit = control<QLineEdit>("fuzzyEdit");
    QLineEdit* paraEdit = control<QLineEdit>("paraEdit");
    TVL_CHECK(nameEdit && fuzzyEdit && paraEdit);

    const auto name = readName(*nameEdit, "The message name", dialogtext::invalidMessageName,
                               dialogtext::messageNameTooLong);
    if (!name) {
        return 0;
    }
    const auto fuzzyText = readField(*fuzzyEdit, "The fuzzy value");
    if (!fuzzyText) {
        return 0;
    }
    if (fuzzyText->size() > maxWord) {
        return refuse(dialogtext::fuzzyTextTooLong);
    }
    const auto fuzzy = readFuzzy(*fuzzyText);
    if (!fuzzy) {
        return refuse(dialogtext::fuzzyValueTooLarge);
    }
    const auto parameter = readField(*paraEdit, "The parameter");
    if (!parameter) {
        return 0;
    }
    // The rest after the name becomes the message's other info on OK, and the word reader
    // hands out at most 99 characters of it.
    const std::string otherInfo = formatFuzzy(*fuzzy) + " " + *parameter;
    if (otherInfo.size() > maxWord) {
        return refuse(dialogtext::inOtherInfoTooLong);
    }
    if (!appendWithinLimits(*in, *name + " " + otherInfo, dialogtext::messageLineTooLong)) {
        return 0;
    }
    nameEdit->clear();
    paraEdit->clear();
    return 1;
}

int InMessDlg::deleteMsg() {
    deleteSelectedLine(*list("inList"));
    return 1;
}

int InMessDlg::msgSelected() {
    const auto parts = splitSelected(*list("inList"), 2);
    if (!parts) {
        return 1;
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
    return 1;
}

int InMessDlg::addPre() {
    QLineEdit* predEdit = control<QLineEdit>("predEdit");
    TVL_CHECK(predEdit != nullptr);
    const auto predicate = readField(*predEdit, "The predicate");
    if (!predicate) {
        return 0;
    }
    if (predicate->find_first_not_of(' ') == std::string::npos) {
        return refuse(dialogtext::emptyPredicate);
    }
    QListWidget* list = control<QListWidget>("preList");
    // clang-format off
    TVL_CHECK(list!=0);
    // clang-format on
    if (!appendWithinLimits(*list, *predicate, dialogtext::predicateTooLong)) {
        return 0;
    }
    predEdit->clear();
    return 1;
}

int InMessDlg::deletePre() {
    deleteSelectedLine(*list("preList"));
    return 1;
}

int InMessDlg::predSelected() {
    QListWidget* pre = list("preList");
    const int s = selectedRow(*pre);
    if (s >= 0) {
        if (auto* edit = control<QLineEdit>("predEdit")) {
            edit->setText(pre->item(s)->text());
        }
    }
    return 1;
}

int InMessDlg::okClicked() {
    QListWidget* in = list("inList");
    QListWidget* pre = list("preList");
    edited.inMessages.clear();
    edited.predicates.clear();
    for (int i = 0; i < in->count(); ++i) {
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

int InMessDlg::cancelClicked() {
    reject();
    return 1;
}

int InMessDlg::enterHit() {
    return 1;
}

void InMessDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        enterHit();
        event->accept();
        return;
    }
    ResourceDialog::keyPressEvent(event);
}
